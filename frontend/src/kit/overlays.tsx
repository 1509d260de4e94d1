import { useId, useRef } from "react";
import type { ReactNode } from "react";
import { createPortal } from "react-dom";
import { Button } from "./Button";
import { Dialog } from "./Dialog";
import { LongName } from "./display";
import { useEscapeClose } from "./escapeStack";
import { useFocusTrap } from "./focusTrap";
import { PanelLoadingContext, usePanelFocus } from "./panelFocus";
import type { PanelFocus } from "./panelFocus";
import { DISCARD_QUESTION, PanelGuardContext, useDiscardGuard } from "./unsaved";
import type { UnsavedAnswer } from "./unsaved";

export interface SlidePanelProps {
  // Often carries a name the user typed: cut after two lines, whole in its tooltip.
  title: string;
  onClose: () => void;
  children?: ReactNode;
  width?: string;
  focus?: PanelFocus;
  // The stored values the panel shows are still on their way: the initial focus is placed again
  // once they are drawn (content inside the panel reports its own loads with `usePanelLoading`).
  loading?: boolean;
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
  loading = false,
  unsaved = false,
  unsavedQuestion,
}: SlidePanelProps) {
  const panelRef = useRef<HTMLDivElement>(null);
  const titleId = useId();
  const { guard, answer } = useDiscardGuard(unsaved, panelRef);
  const requestClose = () => guard.close(onClose);
  useEscapeClose(requestClose, "panel");
  useFocusTrap(panelRef);

  const loads = usePanelFocus(panelRef, focus, loading);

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
          <PanelLoadingContext.Provider value={loads}>
            <PanelGuardContext.Provider value={guard}>{children}</PanelGuardContext.Provider>
          </PanelLoadingContext.Provider>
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
