// The one dialog box of the page: drawn into the document's body over a backdrop, labelled by its
// title, with the keyboard kept inside while it is open (Tab wraps), Escape to close (the innermost
// open thing first) and the focus returned to the opener when it closes.
import { useCallback, useEffect, useRef } from "react";
import type { ReactNode, RefObject } from "react";
import { createPortal } from "react-dom";
import { classNames } from "./Button";
import { useCentredBox } from "./centred";
import { useEscapeClose } from "./escapeStack";
import { focusableIn, useFocusTrap } from "./focusTrap";
import { PanelGuardContext } from "./unsaved";

export interface DialogProps {
  // The id of the element that names the dialog (its title).
  titleId?: string;
  // Escape and a click on the backdrop; a dialog without it must be answered with its buttons.
  onClose?: () => void;
  role?: "dialog" | "alertdialog";
  className?: string;
  backdropClassName?: string;
  // A box the page opens by itself, while nothing has the focus (a question at start): when it
  // closes, the first control of this element takes the focus, not the page's body.
  returnTo?: RefObject<HTMLElement>;
  // The dialog's content comes in after it opens (the program's answer, in a place kept for it
  // from the start): the dialog keeps the place and height it first took, so its title and its
  // buttons stay where they stood; what outgrows it scrolls inside it.
  keepsPlace?: boolean;
  children?: ReactNode;
}

export function Dialog({
  titleId,
  onClose,
  role = "dialog",
  className,
  backdropClassName,
  returnTo,
  keepsPlace = false,
  children,
}: DialogProps) {
  const box = useRef<HTMLDivElement | null>(null);
  const centre = useCentredBox(keepsPlace);
  const setBox = useCallback(
    (element: HTMLDivElement | null) => {
      box.current = element;
      centre(element);
    },
    [centre],
  );
  useFocusTrap(box, returnTo);
  useEscapeClose(() => onClose?.(), "box");

  // A control marked autoFocus keeps the focus; otherwise the first control takes it.
  useEffect(() => {
    const element = box.current;
    if (element === null || element.contains(document.activeElement)) return;
    (focusableIn(element)[0] ?? element).focus();
  }, []);

  return createPortal(
    <>
      <div className={classNames("panel-backdrop dialog-backdrop", backdropClassName)} onClick={onClose} />
      <div
        ref={setBox}
        className={classNames("confirm-dialog", className)}
        role={role}
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
      >
        {/* A dialog opened from a panel answers for itself: its Cancel never asks about the panel's form. */}
        <PanelGuardContext.Provider value={null}>{children}</PanelGuardContext.Provider>
      </div>
    </>,
    document.body,
  );
}
