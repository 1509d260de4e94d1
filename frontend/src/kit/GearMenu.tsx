// A button that opens a small drop-down; a press anywhere outside it, the keyboard's focus moving
// on past it, or Escape, closes it again (Escape puts the focus back on the button). Left open
// after Tab, the drop-down would cover the controls the focus moves on to.
import { useRef, useState } from "react";
import type { ReactNode } from "react";
import { useEscapeClose } from "./escapeStack";
import { useCloseFromOutside } from "./outside";

export interface GearMenuProps {
  // The class family: `{family}`, `{family}-btn` and `{family}-menu`.
  family: string;
  title: string;
  // What the button shows; the gear by default.
  label?: ReactNode;
  children: ReactNode;
}

// Registered on the Escape stack only while open, so a closed menu never swallows the key.
function EscapeCloses({ close }: { close: () => void }) {
  useEscapeClose(close, "box");
  return null;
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
        <div className={`${family}-menu`}>
          <EscapeCloses close={closeByKey} />
          {children}
        </div>
      )}
    </div>
  );
}
