// The form's error line. When the message names a field (" in the Label field") that the form
// shows, the field itself is marked in red with the message under it and the line is hidden.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import type { RefObject } from "react";
import { fieldFromMessage } from "../format";
import { shownWhole } from "./focusInView";

const CONTAINERS = ".panel-body, [role='dialog'], [role='alertdialog'], form";
const CONTROLS =
  "input:not([disabled]), select:not([disabled]), textarea:not([disabled]), button:not([disabled])";

function fieldLabelText(field: Element): string | null {
  const label = field.querySelector(".field-label");
  if (label === null) return null;
  const copy = label.cloneNode(true) as Element;
  copy.querySelectorAll(".field-required").forEach((star) => star.remove());
  return (copy.textContent ?? "").trim();
}

function findField(container: Element, label: string): HTMLElement | null {
  for (const field of container.querySelectorAll<HTMLElement>(".field")) {
    if (fieldLabelText(field) === label) return field;
  }
  return null;
}

const TOUCH_EVENTS = ["input", "change", "click"] as const;

export function FormError({ error }: { error?: string | null }) {
  const lineRef = useRef<HTMLParagraphElement>(null);
  const [hidden, setHidden] = useState(false);

  // Before the browser paints, so a line that moves under its field never flashes.
  useLayoutEffect(() => {
    const line = lineRef.current;
    if (!error || line === null) return undefined;
    const container = line.closest(CONTAINERS) ?? line.parentElement;
    const label = fieldFromMessage(error);
    if (container === null || label === null) {
      setHidden(false);
      return undefined;
    }
    // The primary button may sit outside the form body, in the panel or dialog around it.
    const scope = container.closest(".slide-panel, [role='dialog'], [role='alertdialog']") ?? container;

    let marked: HTMLElement | null = null;
    const unmark = () => {
      if (marked === null) return;
      marked.classList.remove("field-missing");
      marked.removeAttribute("data-missing");
      for (const type of TOUCH_EVENTS) marked.removeEventListener(type, unmark);
      marked = null;
    };
    const mark = () => {
      unmark();
      const field = findField(container, label);
      if (field === null) {
        setHidden(false);
        return;
      }
      field.classList.add("field-missing");
      field.setAttribute("data-missing", error);
      for (const type of TOUCH_EVENTS) field.addEventListener(type, unmark);
      marked = field;
      setHidden(true);
      field.querySelector<HTMLElement>(CONTROLS)?.focus();
    };
    // Caught in the capture phase, before the button's own handler sends the form again.
    const onClick = (event: MouseEvent) => {
      const target = event.target instanceof Element ? event.target : null;
      const primary = target?.closest(".btn-primary");
      if (primary && scope.contains(primary)) mark();
    };

    mark();
    document.addEventListener("click", onClick, true);
    return () => {
      document.removeEventListener("click", onClick, true);
      unmark();
    };
  }, [error]);

  useEffect(() => {
    if (!error) setHidden(false);
  }, [error]);

  if (!error) return null;
  return (
    <p ref={lineRef} className="form-error" role="alert" hidden={hidden}>
      {error}
    </p>
  );
}

export interface MissingGuard {
  rootRef: RefObject<HTMLFormElement & HTMLDivElement>;
  blocked: () => boolean;
  showMissing: boolean;
}

// For forms that know before sending that something is still missing: `blocked()` answers true
// (and brings the first missing field into view) instead of letting the send go out.
export function useMissingGuard(missing: string | null | undefined): MissingGuard {
  const rootRef = useRef<HTMLFormElement & HTMLDivElement>(null);
  const [showMissing, setShowMissing] = useState(false);
  const blocked = useCallback(() => {
    if (!missing) return false;
    setShowMissing(true);
    // On the next turn, once the form has drawn its missing marks.
    setTimeout(() => {
      const field = rootRef.current?.querySelector<HTMLElement>(".field-missing");
      if (!field) return;
      field.scrollIntoView({ behavior: "smooth", block: "center" });
      field.querySelector<HTMLElement>(CONTROLS)?.focus({ preventScroll: true });
    }, 0);
    return true;
  }, [missing]);
  return { rootRef, blocked, showMissing };
}

export function MissingNote({ missing, shown }: { missing?: string | null; shown: boolean }) {
  if (!missing) return null;
  return <span className={shown ? "form-missing form-missing-shown" : "form-missing"}>{missing}</span>;
}

// A Save refused for a field that shows its own error (the user may have scrolled past it): the
// first such field inside `root` comes into view with the focus in it. A row of several inputs
// (`.field-row`) shows its error under the row and marks the refused input invalid.
export function showFieldError(root: EventTarget | Element | null | undefined): void {
  if (!(root instanceof Element)) return;
  const field = root.querySelector(".field-error")?.closest<HTMLElement>(".field, .field-row");
  if (!field) return;
  // A field already in view is not scrolled to: what the user pressed stays under the pointer.
  if (!shownWhole(field)) field.scrollIntoView({ block: "center" });
  const control =
    field.querySelector<HTMLElement>('[aria-invalid="true"]:not([disabled])') ??
    field.querySelector<HTMLElement>(CONTROLS);
  control?.focus({ preventScroll: true });
}
