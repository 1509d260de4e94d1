// A date field that reads a date as a person types it (12/25/2026, 1/5/2027 or 12252026) and offers
// a calendar beside it. The engines' own date inputs differ too much to be relied on: the program's
// window takes no run of digits across the month, day and year, and shows today's date when empty.
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import type { KeyboardEvent } from "react";
import {
  MONTH_NAMES,
  addDays,
  addMonthsToDate,
  calendarDate,
  dateText,
  localDateText,
  readDateText,
  weekdayOf,
} from "../format";
import type { DateFault } from "../format";
import { classNames } from "./Button";
import { clampDate, monthWeeks, movedDay } from "./calendar";
import { DropDown, openAfterPress } from "./DropDown";
import { useFieldLabelId } from "./Field";
import { keyOf } from "./keys";
import { useFieldHistory, userChange } from "./useFieldHistory";

export interface DateInputProps {
  // "YYYY-MM-DD", or null (or "") for no date.
  value: string | null | undefined;
  // A whole date, or null while the text is empty or holds less than a date that exists.
  onChange: (date: string | null) => void;
  // Why the text holds no date, null when it is empty or a date; null again when the field goes.
  onFault?: (fault: DateFault | null) => void;
  // The first and last days the calendar offers, "YYYY-MM-DD"; a typed date outside them is the
  // form's to refuse.
  min?: string;
  max?: string;
  disabled?: boolean;
  id?: string;
  "aria-label"?: string;
  "aria-invalid"?: boolean;
}

export const DATE_PLACEHOLDER = "mm/dd/yyyy";

const WEEKDAYS = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"];

function dayName(date: string): string {
  const [year = 0, month = 1, day = 1] = date.split("-").map(Number);
  return `${WEEKDAYS[weekdayOf(date)]}, ${MONTH_NAMES[month - 1]} ${day}, ${year}`;
}

function CalendarIcon() {
  return (
    <svg width="16" height="16" viewBox="0 0 16 16" aria-hidden="true" focusable="false">
      <rect x="2" y="3" width="12" height="11" rx="1.5" fill="none" stroke="currentColor" strokeWidth="1.4" />
      <path d="M2 6.5h12M5 1.5v3M11 1.5v3" stroke="currentColor" strokeWidth="1.4" strokeLinecap="round" />
    </svg>
  );
}

interface CalendarProps {
  chosen: string | null;
  min?: string;
  max?: string;
  onPick: (date: string | null) => void;
}

// The month grid. One day at a time takes part in Tab (the chosen day, else today); the arrows,
// Home, End, PageUp and PageDown move it, Enter or Space picks it.
function Calendar({ chosen, min, max, onPick }: CalendarProps) {
  const today = localDateText();
  const [active, setActive] = useState(() => clampDate(chosen ?? today, min, max));
  const grid = useRef<HTMLDivElement>(null);
  const [year = 1, month = 1] = active.split("-").map(Number);
  const offered = (date: string) => (min === undefined || date >= min) && (max === undefined || date <= max);

  // The day that takes part in Tab has the focus once the calendar opens and after each key that
  // moves it; the month arrows keep it. Not scrolled to: the drop-down places itself in view.
  const focusDay = useRef(true);
  useLayoutEffect(() => {
    if (!focusDay.current) return;
    focusDay.current = false;
    grid.current?.querySelector<HTMLElement>('[tabindex="0"]')?.focus({ preventScroll: true });
  }, [active]);

  const moveTo = (date: string) => setActive(clampDate(date, min, max));
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const next = movedDay(active, keyOf(event), event.shiftKey);
    if (next === null) return;
    event.preventDefault();
    const day = clampDate(next, min, max);
    focusDay.current = day !== active;
    setActive(day);
  };
  const first = `${active.slice(0, 7)}-01`;
  const canGoBack = min === undefined || addDays(first, -1) >= min;
  const canGoOn = max === undefined || addMonthsToDate(first, 1) <= max;
  const stepMonth = (count: number) => moveTo(addMonthsToDate(active, count));

  return (
    <>
      <div className="date-picker-head">
        <button
          type="button"
          className="month-picker-arrow"
          title="Previous month"
          aria-label="Previous month"
          disabled={!canGoBack}
          onClick={() => stepMonth(-1)}
        >
          ‹
        </button>
        <span className="date-picker-title" aria-live="polite">
          {MONTH_NAMES[month - 1]} {year}
        </span>
        <button
          type="button"
          className="month-picker-arrow"
          title="Next month"
          aria-label="Next month"
          disabled={!canGoOn}
          onClick={() => stepMonth(1)}
        >
          ›
        </button>
      </div>
      <div className="date-picker-weekdays" aria-hidden="true">
        {WEEKDAYS.map((name) => (
          <span key={name}>{name.slice(0, 2)}</span>
        ))}
      </div>
      <div className="date-picker-grid" ref={grid} onKeyDown={onKeyDown}>
        {monthWeeks(year, month)
          .flat()
          .map((day, at) => {
            if (day === null) return <span key={`blank-${at}`} />;
            const date = calendarDate(year, month, day) ?? active;
            // Keyed by the day, so the button with the focus stays the same element across months.
            return (
              <button
                key={`day-${day}`}
                type="button"
                tabIndex={date === active ? 0 : -1}
                className={classNames(
                  "date-picker-day",
                  date === chosen && "date-picker-chosen",
                  date === today && "date-picker-today",
                )}
                aria-label={dayName(date)}
                aria-pressed={date === chosen}
                aria-current={date === today ? "date" : undefined}
                disabled={!offered(date)}
                onClick={() => onPick(date)}
              >
                {day}
              </button>
            );
          })}
      </div>
      <div className="month-picker-foot">
        <button type="button" className="month-picker-link" onClick={() => onPick(null)}>
          Clear
        </button>
        <button
          type="button"
          className="month-picker-link"
          disabled={!offered(today)}
          onClick={() => onPick(today)}
        >
          Today
        </button>
      </div>
    </>
  );
}

