// The strip at the foot of an edit panel that offers deletion, and names the usual alternative.
import type { ReactNode } from "react";
import { Button } from "../../kit";
import "./close-end.css";

export interface DeleteZoneProps {
  name: string;
  // The usual choice instead of deleting, such as "Close" or "End".
  instead: string;
  hint?: ReactNode;
  onDelete: () => void;
}

export function DeleteZone({ name, instead, hint, onDelete }: DeleteZoneProps) {
  return (
    <div className="end-close-delete-zone">
      <p className="end-close-delete-text">
        <strong>Delete “{name}”</strong>: removes it and its history from Tallyroost for good.{" "}
        {hint ?? `Usually “${instead}” is what you want.`}
      </p>
      <Button variant="danger" size="sm" onClick={onDelete}>
        Delete…
      </Button>
    </div>
  );
}
