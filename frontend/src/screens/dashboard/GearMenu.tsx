// A "⚙" button that opens a small drop-down; a press anywhere outside closes it again.
import { useEffect, useRef, useState } from "react";
import type { ReactNode } from "react";

export interface GearMenuProps {
  // The class family: `{family}`, `{family}-btn` and `{family}-menu`.
  family: string;
  title: string;
  children: ReactNode;
}

export function GearMenu({ family, title, children }: GearMenuProps) {
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (box.current && event.target instanceof Node && !box.current.contains(event.target)) setOpen(false);
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [open]);

  return (
    <div className={family} ref={box}>
      <button
        type="button"
        className={`${family}-btn`}
        title={title}
        aria-label={title}
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        ⚙
      </button>
      {open && <div className={`${family}-menu`}>{children}</div>}
    </div>
  );
}
