// @vitest-environment jsdom
import { fireEvent, render } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { escapeStackSize, useEscapeClose, useEscapeLetThrough } from "./escapeStack";

function MenuWithDrag({ close, dragging }: { close: () => void; dragging: boolean }) {
  useEscapeClose(close, "box");
  useEscapeLetThrough(dragging);
  return null;
}

describe("Escape during a drag", () => {
  it("reaches the drag's own handler alone; the next Escape closes what is open around it", () => {
    const close = vi.fn();
    const drag = vi.fn();
    document.addEventListener("keydown", drag);
    try {
      const { rerender, unmount } = render(<MenuWithDrag close={close} dragging />);
      fireEvent.keyDown(document.body, { key: "Escape" });
      expect(drag).toHaveBeenCalledTimes(1);
      expect(close).not.toHaveBeenCalled();

      rerender(<MenuWithDrag close={close} dragging={false} />);
      fireEvent.keyDown(document.body, { key: "Escape" });
      expect(close).toHaveBeenCalledTimes(1);
      expect(drag).toHaveBeenCalledTimes(1);
      unmount();
      expect(escapeStackSize()).toBe(0);
    } finally {
      document.removeEventListener("keydown", drag);
    }
  });
});
