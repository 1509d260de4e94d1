// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import {
  firstControlPlace,
  openerPlace,
  placeOf,
  rememberBoxReturn,
  resolvePlace,
  returnFocus,
  returnFocusAfter,
  watchFocus,
} from "./focusReturn";

afterEach(() => {
  document.body.innerHTML = "";
});

// A list of rows named `name`, each with an Edit and a Delete button, and the list's add button.
function table(name: string, labels: readonly string[], add = true): string {
  const rows = labels
    .map(
      (label) =>
        `<tr data-focus-row><td>${label}</td><td><button id="edit-${label}">Edit</button>` +
        `<button id="delete-${label}" class="danger">Delete</button></td></tr>`,
    )
    .join("");
  return (
    (add ? `<button id="add-${name}" data-focus-add="${name} other">+ Add</button>` : "") +
    `<table data-focus-list="${name}"><tbody>${rows}</tbody></table>`
  );
}

const byId = (id: string) => document.getElementById(id) as HTMLElement;
const removeRow = (id: string) => byId(id).closest("tr")?.remove();

describe("where the focus goes when its control is gone", () => {
  const cases: Array<[string, string, string, () => void, string | null]> = [
    [
      "the next row's same control",
      table("bills", ["a", "b", "c"]),
      "delete-b",
      () => removeRow("delete-b"),
      "delete-c",
    ],
    [
      "the row before when it was the last",
      table("bills", ["a", "b"]),
      "edit-b",
      () => removeRow("edit-b"),
      "edit-a",
    ],
    [
      "the add button when no row is left",
      table("bills", ["a"]),
      "edit-a",
      () => removeRow("edit-a"),
      "add-bills",
    ],
    [
      "the list drawn anew, found by its name",
      table("bills", ["a", "b", "c"]),
      "edit-a",
      () => {
        document.body.innerHTML = table("bills", ["b", "c"]);
      },
      "edit-b",
    ],
    [
      "a control named after its row, found by its look and place",
      `<ul data-focus-list="x"><li data-focus-row><button class="i">Edit A</button><button class="i">Delete A</button></li>` +
        `<li data-focus-row><button class="i" id="e2">Edit B</button><button class="i" id="d2">Delete B</button></li></ul>`,
      "",
      () => document.querySelector("li")?.remove(),
      "d2",
    ],
    [
      "a nested list with no row left: its row in the list around it",
      `<table data-focus-list="t"><tbody><tr data-focus-row><td><div data-focus-list="changes">` +
        `<span data-focus-row><button id="x1">✕</button></span></div></td>` +
        `<td><button id="edit-t">Edit</button></td></tr></tbody></table>`,
      "x1",
      () => byId("x1").closest("span")?.remove(),
      "edit-t",
    ],
    [
      "nothing, while the list and its add button are gone",
      table("bills", ["a"], false),
      "edit-a",
      () => removeRow("edit-a"),
      null,
    ],
  ];

  it.each(cases)("%s", (_what, html, start, change, expected) => {
    document.body.innerHTML = html;
    const from = start === "" ? (document.querySelector("li button:last-child") as HTMLElement) : byId(start);
    const place = placeOf(from);
    change();
    const found = place === null ? null : resolvePlace(place);
    expect(found?.id ?? null).toBe(expected);
  });

  it("keeps to an element still there, even while it cannot take the focus", () => {
    document.body.innerHTML = table("bills", ["a", "b"]);
    const place = placeOf(byId("edit-a"))!;
    byId("edit-a").setAttribute("disabled", "");
    expect(resolvePlace(place)).toBeNull();
    byId("edit-a").removeAttribute("disabled");
    expect(resolvePlace(place)).toBe(byId("edit-a"));
  });

  it("follows a box that is gone to where it gave the focus back", () => {
    document.body.innerHTML =
      table("bills", ["a", "b"]) +
      `<div role="dialog" id="panel"><button id="delete-zone">Delete…</button></div>` +
      `<div role="alertdialog" id="confirm"><button id="confirm-delete">Delete</button></div>`;
    rememberBoxReturn(byId("panel"), placeOf(byId("edit-a")));
    rememberBoxReturn(byId("confirm"), placeOf(byId("delete-zone")));
    const place = placeOf(byId("confirm-delete"))!;
    byId("confirm").remove();
    expect(resolvePlace(place)).toBe(byId("delete-zone"));
    byId("panel").remove();
    removeRow("edit-a");
    expect(resolvePlace(place)).toBe(byId("edit-b"));
  });

  it("goes to the first control of a box still open when its list has nothing left", () => {
    document.body.innerHTML =
      `<div role="dialog"><button id="close">Close</button>` +
      `<ul data-focus-list="schedule"><li data-focus-row><button id="remove">Remove</button></li></ul></div>`;
    const place = placeOf(byId("remove"))!;
    document.querySelector("ul")?.remove();
    expect(resolvePlace(place)).toBe(byId("close"));
  });

  it("finds a screen's first control once it is drawn", () => {
    document.body.innerHTML = `<main id="main"><p>Loading</p></main>`;
    const place = firstControlPlace(byId("main"));
    expect(resolvePlace(place)).toBeNull();
    byId("main").innerHTML = `<h1>Accounts</h1><button id="add">+ Add account</button>`;
    expect(resolvePlace(place)).toBe(byId("add"));
  });
});

