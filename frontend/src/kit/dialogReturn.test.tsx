// @vitest-environment jsdom
// Where the focus goes when a dialog the page opened by itself closes (a question at start, with
// nothing holding the focus): to the first control of the element it names, never the page's body.
import { fireEvent, render, screen } from "@testing-library/react";
import { useEffect, useRef, useState } from "react";
import { describe, expect, it } from "vitest";
import { Dialog } from "./Dialog";

// A screen with a control that cannot take the focus and two that can; the dialog opens once the
// screen is drawn, as the questions at start do.
function Screen({ focusFirst }: { focusFirst?: string }) {
  const area = useRef<HTMLElement>(null);
  const [open, setOpen] = useState(false);
  useEffect(() => {
    if (focusFirst !== undefined) screen.getByRole("button", { name: focusFirst }).focus();
    setOpen(true);
  }, [focusFirst]);
  return (
    <>
      <nav>
        <button type="button">Sidebar</button>
      </nav>
      <main ref={area}>
        <h1>Screen</h1>
        <button type="button" disabled>
          Working
        </button>
        <button type="button">Refresh</button>
        <button type="button">Add</button>
      </main>
      {open && (
        <Dialog returnTo={area}>
          <button type="button" onClick={() => setOpen(false)}>
            Continue
          </button>
        </Dialog>
      )}
    </>
  );
}

describe("a dialog the page opens by itself", () => {
  it.each<[string, string | undefined, string]>([
    ["with nothing focused gives the focus to the screen's first usable control", undefined, "Refresh"],
    ["opened from a control gives the focus back to it", "Add", "Add"],
  ])("%s", async (_case, focusFirst, focused) => {
    render(<Screen focusFirst={focusFirst} />);
    const close = await screen.findByRole("button", { name: "Continue" });
    expect(document.activeElement).toBe(close);
    fireEvent.click(close);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement?.textContent).toBe(focused);
  });
});
