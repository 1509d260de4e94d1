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

interface PartProps {
  unit: "Month" | "Year";
  value: number;
  options: ReadonlyArray<readonly [number, string]>;
  onSelect: (value: number) => void;
  // Where each nudge goes; null where it would leave the years.
  back: string | null;
  on: string | null;
  onChange: (month: string) => void;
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
  onChange: (month: string) => void;
}) {
  // Out of range the nudge stays in place and does nothing, so the row does not jump.
  return (
    <button
      type="button"
      className="picker-nudge"
      title={title}
      aria-label={title}
      aria-disabled={to === null}
      onClick={() => {
        if (to !== null) onChange(to);
      }}
    >
      {label}
    </button>
  );
}

function PickerPart({ unit, value, options, onSelect, back, on, onChange }: PartProps) {
  const noun = unit.toLowerCase();
  return (
    <div className="picker-group">
      <select
        className={`input picker-select picker-${noun}`}
        aria-label={unit}
        value={value}
        onChange={(e) => onSelect(Number(e.target.value))}
      >
        {options.map(([v, text]) => (
          <option key={v} value={v}>
            {text}
          </option>
        ))}
      </select>
      <Nudge label="▲" title={`Previous ${noun}`} to={back} onChange={onChange} />
      <Nudge label="▼" title={`Next ${noun}`} to={on} onChange={onChange} />
    </div>
  );
}

const MONTH_OPTIONS = MONTH_NAMES.map((name, i) => [i + 1, name] as const);

export function MonthYearPicker({ value, onChange, today, years }: MonthYearPickerProps) {
  const month = pickerValue(value, today);
  const year = yearOf(month);
  const shownYears = yearChoices(years);
  // A month reached from elsewhere outside the range still shows its own year.
  if (!shownYears.includes(year)) shownYears.push(year);

  return (
    <div className="picker-row">
      <PickerPart
        unit="Month"
        value={monthNumberOf(month)}
        options={MONTH_OPTIONS}
        onSelect={(m) => onChange(monthText(year, m))}
        back={nudgeMonth(month, -1, years)}
        on={nudgeMonth(month, 1, years)}
        onChange={onChange}
      />
      <PickerPart
        unit="Year"
        value={year}
        options={shownYears.map((y) => [y, String(y)] as const)}
        onSelect={(y) => onChange(monthText(y, monthNumberOf(month)))}
        back={nudgeYear(month, -1, years)}
        on={nudgeYear(month, 1, years)}
        onChange={onChange}
      />
      <button type="button" className="btn btn-ghost btn-sm picker-today" onClick={() => onChange(today)}>
        Today
      </button>
    </div>
  );
}
