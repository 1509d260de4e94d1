// Choosing one of a few values: radio rows (a group whose rows may carry their own fields between
// them), a radio group drawn as buttons, and a row of pressed/unpressed buttons.
import { useRef } from "react";
import type { KeyboardEvent, MouseEvent, ReactNode } from "react";
import { classNames } from "./Button";
import { keyOf } from "./keys";
import { radioStep, radioTabStop } from "./radioKeys";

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

// How a choice was made: a press of the pointer, Enter or Space on the focused choice, or an arrow
// moving through the group.
export type ChoiceWay = "pointer" | "key" | "arrow";

export interface RadioButtonsProps<T> {
  options: ReadonlyArray<SegmentedOption<T>>;
  // None chosen yet: null.
  value: T | null;
  onChoose: (value: T, way: ChoiceWay) => void;
  "aria-label": string;
  className: string;
  buttonClassName: string;
  activeClassName: string;
}

// A radio group drawn as buttons: one Tab stop (the chosen one, or the first), the arrows move
// through the group and choose, as in any radio group.
export function RadioButtons<T>({
  options,
  value,
  onChoose,
  className,
  buttonClassName,
  activeClassName,
  ...rest
}: RadioButtonsProps<T>) {
  const group = useRef<HTMLDivElement>(null);
  const chosen = options.findIndex((option) => option.value === value);
  const stop = radioTabStop(chosen);
  const onKeyDown = (event: KeyboardEvent, at: number) => {
    const next = radioStep(keyOf(event), at, options.length);
    const option = next === null ? undefined : options[next];
    if (next === null || option === undefined) return;
    event.preventDefault();
    group.current?.querySelectorAll<HTMLElement>('[role="radio"]')[next]?.focus();
    onChoose(option.value, "arrow");
  };
  // Enter and Space click with no count of presses.
  const onClick = (event: MouseEvent, option: SegmentedOption<T>) =>
    onChoose(option.value, event.detail === 0 ? "key" : "pointer");
  return (
    <div className={className} role="radiogroup" aria-label={rest["aria-label"]} ref={group}>
      {options.map((option, at) => (
        <button
          key={String(option.value)}
          type="button"
          role="radio"
          aria-checked={at === chosen}
          tabIndex={at === stop ? 0 : -1}
          className={classNames(buttonClassName, at === chosen && activeClassName)}
          title={option.title}
          onClick={(event) => onClick(event, option)}
          onKeyDown={(event) => onKeyDown(event, at)}
        >
          {option.label}
        </button>
      ))}
    </div>
  );
}
