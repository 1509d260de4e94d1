// A month field ("YYYY-MM", or empty) with a drop-down of the twelve months of one year.
import { useId, useRef, useState } from "react";
import { MONTH_SHORT } from "../format";
import { classNames } from "./Button";
import { DropDown, openAfterPress } from "./DropDown";
import { useFieldLabelId } from "./Field";

export interface MonthPickerProps {
  value: string | null | undefined;
  onChange: (value: string) => void;
  placeholder?: string;
  disabled?: boolean;
  alignRight?: boolean;
  // The first and last months that can be picked, "YYYY-MM"; a value outside them still shows.
  min?: string;
  max?: string;
}

function monthValue(year: number, month: number): string {
  return `${String(year).padStart(4, "0")}-${String(month).padStart(2, "0")}`;
}

function parseValue(value: string | null | undefined): { year: number; month: number } | null {
  const match = /^(\d{4})-(\d{2})/.exec(value ?? "");
  if (!match) return null;
  const month = Number(match[2]);
  return month >= 1 && month <= 12 ? { year: Number(match[1]), month } : null;
}

export function MonthPicker({
  value,
  onChange,
  placeholder,
  disabled = false,
  alignRight = false,
  min,
  max,
}: MonthPickerProps) {
  const labelId = useFieldLabelId();
  const valueId = useId();
  const [open, setOpen] = useState(false);
  const picker = useRef<HTMLDivElement>(null);
  const now = new Date();
  const thisYear = now.getFullYear();
  const thisMonth = now.getMonth() + 1;
  const chosen = parseValue(value);
  // While no month is chosen, the arrows only look at other years.
  const [browsed, setBrowsed] = useState(thisYear);
  const shownYear = chosen?.year ?? browsed;

  // Escape or a pick hands the keyboard back to the picker's button; a press elsewhere keeps its
  // own focus.
  const close = useRef((refocus: boolean) => {
    setOpen(false);
    if (refocus) picker.current?.querySelector("button")?.focus();
  }).current;
  const pick = (next: string) => {
    onChange(next);
    close(true);
  };
  const offered = (month: string) =>
    (min === undefined || month >= min) && (max === undefined || month <= max);
  // With a month chosen, the arrows change the value itself and leave the drop-down open; a month
  // beyond the bounds becomes the nearest one offered. With none, they change only the year shown:
  // looking at a year picks no month.
  const moveYear = (delta: number) => {
    if (chosen === null) {
      setBrowsed(shownYear + delta);
      return;
    }
    const next = monthValue(shownYear + delta, chosen.month);
    onChange(min !== undefined && next < min ? min : max !== undefined && next > max ? max : next);
  };
  // A year with at least one month offered.
  const yearOffered = (year: number) => {
    const text = monthValue(year, 1).slice(0, 4);
    return (min === undefined || text >= min.slice(0, 4)) && (max === undefined || text <= max.slice(0, 4));
  };
  const current = monthValue(thisYear, thisMonth);

  return (
    <div className="month-picker" ref={picker}>
      <button
        type="button"
        className="input month-picker-button"
        // Named by its field and by the month it shows, so what is read out contains what is seen.
        aria-labelledby={labelId === undefined ? undefined : `${labelId} ${valueId}`}
        aria-haspopup="true"
        aria-expanded={open}
        disabled={disabled}
        onClick={(event) => {
          const next = openAfterPress(open, event.detail);
          if (next !== open) setBrowsed(thisYear);
          setOpen(next);
        }}
      >
        <span id={valueId} className={chosen ? "month-picker-value" : "month-picker-placeholder"}>
          {chosen ? `${MONTH_SHORT[chosen.month - 1]} ${chosen.year}` : (placeholder ?? "Select month")}
        </span>
        <span className="month-picker-caret" aria-hidden="true">
          ▾
        </span>
      </button>
      {open && !disabled && (
        <DropDown
          picker={picker}
          anchor={() => picker.current?.querySelector("button")}
          alignRight={alignRight}
          className="month-picker-menu"
          onClose={close}
        >
          <div className="month-picker-head">
            <button
              type="button"
              className="month-picker-arrow"
              title="Previous year"
              disabled={!yearOffered(shownYear - 1)}
              onClick={() => moveYear(-1)}
            >
              ‹
            </button>
            <span className="month-picker-year">{shownYear}</span>
            <button
              type="button"
              className="month-picker-arrow"
              title="Next year"
              disabled={!yearOffered(shownYear + 1)}
              onClick={() => moveYear(1)}
            >
              ›
            </button>
          </div>
          <div className="month-picker-grid">
            {MONTH_SHORT.map((name, i) => {
              const month = i + 1;
              const isChosen = chosen !== null && chosen.month === month && chosen.year === shownYear;
              const isCurrent = shownYear === thisYear && month === thisMonth;
              return (
                <button
                  key={name}
                  type="button"
                  className={classNames(
                    "month-picker-month",
                    isChosen && "month-picker-chosen",
                    isCurrent && "month-picker-current",
                  )}
                  aria-pressed={isChosen}
                  disabled={!offered(monthValue(shownYear, month))}
                  onClick={() => pick(monthValue(shownYear, month))}
                >
                  {name}
                </button>
              );
            })}
          </div>
          <div className="month-picker-foot">
            <button type="button" className="month-picker-link" onClick={() => pick("")}>
              Clear
            </button>
            <button
              type="button"
              className="month-picker-link"
              disabled={!offered(current)}
              onClick={() => pick(current)}
            >
              This month
            </button>
          </div>
        </DropDown>
      )}
    </div>
  );
}
