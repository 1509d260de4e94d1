// @vitest-environment jsdom
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { makeUiError } from "../../api";
import type { Api } from "../../api";
import { ApiProvider } from "../../api/context";
import { AppProvider, useApp } from "../../store";
import { enterWhole, pasteText } from "../../testing/entry";
import { SettingsView } from "./SettingsView";

const PREFS = {
  update_check: true,
  current_version: "1.3.8",
  last_check: { date: "2027-03-05", result: "newest", version: null },
};

function fakeClient(overrides: Record<string, unknown> = {}) {
  return {
    getSettings: vi.fn(async () => ({ id: 1, projection_end_year: new Date().getFullYear() + 40 })),
    listAccounts: vi.fn(async () => []),
    listScenarios: vi.fn(async () => []),
    listBills: vi.fn(async () => []),
    runProjection: vi.fn(async () => ({ months: {} })),
    getAppPrefs: vi.fn(async () => PREFS),
    setUpdateCheck: vi.fn(async () => PREFS),
    checkForUpdate: vi.fn(async () => null),
    updateSettings: vi.fn(async () => ({})),
    ...overrides,
  };
}

// Stands in for the frame, which shows the store's notice.
function NoticeProbe() {
  const { notification } = useApp();
  return notification === null ? null : <p data-kind={notification.kind}>{notification.message}</p>;
}

async function show(client: ReturnType<typeof fakeClient>) {
  render(
    <ApiProvider client={client as unknown as Api}>
      <AppProvider>
        <SettingsView />
        <NoticeProbe />
      </AppProvider>
    </ApiProvider>,
  );
  await act(async () => {
    await Promise.resolve();
  });
}

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe("the New versions section", () => {
  it("a manual check answering null shows the new last-check line and no notice", async () => {
    const after = { ...PREFS, last_check: { date: "2027-04-09", result: "no_answer", version: null } };
    const client = fakeClient();
    client.getAppPrefs.mockResolvedValueOnce(PREFS).mockResolvedValueOnce(after);
    await show(client);
    expect(await screen.findByText(/Last check: March 5, 2027\. You have the newest version\./)).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "Check now" }));
    expect(await screen.findByText(/Last check: April 9, 2027\. No answer from the website\./)).toBeTruthy();
    expect(client.checkForUpdate).toHaveBeenCalledWith(true);
    expect(client.getAppPrefs).toHaveBeenCalledTimes(2);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByRole("button", { name: "Check now" }).hasAttribute("disabled")).toBe(false);
  });

  it("Check now keeps the focus while checking, and a second press sends no second check", async () => {
    let answer: (value: null) => void = () => undefined;
    const client = fakeClient({
      checkForUpdate: vi.fn(() => new Promise<null>((resolve) => (answer = resolve))),
    });
    await show(client);
    const button = await screen.findByRole("button", { name: "Check now" });
    button.focus();
    fireEvent.click(button);
    expect(await screen.findByText(/Checking…/)).toBeTruthy();
    // A disabled button would drop the focus, and the notice could not give it back.
    expect(button.hasAttribute("disabled")).toBe(false);
    expect(document.activeElement).toBe(button);
    fireEvent.click(button);
    expect(client.checkForUpdate).toHaveBeenCalledTimes(1);
    await act(async () => answer(null));
  });

  it("with get_app_prefs failing the box stays disabled, no last-check line and the version reads …", async () => {
    const client = fakeClient({ getAppPrefs: vi.fn(async () => Promise.reject(new Error("no prefs"))) });
    await show(client);
    await act(async () => {
      await Promise.resolve();
    });
    const box = screen.getByRole("checkbox", { name: "Check for new versions" });
    expect(box.hasAttribute("disabled")).toBe(true);
    expect(document.querySelector(".settings-last-check")).toBeNull();
    const version = [...document.querySelectorAll(".about-row")].find((row) =>
      row.textContent?.startsWith("Version"),
    );
    expect(version?.querySelector(".about-val")?.textContent).toBe("…");
  });
});

describe("the projection horizon", () => {
  it("a refused save shows the error, keeps the table months unstored and frees the button", async () => {
    const client = fakeClient({
      updateSettings: vi.fn(async () =>
        Promise.reject(new Error("update_settings: sqlite: database is locked")),
      ),
    });
    await show(client);
    fireEvent.change(screen.getByRole("combobox", { name: "Account forecast table — months to show" }), {
      target: { value: "60" },
    });
    fireEvent.click(screen.getByRole("button", { name: "Save settings" }));
    const notice = await screen.findByText("update_settings: sqlite: database is locked");
    expect(notice.getAttribute("data-kind")).toBe("error");
    expect(localStorage.getItem("forecast_months_display")).toBeNull();
    expect(screen.getByRole("button", { name: "Save settings" }).hasAttribute("disabled")).toBe(false);
  });
});