export function DateInput({
  value,
  onChange,
  onFault,
  min,
  max,
  disabled = false,
  id,
  "aria-label": ariaLabel,
  "aria-invalid": ariaInvalid,
}: DateInputProps) {
  const labelId = useFieldLabelId();
  const held = value || null;
  const [text, setText] = useState(() => dateText(held));
  // The value the text was last brought in line with; another one came from outside (stored values
  // arriving, a reset), and the text shows it unless it already says it.
  const [shownFor, setShownFor] = useState(held);
  if (held !== shownFor) {
    setShownFor(held);
    if (readDateText(text).date !== held) setText(dateText(held));
  }
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const input = useRef<HTMLInputElement>(null);

  const fault = readDateText(text).fault;
  const faultListener = useRef(onFault);
  faultListener.current = onFault;
  useEffect(() => {
    faultListener.current?.(fault);
  }, [fault]);
  useEffect(() => () => faultListener.current?.(null), []);

  const take = (next: string) => {
    setText(next);
    const { date } = readDateText(next);
    setShownFor(date);
    if (date !== held) onChange(date);
  };
  const close = useRef((refocus: boolean) => {
    setOpen(false);
    if (refocus) button.current?.focus();
  }).current;
  useFieldHistory(input, text, take);
  const pick = (date: string | null) => {
    userChange(input.current, () => take(dateText(date)), "whole");
    close(true);
  };

  return (
    <div className="date-field" ref={root}>
      <input
        ref={input}
        id={id}
        type="text"
        className="input date-field-input"
        aria-labelledby={ariaLabel === undefined ? labelId : undefined}
        aria-label={ariaLabel}
        aria-invalid={ariaInvalid || undefined}
        placeholder={DATE_PLACEHOLDER}
        autoComplete="off"
        spellCheck={false}
        disabled={disabled}
        value={text}
        onChange={(event) => userChange(event.target, () => take(event.target.value))}
        // A whole date is shown the one way once the user moves on ("1/5/2027" as 01/05/2027).
        onBlur={() => {
          const { date } = readDateText(text);
          if (date !== null) userChange(input.current, () => setText(dateText(date)), "whole");
        }}
        onKeyDown={(event) => {
          if (event.altKey && keyOf(event) === "ArrowDown") {
            event.preventDefault();
            setOpen(true);
          }
        }}
      />
      <button
        ref={button}
        type="button"
        className="date-field-button"
        aria-label="Calendar"
        title="Pick a date from the calendar"
        aria-haspopup="true"
        aria-expanded={open}
        disabled={disabled}
        onClick={(event) => setOpen(openAfterPress(open, event.detail))}
      >
        <CalendarIcon />
      </button>
      {open && !disabled && (
        <DropDown
          picker={root}
          anchor={() => root.current}
          alignRight
          className="date-picker-menu"
          label="Calendar"
          onClose={close}
        >
          <Calendar chosen={held} min={min} max={max} onPick={pick} />
        </DropDown>
      )}
    </div>
  );
}
