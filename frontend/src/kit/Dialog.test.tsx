// @vitest-environment jsdom
import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import type { ReactNode } from "react";
import { describe, expect, it, vi } from "vitest";
import { Dialog } from "./Dialog";
import { ConfirmDialog, SlidePanel } from "./overlays";

// An opener button that shows the box while open; the box gets the close function.
function Opener({ box }: { box: (close: () => void) => ReactNode }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        Open
      </button>
      {open && box(() => setOpen(false))}
    </>
  );
}

const BOXES: Array<[string, (close: () => void) => ReactNode, string, string]> = [
  [
    "Dialog",
    (close) => (
      <Dialog titleId="t" onClose={close}>
        <h2 id="t">Title</h2>
        <input aria-label="First" />
        <button type="button">Last</button>
      </Dialog>
    ),
    "First",
    "Last",
  ],
  [
    "ConfirmDialog",
    (close) => <ConfirmDialog message="Sure?" onConfirm={close} onCancel={close} />,
    "Cancel",
    "Confirm",
  ],
  [
    "SlidePanel",
    (close) => (
      <SlidePanel title="Panel" onClose={close}>
        <input aria-label="Name" />
      </SlidePanel>
    ),
    "Close",
    "Name",
  ],
];

describe.each(BOXES)("%s", (_name, box, first, last) => {
  function open() {
    render(<Opener box={box} />);
    const opener = screen.getByRole("button", { name: "Open" });
    opener.focus();
    fireEvent.click(opener);
    return opener;
  }

  const control = (name: string) =>
    screen.getByRole(name === "First" || name === "Name" ? "textbox" : "button", { name });

  it("moves the focus in and keeps Tab inside", () => {
    open();
    const box = document.querySelector('[aria-modal="true"]');
    expect(box?.contains(document.activeElement)).toBe(true);
    control(last).focus();
    fireEvent.keyDown(document.activeElement!, { key: "Tab" });
    expect(document.activeElement).toBe(control(first));
    fireEvent.keyDown(document.activeElement!, { key: "Tab", shiftKey: true });
    expect(document.activeElement).toBe(control(last));
  });

  it("closes on Escape and gives the focus back to the opener", () => {
    const opener = open();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(document.querySelector('[aria-modal="true"]')).toBeNull();
    expect(document.activeElement).toBe(opener);
  });
});

describe("Dialog", () => {
  it("closes on a click on the backdrop, and a dialog without onClose stays", () => {
    const close = vi.fn();
    const { rerender } = render(<Dialog onClose={close}>x</Dialog>);
    fireEvent.click(document.querySelector(".dialog-backdrop")!);
    expect(close).toHaveBeenCalledTimes(1);
    rerender(<Dialog>x</Dialog>);
    fireEvent.click(document.querySelector(".dialog-backdrop")!);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.getByRole("dialog")).toBeTruthy();
  });

  it("leaves the focus on a control marked autoFocus", () => {
    render(
      <Dialog>
        <button type="button">One</button>
        <button type="button" autoFocus>
          Two
        </button>
      </Dialog>,
    );
    expect(document.activeElement?.textContent).toBe("Two");
  });

  it("wraps Tab past a last control that is not drawn", () => {
    render(
      <Dialog>
        <button type="button">First</button>
        <button type="button">Shown</button>
        <button type="button">Folded away</button>
      </Dialog>,
    );
    const hidden = screen.getByRole("button", { name: "Folded away" });
    // jsdom draws nothing; this is the one a browser would not show.
    hidden.checkVisibility = () => false;
    screen.getByRole("button", { name: "Shown" }).focus();
    fireEvent.keyDown(document.activeElement!, { key: "Tab" });
    expect(document.activeElement?.textContent).toBe("First");
    fireEvent.keyDown(document.activeElement!, { key: "Tab", shiftKey: true });
    expect(document.activeElement?.textContent).toBe("Shown");
  });

  // A radio group is one Tab stop, its checked radio when one is; the browser skips the others.
  it.each<[string, string | null, string, boolean, string]>([
    ["Shift+Tab from the checked radio of the first group", "b", "b", true, "Last"],
    ["Shift+Tab from the unchecked group's first radio", null, "a", true, "Last"],
    ["Tab from the last control to the group's checked radio", "b", "Last", false, "b"],
  ])("%s", (_case, checked, from, backwards, to) => {
    render(
      <Dialog>
        {["a", "b"].map((value) => (
          <input key={value} type="radio" name="pick" aria-label={value} defaultChecked={value === checked} />
        ))}
        <button type="button">Last</button>
      </Dialog>,
    );
    const element = (name: string) =>
      name === "Last" ? screen.getByRole("button", { name }) : screen.getByRole("radio", { name });
    element(from).focus();
    fireEvent.keyDown(document.activeElement!, { key: "Tab", shiftKey: backwards });
    expect(document.activeElement).toBe(element(to));
  });
});
