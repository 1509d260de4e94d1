// @vitest-environment jsdom
import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { CardCreditNote, PendingChargesEditor, StatementWindowEditor } from ".";
import type { PendingCharge, StatementWindow } from ".";
import { pressKeys } from "../testing/entry";

function Pending({ posted, start }: { posted: number; start: PendingCharge[] }) {
  const [rows, setRows] = useState(start);
  return <PendingChargesEditor rows={rows} onChange={setRows} postedBalance={posted} />;
}

describe("the pending-charges editor", () => {
  it("adds the pending total to the posted balance; an empty amount counts 0", () => {
    render(
      <Pending
        posted={100}
        start={[
          { id: 1, label: "Groceries", amount: "20" },
          { id: 2, label: "", amount: "" },
        ]}
      />,
    );
    expect(screen.getByText("Total balance").nextSibling?.textContent).toBe("$120.00");
    expect(screen.getByText("$100.00 posted + $20.00 pending")).toBeTruthy();
  });

  it("adds a row with its amount focused, removes rows and hides the total without rows", () => {
    render(<Pending posted={50} start={[]} />);
    expect(screen.queryByText("Total balance")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "+ Add pending charge" }));
    const amount = screen.getByPlaceholderText("0.00");
    expect(document.activeElement).toBe(amount);
    pressKeys(amount as HTMLInputElement, "1a2.5");
    expect(screen.getByText("$50.00 posted + $12.50 pending")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Remove pending charge 1" }));
    expect(screen.queryByPlaceholderText("0.00")).toBeNull();
  });

  it("names each row's × after its place and description", () => {
    render(
      <Pending
        posted={0}
        start={[
          { id: 1, label: " Groceries ", amount: "20" },
          { id: 2, label: "", amount: "5" },
        ]}
      />,
    );
    const removes = screen.getAllByRole("button", { name: /^Remove / });
    expect(removes.map((button) => button.getAttribute("aria-label"))).toEqual([
      "Remove pending charge 1 (Groceries)",
      "Remove pending charge 2",
    ]);
    expect(removes[0]!.getAttribute("title")).toBe("Remove pending charge 1 (Groceries)");
  });
});

describe("the card credit note", () => {
  it("shows the credit, and nothing without one", () => {
    const { container, rerender } = render(<CardCreditNote credit={20} />);
    expect(container.querySelector(".card-credit-note")?.textContent).toBe(
      "Tallyroost can't show a credit on a card yet. Please enter 0. Your forecast will be a little cautious: it will not count the $20.00 the bank owes you.",
    );
    rerender(<CardCreditNote credit={0} />);
    expect(container.querySelector(".card-credit-note")).toBeNull();
  });
});

function Statement({ balance, start }: { balance: number; start: StatementWindow }) {
  const [state, setState] = useState(start);
  return <StatementWindowEditor balance={balance} state={state} onChange={setState} />;
}

describe("the statement window editor", () => {
  it("puts the two-amount note after next month's field and draws no remainder line", () => {
    const { container } = render(<Statement balance={500} start={{ paid: false, m1: "200", m2: "400" }} />);
    const children = [...(container.querySelector(".statement-window")?.children ?? [])];
    const note = children.findIndex((el) => el.classList.contains("statement-over"));
    expect(note).toBe(children.length - 1);
    expect(children[note]?.textContent).toContain("($600.00 together)");
    expect(container.querySelectorAll(".statement-remainder")).toHaveLength(1);
  });

  it("disables this month's amount once paid and shows the line of what carries", () => {
    const { container } = render(<Statement balance={500} start={{ paid: false, m1: "", m2: "" }} />);
    expect(container.querySelector(".statement-remainder")).toBeNull();
    fireEvent.click(screen.getByRole("checkbox"));
    expect((screen.getByPlaceholderText("Amount due") as HTMLInputElement).disabled).toBe(true);
    fireEvent.change(screen.getByPlaceholderText("Not posted yet"), { target: { value: "500" } });
    expect(container.querySelector(".statement-remainder")?.textContent).toMatch(
      /^Nothing carries to .+\. These payments pay off the whole balance\.$/,
    );
  });

  it("waits for the stored statement: every field off, no line worked out without it", () => {
    const { container } = render(
      <StatementWindowEditor
        balance={500}
        state={{ paid: false, m1: "", m2: "" }}
        onChange={vi.fn()}
        loading
      />,
    );
    for (const control of [
      screen.getByRole("checkbox"),
      screen.getByPlaceholderText("Amount due"),
      screen.getByPlaceholderText("Not posted yet"),
    ])
      expect((control as HTMLInputElement).disabled).toBe(true);
    expect(screen.getByRole("status", { name: "Loading" })).toBeTruthy();
    expect(container.querySelector(".statement-window")?.getAttribute("aria-busy")).toBe("true");
    expect(container.textContent).not.toMatch(/carries/);
  });

  it("draws nothing for a balance of 0", () => {
    const { container } = render(<Statement balance={0} start={{ paid: true, m1: "", m2: "" }} />);
    expect(container.innerHTML).toBe("");
  });
});
