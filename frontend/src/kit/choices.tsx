// Choosing one of a few values: radio rows (a group whose rows may carry their own fields between
// them) and a row of pressed/unpressed buttons.
import type { ReactNode } from "react";
import { classNames } from "./Button";

export interface RadioOptionProps<T extends string> {
  name: string;
  value: T;
  chosen: T;
  onChoose: (value: T) => void;
  label: ReactNode;
}

// One row of a radio group; the group is a `choice-group` element with role "radiogroup".
export function RadioOption<T extends string>({ name, value, chosen, onChoose, label }: RadioOptionProps<T>) {
  return (
    <label className="choice-option">
      <input type="radio" name={name} checked={value === chosen} onChange={() => onChoose(value)} />
      <span className="choice-label">{label}</span>
    </label>
  );
}

export interface SegmentedOption<T> {
  value: T;
  label: ReactNode;
  // The accessible name when the label alone says too little.
  title?: string;
}

export interface SegmentedButtonsProps<T> {
  options: ReadonlyArray<SegmentedOption<T>>;
  value: T;
  onChange: (value: T) => void;
  // The class of each button, and the one added to the chosen button.
  buttonClassName: string;
  activeClassName: string;
}

// The buttons only: the caller's element around them lays them out.
export function SegmentedButtons<T>({
  options,
  value,
  onChange,
  buttonClassName,
  activeClassName,
}: SegmentedButtonsProps<T>) {
  return (
    <>
      {options.map((option) => (
        <button
          key={String(option.value)}
          type="button"
          className={classNames(buttonClassName, option.value === value && activeClassName)}
          aria-pressed={option.value === value}
          title={option.title}
          onClick={() => onChange(option.value)}
        >
          {option.label}
        </button>
      ))}
    </>
  );
}
