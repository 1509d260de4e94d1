import { useEffect, useId, useRef } from "react";
import type { ReactNode } from "react";
import { createPortal } from "react-dom";
import { Button } from "./Button";
import { Dialog } from "./Dialog";
import { LongName } from "./display";
import { useEscapeClose } from "./escapeStack";
import { useFocusTrap } from "./focusTrap";
import { DISCARD_QUESTION, PanelGuardContext, useDiscardGuard } from "./unsaved";
import type { UnsavedAnswer } from "./unsaved";

const FIRST_FIELD = "input, select, textarea";

function isEnabled(element: Element): boolean {
  return !(element as HTMLInputElement).disabled;
}

function isFirstFocusable(element: Element): boolean {
  if (!isEnabled(element)) return false;
  if (element instanceof HTMLInputElement) return !["hidden", "checkbox", "radio"].includes(element.type);
  return true;
}

// Where a side panel puts the focus when it opens.
function initialFocus(panel: HTMLElement, focus: "first" | "none"): HTMLElement {
  const body = panel.querySelector(".panel-body");
  const marked = body
    ? [...body.querySelectorAll<HTMLElement>(".panel-autofocus")].find(isEnabled)
    : undefined;
  if (marked) return marked;
  if (focus === "first" && body) {
    const first = [...body.querySelectorAll<HTMLElement>(FIRST_FIELD)].find(isFirstFocusable);
    if (first) return first;
  }
  return panel;
}

export interface SlidePanelProps {
  // Often carries a name the user typed: cut after two lines, whole in its tooltip.
  title: string;
  onClose: () => void;
  children?: ReactNode;
  width?: string;
  focus?: "first" | "none";
  // Changes the panel's own content holds beyond those its forms report.
  unsaved?: boolean;
  // A screen's own wording of the question asked before changes are dropped.
  unsavedQuestion?: (answer: UnsavedAnswer) => ReactNode;
}

export function SlidePanel({
  title,
  onClose,
  children,
  width = "480px",
  focus = "first",
  unsaved = false,
  unsavedQuestion,
}: SlidePanelProps) {
  const panelRef = useRef<HTMLDivElement>(null);
  const titleId = useId();
  const { guard, answer } = useDiscardGuard(unsaved, panelRef);
  const requestClose = () => guard.close(onClose);
  useEscapeClose(requestClose, "panel");
  useFocusTrap(panelRef);

  useEffect(() => {
    const panel = panelRef.current;
    if (panel === null) return;
    const target = initialFocus(panel, focus);
    target.focus();
    if (target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement) {
      try {
        target.select();
      } catch {
        // Some input types have no selectable text.
      }
    }
    // Once, when the panel opens.
  }, []);

  return createPortal(
    <>
      {/* Pressing on the dimmed page keeps the focus where it was, for the question it may raise. */}
      <div
        className="panel-backdrop"
        onMouseDown={(event) => event.preventDefault()}
        onClick={requestClose}
      />
      <div
        ref={panelRef}
        className="slide-panel"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        style={{ width }}
        tabIndex={-1}
      >
        <header className="panel-header">
          <h2 className="panel-title" id={titleId}>
            <LongName text={title} lines={2} />
          </h2>
          <button
            type="button"
            className="panel-close"
            aria-label="Close"
            title="Close"
            onClick={requestClose}
          >
            ✕
          </button>
        </header>
        <div className="panel-body">
          <PanelGuardContext.Provider value={guard}>{children}</PanelGuardContext.Provider>
        </div>
      </div>
      {answer !== null && (unsavedQuestion ? unsavedQuestion(answer) : <DiscardQuestion answer={answer} />)}
    </>,
    document.body,
  );
}

// "Discard what you typed?", asked before typed changes are dropped.
export function DiscardQuestion({ answer }: { answer: UnsavedAnswer }) {
  return (
    <ConfirmDialog
      message={DISCARD_QUESTION}
      cancelLabel="Keep editing"
      confirmLabel="Discard"
      onCancel={answer.keep}
      onClose={answer.dismiss}
      onConfirm={answer.discard}
    />
  );
}

export interface ConfirmDialogProps {
  message: ReactNode;
  onConfirm: () => void;
  onCancel: () => void;
  danger?: boolean;
  confirmLabel?: ReactNode;
  cancelLabel?: ReactNode;
  // Escape and a press beside the dialog, when they mean other than its cancel button.
  onClose?: () => void;
}

export function ConfirmDialog({
  message,
  onConfirm,
  onCancel,
  danger = true,
  confirmLabel = "Confirm",
  cancelLabel = "Cancel",
  onClose = onCancel,
}: ConfirmDialogProps) {
  const messageId = useId();
  return (
    <Dialog role="alertdialog" titleId={messageId} onClose={onClose}>
      <div className="confirm-message" id={messageId}>
        {message}
      </div>
      <div className="confirm-actions">
        <Button variant="ghost" onClick={onCancel} autoFocus>
          {cancelLabel}
        </Button>
        <Button variant={danger ? "danger" : "primary"} onClick={onConfirm}>
          {confirmLabel}
        </Button>
      </div>
    </Dialog>
  );
}
