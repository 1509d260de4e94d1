// @vitest-environment jsdom
import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { Button } from "./Button";
import { escapeStackSize, useEscapeClose } from "./escapeStack";
import { ConfirmDialog, SlidePanel } from "./overlays";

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
