// @vitest-environment jsdom
import { fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { HelpBlock, Tip } from "./help";
import { TransferNoteLines } from "./transfers/notes";

beforeEach(() => localStorage.clear());

describe("tips and help", () => {
  it("Tip follows the tips preference", () => {
    const { container, rerender } = render(<Tip>Drag to reorder.</Tip>);
    expect(container.textContent).toBe("Tip: Drag to reorder.");
    localStorage.setItem("tips_show", "false");
    rerender(<Tip>Drag to reorder!</Tip>);
    expect(container.textContent).toBe("");
  });

  it("HelpBlock opens and closes, stores its state per screen, and hides when help is off", () => {
    const { container, rerender, unmount } = render(<HelpBlock viewKey="bills">Bills are…</HelpBlock>);
    fireEvent.click(screen.getByRole("button", { name: "? How this works" }));
    expect(screen.getByText("Bills are…")).toBeTruthy();
    expect(localStorage.getItem("help_visible_bills")).toBe("true");
    expect(screen.getByRole("button", { name: "Dismiss help" }).textContent).toBe("✕");

    localStorage.setItem("help_show_toggle", "false");
    rerender(<HelpBlock viewKey="bills">Bills are…</HelpBlock>);
    expect(container.textContent).toBe("");
    unmount();

    localStorage.setItem("help_show_toggle", "true");
    render(<HelpBlock viewKey="bills">Bills are…</HelpBlock>);
    expect(screen.getByText("How this works")).toBeTruthy();
    render(<HelpBlock viewKey="income">Income is…</HelpBlock>);
    expect(screen.getByRole("button", { name: "? How this works" }).title).toBe("Show help for this page");
    fireEvent.click(screen.getByRole("button", { name: "Dismiss help" }));
    expect(localStorage.getItem("help_visible_bills")).toBe("false");
  });

  it("HelpBlock gives the focus to the button that takes the place of the one pressed", () => {
    render(<HelpBlock viewKey="prune">Prune builds…</HelpBlock>);
    const show = screen.getByRole("button", { name: "? How this works" });
    show.focus();
    fireEvent.click(show);
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Dismiss help" }));
    fireEvent.click(screen.getByRole("button", { name: "Dismiss help" }));
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "? How this works" }));
  });

  it("a tip line of the transfer notes disappears with tips off", () => {
    const lines = [{ text: "Moves $50.00 each month." }, { text: "Pick a later month.", tip: true }];
    const { container, rerender } = render(<TransferNoteLines lines={lines} />);
    expect(container.querySelectorAll(".transfer-note")).toHaveLength(2);
    localStorage.setItem("tips_show", "false");
    rerender(<TransferNoteLines lines={[...lines]} />);
    expect(container.querySelectorAll(".transfer-note")).toHaveLength(1);
  });
});
