import type { ReactNode } from "react";
import { createPortal } from "react-dom";
import { UPDATE_CHECK_LABEL } from "./texts";

// The frame's dialogs: drawn into the document's body above the application, over a backdrop,
// labelled by their title (the element with `titleId`).
export function FrameDialog({
  titleId,
  onBackdrop,
  children,
}: {
  titleId: string;
  onBackdrop?: () => void;
  children?: ReactNode;
}) {
  return createPortal(
    <>
      <div className="panel-backdrop dialog-backdrop" onClick={onBackdrop} />
      <div className="confirm-dialog update-dialog" role="dialog" aria-modal="true" aria-labelledby={titleId}>
        {children}
      </div>
    </>,
    document.body,
  );
}

// The box that allows the update check at start (the introduction and the welcome screen).
export function UpdateCheckBox({
  className,
  checked,
  onChange,
}: {
  className: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}) {
  return (
    <label className={`settings-checkbox-row ${className}`}>
      <input type="checkbox" checked={checked} onChange={(event) => onChange(event.target.checked)} />
      <span>{UPDATE_CHECK_LABEL}</span>
    </label>
  );
}
