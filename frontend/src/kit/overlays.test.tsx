// @vitest-environment jsdom
import { fireEvent, render, screen, within } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { Button } from "./Button";
import { DataTable } from "./display";
import { watchFocus } from "./focusReturn";
import { escapeStackSize, useEscapeClose } from "./escapeStack";
import { ConfirmDialog, DiscardQuestion, SlidePanel } from "./overlays";
import { useDiscardGuard } from "./unsaved";
import { keyPress, pointerPress } from "../testing/press";

function PanelWithDialog({ onKeyThrough }: { onKeyThrough: () => void }) {
  const [panel, setPanel] = useState(true);
  const [dialog, setDialog] = useState(false);
  return (
    <div onKeyDown={onKeyThrough}>
      {panel && (
        <SlidePanel title="Edit bill" onClose={() => setPanel(false)}>
          <Button variant="danger" onClick={() => setDialog(true)}>
            Delete
          </Button>
        </SlidePanel>
      )}
      {dialog && (
        <ConfirmDialog message="Delete this bill?" onConfirm={() => {}} onCancel={() => setDialog(false)} />
      )}
    </div>
  );
}

function pressEscape() {
  fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" });
}

describe("the Escape stack", () => {
  it("closes the dialog before its panel, then the panel, then nothing", () => {
    const keyThrough = vi.fn();
    const outside = vi.fn();
    window.addEventListener("keydown", outside);
    render(<PanelWithDialog onKeyThrough={keyThrough} />);
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    expect(screen.getByRole("alertdialog")).toBeTruthy();

    pressEscape();
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(screen.getByRole("dialog", { name: "Edit bill" })).toBeTruthy();
    pressEscape();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(outside).not.toHaveBeenCalled();

    expect(escapeStackSize()).toBe(0);
    pressEscape();
    expect(outside).toHaveBeenCalledTimes(1);
    window.removeEventListener("keydown", outside);
  });

  it("closes the newer of two panels first and calls the newest close action", () => {
    const closed: string[] = [];
    function Overlay({ name, kind }: { name: string; kind: "box" | "panel" }) {
      const [, setCount] = useState(0);
      useEscapeClose(() => {
        closed.push(name);
        setCount((c) => c + 1);
      }, kind);
      return null;
    }
    const { rerender } = render(
      <>
        <Overlay name="older" kind="panel" />
        <Overlay name="newer" kind="panel" />
      </>,
    );
    pressEscape();
    expect(closed).toEqual(["newer"]);
    rerender(<Overlay name="older" kind="panel" />);
    pressEscape();
    expect(closed).toEqual(["newer", "older"]);
  });
});

describe("SlidePanel", () => {
  it("focuses the first text field, skipping hidden fields and check boxes, and selects its text", () => {
    render(
      <SlidePanel title="Edit" onClose={() => {}}>
        <input type="hidden" value="1" />
        <input type="checkbox" aria-label="Locked" />
        <input disabled aria-label="Id" />
        <input aria-label="Label" defaultValue="Rent" />
      </SlidePanel>,
    );
    const label = screen.getByRole("textbox", { name: "Label" }) as HTMLInputElement;
    expect(document.activeElement).toBe(label);
    expect([label.selectionStart, label.selectionEnd]).toEqual([0, 4]);
  });

  it("prefers an element marked panel-autofocus", () => {
    render(
      <SlidePanel title="Edit" onClose={() => {}}>
        <input aria-label="Label" />
        <button type="button" className="panel-autofocus">
          Pick
        </button>
      </SlidePanel>,
    );
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Pick" }));
  });

  it("focuses the panel itself when asked for no field", () => {
    render(
      <SlidePanel title="Edit" onClose={() => {}} focus="none">
        <input aria-label="Label" />
      </SlidePanel>,
    );
    expect(document.activeElement).toBe(screen.getByRole("dialog", { name: "Edit" }));
  });

  it("closes from the close button and the backdrop", () => {
    const onClose = vi.fn();
    render(
      <SlidePanel title="Edit" onClose={onClose} width="600px">
        <p>body</p>
      </SlidePanel>,
    );
    const close = screen.getByRole("button", { name: "Close" });
    expect(close.textContent).toBe("✕");
    fireEvent.click(close);
    fireEvent.click(document.querySelector(".panel-backdrop") as Element);
    expect(onClose).toHaveBeenCalledTimes(2);
    expect(screen.getByRole("dialog").style.width).toBe("600px");
  });
});

