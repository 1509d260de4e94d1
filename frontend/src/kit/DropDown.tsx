// The open drop-down of a picker (the month picker, the date field's calendar): the innermost
// thing Escape closes, closed too by a press or the focus outside its picker, and placed where it stays inside
// the room it can be seen in.
import { useRef } from "react";
import type { ReactNode, RefObject } from "react";
import { classNames } from "./Button";
import { useEscapeClose } from "./escapeStack";
import { useCloseFromOutside } from "./outside";
import { usePlacedDropDown } from "./placement";

export interface DropDownProps {
  // The picker: a press or focus inside it is its own; one outside closes the drop-down.
  picker: RefObject<HTMLElement>;
  // What the drop-down opens beside, inside the picker.
  anchor: () => HTMLElement | null | undefined;
  // Lined up with the anchor's right edge where it fits, else its left edge.
  alignRight: boolean;
  className: string;
  // `refocus`: the keyboard goes back to the picker (Escape); a press elsewhere keeps its own focus.
  onClose: (refocus: boolean) => void;
  children: ReactNode;
  label?: string;
}

// Whether a picker's drop-down is open after a press of its button (`clicks`: the press's count of
// clicks, 0 from a key): each press opens or closes it, but the second press of a double click
// undoes nothing the first did.
export function openAfterPress(open: boolean, clicks: number): boolean {
  return clicks > 1 ? open : !open;
}

export function DropDown({ picker, anchor, alignRight, className, onClose, children, label }: DropDownProps) {
  const menu = useRef<HTMLDivElement>(null);
  useEscapeClose(() => onClose(true), "box");
  useCloseFromOutside(picker, () => onClose(false));
  usePlacedDropDown(menu, anchor, alignRight ? "right" : "left");

  return (
    <div
      ref={menu}
      role={label === undefined ? undefined : "group"}
      aria-label={label}
      className={classNames(className, "drop-down")}
    >
      {children}
    </div>
  );
}
