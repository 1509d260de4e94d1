// A radio group drawn as a list of choices with a title, an example behind it and a detail line
// below; the same structure as the frame's twice-a-month question.
import type { ReactNode } from "react";
import { classNames } from "./Button";
import { useFieldLabelId } from "./Field";

export interface ChoiceListOption<T extends string | number> {
  value: T;
  title: ReactNode;
  example?: string;
  detail?: ReactNode;
  // More lines under the detail, such as a warning about what saving the choice does.
  note?: ReactNode;
  disabled?: boolean;
}

export interface ChoiceListProps<T extends string | number> {
  name: string;
  options: readonly ChoiceListOption<T>[];
  chosen: T | null | undefined;
  onChoose: (value: T) => void;
  className?: string;
  "aria-label"?: string;
}

export function ChoiceList<T extends string | number>({
  name,
  options,
  chosen,
  onChoose,
  className,
  ...rest
}: ChoiceListProps<T>) {
  const labelId = useFieldLabelId();
  return (
    <div
      className={classNames("choice-list", className)}
      role="radiogroup"
      aria-labelledby={rest["aria-label"] === undefined ? labelId : undefined}
      aria-label={rest["aria-label"]}
    >
      {options.map((option) => {
        const on = chosen === option.value;
        return (
          <label
            key={String(option.value)}
            className={classNames("choice", on && "choice-on", option.disabled && "choice-disabled")}
          >
            <input
              type="radio"
              name={name}
              value={String(option.value)}
              checked={on}
              disabled={option.disabled}
              onChange={() => onChoose(option.value)}
            />
            <div className="choice-body">
              <div className="choice-title">
                {option.title}
                {option.example !== undefined && <span className="choice-example"> ({option.example})</span>}
              </div>
              {option.detail !== undefined && <div className="choice-detail">{option.detail}</div>}
              {option.note !== undefined && <div className="choice-note">{option.note}</div>}
            </div>
          </label>
        );
      })}
    </div>
  );
}
