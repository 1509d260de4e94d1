import type { ReactNode } from "react";
import { useGuardedClose } from "./unsaved";

export type ButtonVariant = "primary" | "secondary" | "ghost" | "danger";
export type ButtonSize = "sm" | "md" | "lg";

export interface ButtonProps {
  children?: ReactNode;
  onClick?: () => void;
  variant?: ButtonVariant;
  size?: ButtonSize;
  disabled?: boolean;
  type?: "button" | "submit" | "reset";
  className?: string;
  icon?: ReactNode;
  autoFocus?: boolean;
  title?: string;
  // For a button that stands for a choice: whether it is the chosen one (read out, not only drawn).
  pressed?: boolean;
  // The names of the lists this button adds to: it takes the focus when their last row leaves.
  addsTo?: string;
  // The name of the row this button acts on, for a button that stands in every row of a list: its
  // accessible name is its words and the row's (see `rowButtonName`), joined by `rowJoin`.
  row?: string;
  rowJoin?: string;
  // The button does what a click on its row does: a box the row opened by mouse gives it the focus
  // when it closes (see focusReturn).
  rowClick?: boolean;
}

// The accessible name of a button that stands in every row of a list, so that a screen reader
// tells the rows' buttons apart: the words it shows, then the row's name ("Edit Rent",
// "Adjustments for Salary"), a trailing "…" kept at the end ("Close Checking…"). Speech input
// still finds the button by the words shown, as the name starts with them.
export function rowButtonName(words: string, row: string, join = ""): string {
  const asks = words.endsWith("…");
  const shown = asks ? words.slice(0, -1) : words;
  return `${shown} ${join === "" ? "" : `${join} `}${row}${asks ? "…" : ""}`;
}

export function classNames(...names: Array<string | false | null | undefined>): string {
  return names.filter(Boolean).join(" ");
}

export function Button({
  children,
  onClick,
  variant = "primary",
  size = "md",
  disabled = false,
  type = "button",
  className,
  icon,
  autoFocus = false,
  title,
  pressed,
  addsTo,
  row,
  rowJoin,
  rowClick = false,
}: ButtonProps) {
  const name =
    row !== undefined && typeof children === "string" ? rowButtonName(children, row, rowJoin) : undefined;
  return (
    <button
      type={type}
      className={classNames("btn", `btn-${variant}`, `btn-${size}`, className)}
      onClick={onClick}
      disabled={disabled}
      autoFocus={autoFocus}
      title={title}
      aria-pressed={pressed}
      aria-label={name}
      data-focus-add={addsTo}
      data-focus-click={rowClick ? "" : undefined}
    >
      {icon !== undefined && icon !== null && <span className="btn-icon">{icon}</span>}
      {children}
    </button>
  );
}

export interface CancelSaveButtonsProps {
  // While the save runs the button says so and cannot be pressed again.
  busy: boolean;
  label: ReactNode;
  onCancel: () => void;
  // Other reasons the save cannot be sent yet.
  disabled?: boolean;
}

// The pair that ends a form: Cancel, then the submit button. Inside a side panel Cancel asks
// before it drops changes, as the panel's other ways out do.
export function CancelSaveButtons({ busy, label, onCancel, disabled = false }: CancelSaveButtonsProps) {
  const cancel = useGuardedClose(onCancel);
  return (
    <>
      <Button variant="ghost" onClick={cancel}>
        Cancel
      </Button>
      <Button type="submit" disabled={busy || disabled}>
        {busy ? "Saving…" : label}
      </Button>
    </>
  );
}