describe("a year the program would refuse", () => {
  const year = new Date().getFullYear();
  const refusal = `Choose a year from ${year + 1} to ${year + 100}.`;
  let scrolled: HTMLElement[] = [];
  beforeEach(() => {
    scrolled = [];
    Element.prototype.scrollIntoView = vi.fn(function (this: HTMLElement) {
      scrolled.push(this);
    });
  });

  async function customYear(client: ReturnType<typeof fakeClient>) {
    await show(client);
    fireEvent.change(screen.getByRole("combobox", { name: "Calculate into the future for…" }), {
      target: { value: "custom" },
    });
    return screen.getByRole("textbox", { name: "Calculate until…" }) as HTMLInputElement;
  }

  it("is refused in the field with a plain sentence naming the range, never sent", async () => {
    const client = fakeClient();
    const field = await customYear(client);
    // This year's January is already here: it would leave nothing to forecast.
    for (const typed of ["1999", String(year - 1), String(year), String(year + 101)]) {
      fireEvent.change(field, { target: { value: typed } });
      expect(screen.getByText(refusal)).toBeTruthy();
      expect(document.querySelector(".settings-callout")).toBeNull();
      fireEvent.click(screen.getByRole("button", { name: "Save settings" }));
      await act(async () => {
        await Promise.resolve();
      });
      expect(client.updateSettings).not.toHaveBeenCalled();
    }
    fireEvent.change(field, { target: { value: String(year + 5) } });
    expect(screen.queryByText(refusal)).toBeNull();
    // The hint names the range too.
    expect(screen.getByText(`Your forecast runs through January of this year. ${refusal}`)).toBeTruthy();
    // The forecast ends with January of the end year, and the callout says so.
    expect(document.querySelector(".settings-callout")?.textContent).toBe(
      `🌸Projecting 5 years into the future — through January ${year + 5}.`,
    );
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Save settings" }));
    });
    expect(client.updateSettings).toHaveBeenCalledWith({ projection_end_year: year + 5 });
  });

  // A year that comes whole (pasted, dropped, dictated) is taken when it is a plain whole number;
  // any other text stays as it came and is refused in words at once, never read as another year.
  it.each([
    ["20.50", `Type the year as a whole number, such as ${year + 40}.`],
    ["-2050", `Type the year as a whole number, such as ${year + 40}.`],
    ["2050.5", `Type the year as a whole number, such as ${year + 40}.`],
    ["\u0662\u0660\u0665\u0660", `Type the year in digits, such as ${year + 40}.`],
  ])("%j entered whole is kept and refused: %s", async (text, sentence) => {
    const client = fakeClient();
    const field = await customYear(client);
    field.setSelectionRange(0, field.value.length);
    enterWhole(field, text);
    expect(field.value).toBe(text);
    expect(screen.getByText(sentence)).toBeTruthy();
    expect(document.querySelector(".settings-callout")).toBeNull();
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Save settings" }));
    });
    expect(client.updateSettings).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(field);
    // A plain year pasted over it is taken as meant.
    field.setSelectionRange(0, field.value.length);
    pasteText(field, ` ${year + 5} `);
    expect(field.value).toBe(String(year + 5));
    expect(screen.queryByText(sentence)).toBeNull();
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Save settings" }));
    });
    expect(client.updateSettings).toHaveBeenCalledWith({ projection_end_year: year + 5 });
  });

  it("a refused Save brings the year field into view with the focus in it", async () => {
    const field = await customYear(fakeClient());
    fireEvent.change(field, { target: { value: String(year) } });
    screen.getByRole("button", { name: "Save settings" }).focus();
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Save settings" }));
    });
    expect(document.activeElement).toBe(field);
    expect(scrolled).toContain(field.closest(".field"));
  });

  it("can be emptied and typed again", async () => {
    const field = await customYear(fakeClient());
    fireEvent.change(field, { target: { value: String(year + 1) } });
    fireEvent.change(field, { target: { value: "" } });
    expect(field.value).toBe("");
    fireEvent.change(field, { target: { value: String(year + 2) } });
    expect(field.value).toBe(String(year + 2));
    // An empty box is no year: saving it says so instead of sending the year it held before.
    fireEvent.change(field, { target: { value: "" } });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Save settings" }));
    });
    expect(screen.getByText(refusal)).toBeTruthy();
    expect(document.activeElement).toBe(field);
  });

  it("the program's refusal shows under the field, in view, with no notice", async () => {
    const client = fakeClient({
      updateSettings: vi.fn(async () => Promise.reject(makeUiError(`update_settings: invalid: ${refusal}`))),
    });
    const field = await customYear(client);
    fireEvent.change(field, { target: { value: String(year + 5) } });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Save settings" }));
    });
    expect(client.updateSettings).toHaveBeenCalled();
    expect(field.closest(".field")?.querySelector(".field-error")?.textContent).toBe(refusal);
    expect(document.activeElement).toBe(field);
    expect(document.querySelector("[data-kind]")).toBeNull();
    expect(screen.getByRole("button", { name: "Save settings" }).hasAttribute("disabled")).toBe(false);
  });

  it("a stored year before next year (an older file) reads as next year", async () => {
    await show(fakeClient({ getSettings: vi.fn(async () => ({ id: 1, projection_end_year: year })) }));
    await act(async () => {
      await Promise.resolve();
    });
    const field = screen.getByRole("textbox", { name: "Calculate until…" }) as HTMLInputElement;
    expect(field.value).toBe(String(year + 1));
    expect(document.querySelector(".settings-callout")?.textContent).toBe(
      `🌸Projecting 1 year into the future — through January ${year + 1}.`,
    );
  });
});

describe("the dashboard display", () => {
  it("a stored table month count that is none of the choices shows no choice until one is picked", async () => {
    localStorage.setItem("forecast_months_display", "18");
    await show(fakeClient());
    const select = screen.getByRole("combobox", {
      name: "Account forecast table — months to show",
    }) as HTMLSelectElement;
    expect(select.value).toBe("");
    fireEvent.change(select, { target: { value: "36" } });
    expect(select.value).toBe("36");
    expect(select.querySelector('option[value=""]')).toBeNull();
  });
});
