// @vitest-environment jsdom
import { act, fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { Button } from "./Button";
import {
  Badge,
  DataTable,
  EmptyState,
  FlowerBurst,
  hasUnbrokenWord,
  LongName,
  LongWords,
  MoreOptions,
  Notification,
  SectionHeader,
  Spinner,
} from "./display";
import { MonthPicker } from "./MonthPicker";
import { SlidePanel } from "./overlays";

beforeEach(() => localStorage.clear());

function monthText(date: Date): string {
  return `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, "0")}`;
}

describe("Button", () => {
  it("carries its variant, size and icon", () => {
    render(
      <Button variant="ghost" size="sm" className="extra" icon="+">
        Add
      </Button>,
    );
    const button = screen.getByRole("button", { name: "+Add" });
    expect(button.className).toBe("btn btn-ghost btn-sm extra");
    expect(button.getAttribute("type")).toBe("button");
    expect(button.querySelector(".btn-icon")?.textContent).toBe("+");
  });
});

describe("MonthPicker", () => {
  function open(value: string, onChange = vi.fn()) {
    render(<MonthPicker value={value} onChange={onChange} />);
    fireEvent.click(screen.getByRole("button", { name: value ? /\d{4}/ : "Select month" }));
    return onChange;
  }

  it("with no value, › and ‹ only show another year, and a month picked there sets it", () => {
    const year = new Date().getFullYear();
    const onChange = open("");
    fireEvent.click(screen.getByText("›"));
    fireEvent.click(screen.getByText("›"));
    fireEvent.click(screen.getByText("‹"));
    expect(onChange).not.toHaveBeenCalled();
    expect(screen.getByText(String(year + 1))).toBeTruthy();
    expect(screen.getByRole("button", { name: "Select month" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Mar" }));
    expect(onChange).toHaveBeenCalledWith(`${year + 1}-03`);
  });

  it("with no value, opens again on this year", () => {
    open("");
    fireEvent.click(screen.getByText("›"));
    fireEvent.click(screen.getByRole("button", { name: "Select month" }));
    fireEvent.click(screen.getByRole("button", { name: "Select month" }));
    expect(screen.getByText(String(new Date().getFullYear()))).toBeTruthy();
  });

  it("with no value, This month sets the current month", () => {
    const onChange = open("");
    fireEvent.click(screen.getByText("›"));
    fireEvent.click(screen.getByText("This month"));
    expect(onChange).toHaveBeenCalledWith(monthText(new Date()));
  });

  it("‹ keeps the chosen month", () => {
    const onChange = open("2027-03");
    fireEvent.click(screen.getByText("‹"));
    expect(onChange).toHaveBeenCalledWith("2026-03");
  });

  it("This month sets the current month and closes", () => {
    const onChange = open("2020-05");
    fireEvent.click(screen.getByText("This month"));
    expect(onChange).toHaveBeenCalledWith(monthText(new Date()));
    expect(screen.queryByText("This month")).toBeNull();
  });

  it("Clear sets the empty value", () => {
    const onChange = open("2027-03");
    fireEvent.click(screen.getByText("Clear"));
    expect(onChange).toHaveBeenCalledWith("");
  });

  it("shows the chosen month and sets a picked one for the shown year", () => {
    const onChange = open("2027-03");
    expect(screen.getByRole("button", { name: "Mar" }).className).toContain("month-picker-chosen");
    fireEvent.click(screen.getByRole("button", { name: "Nov" }));
    expect(onChange).toHaveBeenCalledWith("2027-11");
  });

  it("Escape closes only the drop-down, inside a panel that stays open, and the button has the focus", () => {
    const onClose = vi.fn();
    render(
      <SlidePanel title="Panel" onClose={onClose}>
        <MonthPicker value="2027-03" onChange={() => {}} />
      </SlidePanel>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Mar 2027" }));
    screen.getByRole("button", { name: "Nov" }).focus();
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    expect(screen.queryByText("This month")).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Mar 2027" }));
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("closes on a press outside it, not on one inside it", () => {
    render(
      <>
        <MonthPicker value="2027-03" onChange={() => {}} />
        <p>Elsewhere</p>
      </>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Mar 2027" }));
    fireEvent.mouseDown(screen.getByText("2027"));
    expect(screen.getByText("This month")).toBeTruthy();
    fireEvent.mouseDown(screen.getByText("Elsewhere"));
    expect(screen.queryByText("This month")).toBeNull();
  });

  it("closes once the focus stands on a control past it, not on one inside it", () => {
    render(
      <>
        <MonthPicker value="2027-03" onChange={() => {}} />
        <button type="button">Save</button>
      </>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Mar 2027" }));
    act(() => screen.getByRole("button", { name: "Clear" }).focus());
    expect(screen.getByText("This month")).toBeTruthy();
    // Tab from "This month", the last control of the drop-down, lands on Save beneath it.
    act(() => screen.getByRole("button", { name: "Save" }).focus());
    expect(screen.queryByText("This month")).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Save" }));
  });

  it("stays open when a press on a month it does not offer sends the focus to the panel around it", () => {
    render(
      <SlidePanel title="New transfer" onClose={() => {}}>
        <MonthPicker value="2027-03" min="2027-02" onChange={() => {}} />
      </SlidePanel>,
    );
    const button = screen.getByRole("button", { name: "Mar 2027" });
    act(() => button.focus());
    fireEvent.click(button);
    const january = screen.getByRole("button", { name: "Jan" });
    expect((january as HTMLButtonElement).disabled).toBe(true);
    // As a browser does: the press focuses the nearest box that takes the focus.
    act(() => screen.getByRole("dialog").focus());
    expect(screen.getByText("This month")).toBeTruthy();
  });

  it("shows the placeholder, and does not open when disabled", () => {
    render(<MonthPicker value="" onChange={() => {}} placeholder="Start month" disabled />);
    fireEvent.click(screen.getByRole("button", { name: "Start month" }));
    expect(screen.queryByText("Clear")).toBeNull();
  });
});

describe("DataTable", () => {
  const columns = [
    { key: "label", label: "Label" },
    {
      key: "amount",
      label: "Amount",
      align: "right" as const,
      render: (r: { amount: number }) => `$${r.amount}`,
    },
  ];

  it("shows No data without rows, or the screen's own message", () => {
    const { rerender } = render(<DataTable columns={columns} rows={[]} />);
    expect(screen.getByText("No data").className).toBe("table-empty");
    rerender(<DataTable columns={columns} rows={[]} emptyMessage="No bills yet" />);
    expect(screen.getByText("No bills yet")).toBeTruthy();
  });

  it("draws one row per item and reports clicks", () => {
    const onRowClick = vi.fn();
    const rows = [
      { id: 1, label: "Rent", amount: 1200 },
      { id: 2, label: "Power", amount: 80 },
    ];
    render(<DataTable columns={columns} rows={rows} onRowClick={onRowClick} />);
    expect(screen.getAllByRole("row")).toHaveLength(3);
    fireEvent.click(screen.getByText("Power"));
    expect(onRowClick).toHaveBeenCalledWith(rows[1]);
    expect(screen.getByText("$80").closest("tr")?.className).toBe("clickable");
  });
});

describe("small pieces", () => {
  it("Notification shows its icon by kind", () => {
    const { rerender } = render(<Notification message="Saved" />);
    expect(screen.getByRole("status").className).toBe("notification notification-success");
    expect(screen.getByText("✓")).toBeTruthy();
    rerender(<Notification message="Failed" kind="error" />);
    expect(screen.getByText("✕")).toBeTruthy();
  });

  it("Notification stands left of an open side panel, clear of its buttons, and back in its corner once it closes", async () => {
    render(<Notification message="Milestone added" />);
    const notice = screen.getByRole("status");
    expect(notice.style.right).toBe("");
    const panel = document.createElement("div");
    panel.className = "slide-panel";
    Object.defineProperty(panel, "offsetWidth", { value: 480 });
    await act(async () => {
      document.body.append(panel);
    });
    expect(notice.style.right).toBe("504px");
    expect(notice.style.maxWidth).toBe(`${Math.min(420, window.innerWidth - 528)}px`);
    await act(async () => panel.remove());
    expect(notice.style.right).toBe("");
  });

  it("MoreOptions folds its body", () => {
    render(
      <MoreOptions label="end date">
        <p>inside</p>
      </MoreOptions>,
    );
    const toggle = screen.getByRole("button", { name: "More options: end date ▸" });
    expect(screen.queryByText("inside")).toBeNull();
    fireEvent.click(toggle);
    expect(toggle.textContent).toBe("More options: end date ▾");
    expect(screen.getByText("inside")).toBeTruthy();
  });

  it("FlowerBurst draws five particles while active", () => {
    const { container, rerender } = render(<FlowerBurst active fixed />);
    expect(container.querySelector(".flower-burst.flower-burst-fixed")?.getAttribute("aria-hidden")).toBe(
      "true",
    );
    expect(container.querySelectorAll(".flower-particle")).toHaveLength(5);
    rerender(<FlowerBurst active={false} />);
    expect(container.querySelector(".flower-burst")).toBeNull();
  });

  it.each([
    [1, "long-name"],
    [2, "long-name long-name-2"],
  ] as const)("LongName over %i line(s) holds the whole name as its title", (lines, classes) => {
    const name = "Joint Household Emergency Fund For The Roof Replacement And Unexpected Vet Bills Account";
    render(<LongName text={name} lines={lines} className="tile-name" />);
    const shown = screen.getByText(name);
    expect(shown.getAttribute("title")).toBe(name);
    expect(shown.className).toBe(`${classes} tile-name`);
  });

  it.each([
    ["Entertainment", false],
    ["Joint Household Emergency Fund Account Number 000123456789", false],
    ["Internationalization", false],
    ["Internationalizations", true],
    ["Sweep MunicipalWaterAndSewerUtility", true],
    ["", false],
  ])("LongName of %j marks a word too long for a column: %s", (name, unbroken) => {
    expect(hasUnbrokenWord(name)).toBe(unbroken);
    render(<LongName text={name} lines={2} />);
    expect(document.querySelector(".long-name")?.classList.contains("long-name-unbroken")).toBe(unbroken);
  });

  it("LongWords sets a word too long for a column in a box of its own, titled with the word", () => {
    const account = "CreditUnionShareSavingsAccountMember0042Joint";
    const { container } = render(
      <>
        <LongWords className="note" text={`Moves $100.00 to ${account} every month.`} />
        <LongWords className="note" text="Moves $150.00 to Emergency Fund every month." />
      </>,
    );
    const [cut, plain] = Array.from(container.querySelectorAll(".note"));
    expect(cut?.textContent).toBe(`Moves $100.00 to ${account} every month.`);
    const word = cut?.querySelector(".long-word");
    expect([word?.textContent, word?.getAttribute("title")]).toEqual([account, account]);
    expect(plain?.querySelector(".long-word")).toBeNull();
    expect(screen.getByText("Moves $150.00 to Emergency Fund every month.")).toBe(plain);
  });

  it("Spinner, Badge, EmptyState and SectionHeader carry their classes", () => {
    const { container } = render(
      <>
        <Spinner size="lg" />
        <Badge variant="warning">estimated</Badge>
        <EmptyState title="No accounts" description="Add one" />
        <SectionHeader title="Bills" action={<button type="button">Add</button>} />
      </>,
    );
    expect(container.querySelector(".spinner.spinner-lg")).not.toBeNull();
    expect(screen.getByText("estimated").className).toBe("badge badge-warning");
    expect(container.querySelector(".empty-icon")).toBeNull();
    expect(screen.getByRole("heading", { name: "No accounts" }).className).toBe("empty-title");
    expect(container.querySelector(".section-action button")).not.toBeNull();
  });
});
