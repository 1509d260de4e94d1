// The open drop-down of a picker (the month picker, the date field's calendar): the innermost
// thing Escape closes, closed too by a press or the focus outside its picker, and placed where it stays inside
// the room it can be seen in.
import { useLayoutEffect, useRef, useState } from "react";
import type { ReactNode, RefObject } from "react";
import { classNames } from "./Button";
import { useEscapeClose } from "./escapeStack";
import { useCloseFromOutside } from "./outside";
import { dropDownPlacement, roomAround, scrollParentOf } from "./placement";
import type { Placement } from "./placement";

const EDGE_GAP = 4;

export interface DropDownProps {
  // The picker: a press or focus inside it is its own; one outside closes the drop-down.
  picker: RefObject<HTMLElement>;
  // What the drop-down opens beside, inside the picker.
  anchor: () => HTMLElement | null | undefined;
  alignRight: boolean;
  // The drop-down's class; "-right" and "-up" versions of it say where it was placed.
  className: string;
  // `refocus`: the keyboard goes back to the picker (Escape); a press elsewhere keeps its own focus.
  onClose: (refocus: boolean) => void;
  children: ReactNode;
  label?: string;
}

export function DropDown({ picker, anchor, alignRight, className, onClose, children, label }: DropDownProps) {
  const menu = useRef<HTMLDivElement>(null);
  const [placement, setPlacement] = useState<Placement>({ up: false, alignRight, shortBy: 0 });
  useEscapeClose(() => onClose(true), "box");

  useCloseFromOutside(picker, () => onClose(false));

  useLayoutEffect(() => {
    const button = anchor();
    if (!button || !menu.current) return;
    // Whole pixels, rounded up, and a few more below so that it does not touch the room's edge.
    const size = menu.current.getBoundingClientRect();
    const width = Math.ceil(size.width);
    const height = Math.ceil(size.height) + EDGE_GAP;
    const place = () =>
      dropDownPlacement(button.getBoundingClientRect(), width, height, roomAround(button), alignRight);
    let chosen = place();
    // Room on neither side: the body around it scrolls the picker to where the drop-down fits.
    const scroller = scrollParentOf(button);
    if (chosen.shortBy > 0 && scroller !== null) {
      scroller.scrollTop += chosen.up ? -chosen.shortBy : chosen.shortBy;
      chosen = place();
    }
    setPlacement(chosen);
    // Placed once, when it opens.
  }, [picker, alignRight]);

  return (
    <div
      ref={menu}
      role={label === undefined ? undefined : "group"}
      aria-label={label}
      className={classNames(
        className,
        placement.alignRight && `${className}-right`,
        placement.up && `${className}-up`,
      )}
    >
      {children}
    </div>
  );
}
