import type { ReactNode } from "react";
import { classNames } from "./Button";

export interface CheckboxRowProps {
  label: ReactNode;
  checked: boolean;
  onChange: (checked: boolean) => void;
  disabled?: boolean;
  className?: string;
}

// A box and its label on one line; the whole row is the click target.
export function CheckboxRow({ label, checked, onChange, disabled, className }: CheckboxRowProps) {
  return (
    <label className={classNames("settings-checkbox-row", className)}>
      <input
        type="checkbox"
        checked={checked}
        disabled={disabled}
        onChange={(event) => onChange(event.target.checked)}
      />
      <span>{label}</span>
    </label>
  );
}