describe("ConfirmDialog", () => {
  it("focuses Cancel at once and confirms in the danger style", () => {
    const onConfirm = vi.fn();
    const onCancel = vi.fn();
    render(<ConfirmDialog message="Delete Rent?" onConfirm={onConfirm} onCancel={onCancel} />);
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Cancel" }));
    const confirm = screen.getByRole("button", { name: "Confirm" });
    expect(confirm.className).toContain("btn-danger");
    fireEvent.click(confirm);
    expect(onConfirm).toHaveBeenCalledTimes(1);
    fireEvent.click(document.querySelector(".dialog-backdrop") as Element);
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  it("confirms in the primary style when the action is not dangerous", () => {
    render(<ConfirmDialog message="Apply?" onConfirm={() => {}} onCancel={() => {}} danger={false} />);
    expect(screen.getByRole("button", { name: "Confirm" }).className).toContain("btn-primary");
  });
});

// A form drawn in the screen itself, whose Cancel asks before it drops a typed name.
function InlineForm({ onClosed }: { onClosed: () => void }) {
  const [name, setName] = useState("");
  const { guard, answer } = useDiscardGuard(name !== "");
  return (
    <>
      <input aria-label="Name" value={name} onChange={(event) => setName(event.target.value)} />
      <input aria-label="Note" />
      <Button variant="ghost" onClick={() => guard.close(onClosed)}>
        Cancel
      </Button>
      {answer !== null && <DiscardQuestion answer={answer} />}
    </>
  );
}

describe("DiscardQuestion", () => {
  // How the question is asked, and the control Keep editing gives the focus back to.
  it.each<[string, string, () => void]>([
    ["Enter on Cancel", "Cancel", () => keyPress(screen.getByRole("button", { name: "Cancel" }))],
    [
      "a click on Cancel from the name",
      "Name",
      () => pointerPress(screen.getByRole("button", { name: "Cancel" })),
    ],
    [
      "a click on Cancel from the note",
      "Note",
      () => {
        screen.getByRole("textbox", { name: "Note" }).focus();
        pointerPress(screen.getByRole("button", { name: "Cancel" }));
      },
    ],
  ])("asked by %s, Keep editing gives the focus back to %s; Escape to Cancel", (_, back, ask) => {
    const onClosed = vi.fn();
    render(<InlineForm onClosed={onClosed} />);
    const name = screen.getByRole("textbox", { name: "Name" });
    const cancel = screen.getByRole("button", { name: "Cancel" });
    name.focus();
    fireEvent.change(name, { target: { value: "Retire early" } });
    const asked = () => {
      ask();
      expect(screen.getByRole("alertdialog", { name: "Discard what you typed?" })).toBeTruthy();
    };
    const named = (element: Element | null) =>
      element?.getAttribute("aria-label") ?? element?.textContent ?? null;

    asked();
    fireEvent.click(screen.getByRole("button", { name: "Keep editing" }));
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(named(document.activeElement)).toBe(back);

    name.focus();
    asked();
    pressEscape();
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(document.activeElement).toBe(cancel);
    expect(onClosed).not.toHaveBeenCalled();

    asked();
    fireEvent.click(screen.getByRole("button", { name: "Discard" }));
    expect(onClosed).toHaveBeenCalledTimes(1);
  });
});

// A table whose rows open their editor by a click anywhere on them, as their Edit buttons do.
function Rows() {
  const [open, setOpen] = useState<string | null>(null);
  const rows = [
    { id: 1, label: "Rent" },
    { id: 2, label: "Phone" },
  ];
  return (
    <>
      <DataTable
        rows={rows}
        focusList="bills"
        onRowClick={(row) => setOpen(row.label)}
        columns={[
          { key: "label", label: "Bill", render: (row) => <span className="label">{row.label}</span> },
          {
            key: "edit",
            label: "Edit",
            render: (row) => (
              <>
                <Button row={row.label} onClick={() => undefined}>
                  <span className="words">Pay</span>
                </Button>
                <Button row={row.label} rowClick onClick={() => setOpen(row.label)}>
                  Edit
                </Button>
              </>
            ),
          },
        ]}
      />
      {open !== null && (
        <SlidePanel title={`Edit bill — ${open}`} onClose={() => setOpen(null)}>
          <Button onClick={() => setOpen(null)}>Done</Button>
        </SlidePanel>
      )}
    </>
  );
}

describe("a panel opened by a press beside any control", () => {
  it.each<[string, string, string]>([
    ["a row's cell", ".label", "Edit Phone"],
    ["the words of a button that took no focus", ".words", "Pay"],
  ])("gives the focus back, once closed by mouse, to the control of %s", (_, pressed, control) => {
    const stop = watchFocus();
    try {
      render(<Rows />);
      const target = document.querySelectorAll(pressed)[1] as HTMLElement;
      // A press on what cannot take the focus leaves it on the page's body.
      fireEvent.pointerDown(target);
      fireEvent.click(target);
      expect(screen.getByRole("dialog")).toBeTruthy();
      const done = screen.getByRole("button", { name: "Done" });
      fireEvent.pointerDown(done);
      done.focus();
      fireEvent.click(done);
      expect(screen.queryByRole("dialog")).toBeNull();
      const row = document.querySelectorAll<HTMLElement>("tbody tr")[1]!;
      expect(document.activeElement).toBe(within(row).getByRole("button", { name: control }));
    } finally {
      stop();
    }
  });
});
