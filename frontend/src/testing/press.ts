// Presses as a browser delivers them, for the rules that tell a press of the pointer from a key.
import { fireEvent } from "@testing-library/react";

// A press of the pointer on `target`: the control pressed takes the focus with the press (unless
// the press is held back), then it is clicked.
export function pointerPress(target: HTMLElement): void {
  fireEvent.pointerDown(target);
  if (fireEvent.mouseDown(target)) target.focus();
  fireEvent.pointerUp(target);
  fireEvent.mouseUp(target);
  fireEvent.click(target, { detail: 1 });
}

// Enter on `control`: it has the focus, and the browser clicks it without a press of the pointer.
export function keyPress(control: HTMLElement): void {
  control.focus();
  fireEvent.keyDown(control, { key: "Enter" });
  fireEvent.click(control, { detail: 0 });
}
