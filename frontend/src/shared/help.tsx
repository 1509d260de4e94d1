// Tip lines and the per-screen "How this works" box, each following its display preference.
import { useEffect, useRef, useState } from "react";
import type { ReactNode } from "react";
import { classNames } from "../kit";
import { helpVisiblePref, prefs } from "../store/prefs";

export function Tip({ children, className }: { children?: ReactNode; className?: string }) {
  if (!prefs.tipsShow.get()) return null;
  return <span className={classNames("tip-line", className)}>Tip: {children}</span>;
}

export function HelpBlock({ viewKey, children }: { viewKey: string; children?: ReactNode }) {
  const [open, setOpen] = useState(() => helpVisiblePref(viewKey).get());
  // The button pressed goes as the box opens or closes: the focus moves to the one that takes its
  // place (the box's ✕, or "? How this works" again), never to the page's body.
  const toggled = useRef(false);
  const showButton = useRef<HTMLButtonElement>(null);
  const closeButton = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    if (!toggled.current) return;
    toggled.current = false;
    (open ? closeButton : showButton).current?.focus();
  }, [open]);
  // Read on every drawing, so switching help off in Settings takes effect at once.
  if (!prefs.helpShow.get()) return null;
  const toggle = () => {
    helpVisiblePref(viewKey).set(!open);
    toggled.current = true;
    setOpen(!open);
  };
  if (!open) {
    return (
      <div className="help-show-row">
        <button
          ref={showButton}
          type="button"
          className="help-show"
          title="Show help for this page"
          onClick={toggle}
        >
          ? How this works
        </button>
      </div>
    );
  }
  return (
    <section className="help-block">
      <div className="help-head">
        <span className="help-icon" aria-hidden="true">
          🌱
        </span>
        <span className="help-label">How this works</span>
        <button
          ref={closeButton}
          type="button"
          className="help-close"
          title="Dismiss help"
          aria-label="Dismiss help"
          onClick={toggle}
        >
          ✕
        </button>
      </div>
      <div className="help-body">{children}</div>
    </section>
  );
}
