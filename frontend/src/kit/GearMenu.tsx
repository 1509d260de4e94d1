// A button that opens a small drop-down; a press anywhere outside it, the keyboard's focus moving
// on past it, or Escape, closes it again (Escape puts the focus back on the button). Left open
// after Tab, the drop-down would cover the controls the focus moves on to. It opens where it shows
// whole, as the pickers' drop-downs do.
import { useRef, useState } from "react";
import type { ReactNode, RefObject } from "react";
import { useEscapeClose } from "./escapeStack";
import { useCloseFromOutside } from "./outside";
import { usePlacedDropDown } from "./placement";

export interface GearMenuProps {
  // The class family: `{family}`, `{family}-btn` and `{family}-menu`.
  family: string;
  title: string;
  // What the button shows; the gear by default.
  label?: ReactNode;
  children: ReactNode;
}

// The open menu, lined up with the button's right edge where it fits; on the Escape stack only
// while open, so a closed menu never swallows the key.
function Menu({
  className,
  button,
  close,
  children,
}: {
  className: string;
  button: RefObject<HTMLButtonElement>;
  close: () => void;
  children: ReactNode;
}) {
  const menu = useRef<HTMLDivElement>(null);
  useEscapeClose(close, "box");
  usePlacedDropDown(menu, () => button.current, "right");
  return (
    <div ref={menu} className={`${className} drop-down`}>
      {children}
    </div>
  );
}

export function GearMenu({ family, title, label = "⚙", children }: GearMenuProps) {
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);

  useCloseFromOutside(box, () => setOpen(false), open);

  const closeByKey = () => {
    setOpen(false);
    button.current?.focus();
  };

  return (
    <div className={family} ref={box}>
      <button
        ref={button}
        type="button"
        className={`${family}-btn`}
        title={title}
        // The gear alone says nothing; a text label names itself.
        aria-label={label === "⚙" ? title : undefined}
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        {label}
      </button>
      {open && (
        <Menu className={`${family}-menu`} button={button} close={closeByKey}>
          {children}
        </Menu>
      )}
    </div>
  );
}
