// The month and year above the checklist: two selects, each with a nudge back and on, and "Today".
import { MONTH_NAMES } from "../../format";
import { monthNumberOf, monthText, nudgeMonth, nudgeYear, pickerValue, yearChoices, yearOf } from "./picker";
import type { YearRange } from "./picker";

export interface MonthYearPickerProps {
  // "YYYY-MM-01"; empty stands for today's month.
  value: string;
  onChange: (month: string) => void;
  today: string;
  years: YearRange;
}

function Nudge({
  label,
  title,
  to,
  onChange,
}: {
  label: string;
  title: string;
  to: string | null;
  onChange: (m: string) => void;
}) {
  return (
    <button
      type="button"
      className="picker-nudge"
      title={title}
      aria-label={title}
      // Out of range the nudge stays in place and does nothing, so the row does not jump.
      aria-disabled={to === null}
      onClick={() => {
        if (to !== null) onChange(to);
      }}
    >
      {label}
    </button>
  );
}

export function MonthYearPicker({ value, onChange, today, years }: MonthYearPickerProps) {
  const month = pickerValue(value, today);
  const year = yearOf(month);
  const shownYears = yearChoices(years);
  // A month reached from elsewhere outside the range still shows its own year.
  if (!shownYears.includes(year)) shownYears.push(year);

  return (
    <div className="picker-row">
      <div className="picker-group">
        <select
          className="input picker-select picker-month"
          aria-label="Month"
          value={monthNumberOf(month)}
          onChange={(e) => onChange(monthText(year, Number(e.target.value)))}
        >
          {MONTH_NAMES.map((name, i) => (
            <option key={name} value={i + 1}>
              {name}
            </option>
          ))}
        </select>
        <Nudge label="▲" title="Previous month" to={nudgeMonth(month, -1, years)} onChange={onChange} />
        <Nudge label="▼" title="Next month" to={nudgeMonth(month, 1, years)} onChange={onChange} />
      </div>
      <div className="picker-group">
        <select
          className="input picker-select picker-year"
          aria-label="Year"
          value={year}
          onChange={(e) => onChange(monthText(Number(e.target.value), monthNumberOf(month)))}
        >
          {shownYears.map((y) => (
            <option key={y} value={y}>
              {y}
            </option>
          ))}
        </select>
        <Nudge label="▲" title="Previous year" to={nudgeYear(month, -1, years)} onChange={onChange} />
        <Nudge label="▼" title="Next year" to={nudgeYear(month, 1, years)} onChange={onChange} />
      </div>
      <button type="button" className="btn btn-ghost btn-sm picker-today" onClick={() => onChange(today)}>
        Today
      </button>
    </div>
  );
}