describe("the page's keeper", () => {
  const changesSeen = () => new Promise((resolve) => setTimeout(resolve, 0));

  it("sends a focus lost with its control to the control now in its place, once the list has it", async () => {
    const stop = watchFocus();
    try {
      document.body.innerHTML = `<div id="screen">${table("bills", ["a", "b"])}</div>`;
      byId("delete-a").focus();
      // The list is shown anew: first a spinner, then the rows without the deleted one.
      byId("screen").innerHTML = "<p>Loading</p>";
      await changesSeen();
      expect(document.activeElement).toBe(document.body);
      byId("screen").innerHTML = table("bills", ["b"]);
      await changesSeen();
      expect(document.activeElement).toBe(byId("delete-b"));
    } finally {
      stop();
    }
  });

  it("leaves the focus alone after a press beside any control", async () => {
    const stop = watchFocus();
    try {
      document.body.innerHTML = table("bills", ["a", "b"]);
      byId("edit-a").focus();
      window.dispatchEvent(new Event("pointerdown"));
      byId("edit-a").blur();
      removeRow("edit-a");
      await changesSeen();
      expect(document.activeElement).toBe(document.body);
    } finally {
      stop();
    }
  });

  it("takes the place the focus was last at as the opener of a box opened while nothing has it", async () => {
    const stop = watchFocus();
    try {
      document.body.innerHTML =
        `<button id="add" data-focus-add="accounts">+ Add account</button>` +
        `<div role="dialog" id="panel"><button id="save">Add card →</button></div>`;
      rememberBoxReturn(byId("panel"), placeOf(byId("add")));
      // Enter on the panel's button, which is disabled while it works: the focus is lost.
      byId("save").focus();
      window.dispatchEvent(new Event("keydown"));
      byId("save").blur();
      byId("save").setAttribute("disabled", "");
      const opener = openerPlace();
      // The panel gives way to the next one, which closes in turn.
      byId("panel").remove();
      await changesSeen();
      byId("add").blur();
      returnFocus(opener);
      expect(document.activeElement).toBe(byId("add"));
    } finally {
      stop();
    }
  });

  it("gives the focus back to a button disabled while it worked once it is enabled, nothing else changing", async () => {
    const stop = watchFocus();
    try {
      document.body.innerHTML = `<button id="apply">Re-apply strategy</button>`;
      byId("apply").focus();
      // Disabled while it works, the engine takes the focus from it; only its own state changes.
      byId("apply").blur();
      byId("apply").setAttribute("disabled", "");
      await changesSeen();
      expect(document.activeElement).toBe(document.body);
      byId("apply").removeAttribute("disabled");
      await changesSeen();
      expect(document.activeElement).toBe(byId("apply"));
    } finally {
      stop();
    }
  });

  it.each([
    ["the button itself", "apply"],
    ["the words inside it", "words"],
  ])(
    "gives the focus back to a button disabled while it worked when the press landed on %s while it had the focus",
    async (_what, pressed) => {
      const stop = watchFocus();
      try {
        document.body.innerHTML = `<button id="apply"><span id="words">Re-apply strategy</span></button>`;
        byId("apply").focus();
        // A second press on the focused button: no focus event follows it.
        byId(pressed).dispatchEvent(new Event("pointerdown", { bubbles: true }));
        byId("apply").blur();
        byId("apply").setAttribute("disabled", "");
        await changesSeen();
        byId("apply").removeAttribute("disabled");
        await changesSeen();
        expect(document.activeElement).toBe(byId("apply"));
      } finally {
        stop();
      }
    },
  );

  it("sends no focus to the next row after a press on the focused control of a row that goes", async () => {
    const stop = watchFocus();
    try {
      document.body.innerHTML = table("bills", ["a", "b"]);
      byId("edit-a").focus();
      byId("edit-a").dispatchEvent(new Event("pointerdown", { bubbles: true }));
      byId("edit-a").blur();
      removeRow("edit-a");
      await changesSeen();
      expect(document.activeElement).toBe(document.body);
    } finally {
      stop();
    }
  });

  it("gives the focus back only while it is lost, and to a place named ahead once its control goes", async () => {
    const stop = watchFocus();
    try {
      document.body.innerHTML =
        table("bills", ["a"]) + `<button id="clear">Clear</button><button id="next">Preview</button>`;
      byId("clear").focus();
      returnFocus(placeOf(byId("edit-a")));
      expect(document.activeElement).toBe(byId("clear"));
      returnFocusAfter(placeOf(byId("next"))!);
      byId("clear").remove();
      await changesSeen();
      expect(document.activeElement).toBe(byId("next"));
    } finally {
      stop();
    }
  });
});
