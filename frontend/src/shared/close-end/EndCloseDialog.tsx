// The one modal frame of the closing, deleting and ending dialogs: drawn over the page with a
// backdrop; Escape (innermost first) and a click on the backdrop call `onClose`, and the focus goes
// back to the opener when it closes.
import type { ReactNode } from "react";
import { Dialog } from "../../kit";
import "./close-end.css";

export interface EndCloseDialogProps {
  // The id of the dialog's title.
  titleId: string;
  onClose: () => void;
  // Its content comes in after it opens (see the kit's `Dialog`).
  keepsPlace?: boolean;
  children?: ReactNode;
}

export function EndCloseDialog({ titleId, onClose, keepsPlace = false, children }: EndCloseDialogProps) {
  return (
    <Dialog className="end-close-dialog" titleId={titleId} onClose={onClose} keepsPlace={keepsPlace}>
      {children}
    </Dialog>
  );
}
