import type { MouseEvent, ReactNode } from "react";
import { ONE_PRESS } from "./onePress";

export interface DeleteButtonProps {
  // Deletes at once, without a question.
  onDelete: () => void;
  // The button's name, with its row's (see `rowButtonName`).
  label: string;
  // Its tool tip, when not its name.
  title?: string;
  className?: string;
  children: ReactNode;
}

// The button of a row that goes without a question: one press deletes one row, never the next one
// that moved up under the pointer, nor this one twice while it goes (see onePress). Its click goes
// no further than the button, so that it does not reach the row either.
export function DeleteButton({ onDelete, label, title = label, className, children }: DeleteButtonProps) {
  const press = (event: MouseEvent<HTMLButtonElement>) => {
    event.stopPropagation();
    onDelete();
  };
  const onePress = { [ONE_PRESS]: "" };
  return (
    <button
      type="button"
      className={className}
      title={title}
      aria-label={label}
      onClick={press}
      {...onePress}
    >
      {children}
    </button>
  );
}
