// A "⚙" button that opens a small drop-down; Escape or a press anywhere outside closes it again.
import { useEffect, useRef, useState } from "react";
import type { ReactNode } from "react";
import { useEscapeClose } from "../../kit";

export interface GearMenuProps {
  // The class family: `{family}`, `{family}-btn` and `{family}-menu`.
  family: string;
  title: string;
  children: ReactNode;
}

// The open drop-down, the innermost thing Escape closes while it is shown.
function GearDropDown({
  className,
  onEscape,
  children,
}: {
  className: string;
  onEscape: () => void;
  children: ReactNode;
}) {
  useEscapeClose(onEscape, "box");
  return <div className={className}>{children}</div>;
}

export function GearMenu({ family, title, children }: GearMenuProps) {
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (box.current && event.target instanceof Node && !box.current.contains(event.target)) setOpen(false);
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [open]);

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
        aria-label={title}
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        ⚙
      </button>
      {open && (
        <GearDropDown className={`${family}-menu`} onEscape={closeByKey}>
          {children}
        </GearDropDown>
      )}
    </div>
  );
}
