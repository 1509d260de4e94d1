// The month and year above the checklist: two selects, each with a nudge back and on, and "Today".
import {
  clampToRange,
  monthChoices,
  monthNumberOf,
  monthText,
  nudgeMonth,
  nudgeYear,
  pickerValue,
  yearChoices,
  yearOf,
} from "./picker";
import type { MonthRange } from "./picker";

export interface MonthYearPickerProps {
  // "YYYY-MM-01"; empty stands for today's month.
  value: string;
  onChange: (month: string) => void;
  today: string;
  range: MonthRange;
}

interface PartProps {
  unit: "Month" | "Year";
  value: number;
  options: ReadonlyArray<{ value: number; text: string; disabled?: boolean }>;
  onSelect: (value: number) => void;
  // Where each nudge goes; null where it would leave the range.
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
        {options.map((o) => (
          <option key={o.value} value={o.value} disabled={o.disabled}>
            {o.text}
          </option>
        ))}
      </select>
      <Nudge label="▲" title={`Previous ${noun}`} to={back} onChange={onChange} />
      <Nudge label="▼" title={`Next ${noun}`} to={on} onChange={onChange} />
    </div>
  );
}

export function MonthYearPicker({ value, onChange, today, range }: MonthYearPickerProps) {
  const month = pickerValue(value, today);
  const year = yearOf(month);
  const shownYears = yearChoices(range);
  // A month reached from elsewhere outside the range still shows its own year.
  if (!shownYears.includes(year)) shownYears.push(year);
  const monthOptions = monthChoices(year, range).map((m) => ({
    value: m.month,
    text: m.name,
    // The month shown stays selectable, so the select never shows an empty choice.
    disabled: m.disabled && m.month !== monthNumberOf(month),
  }));

  return (
    <div className="picker-row">
      <PickerPart
        unit="Month"
        value={monthNumberOf(month)}
        options={monthOptions}
        onSelect={(m) => onChange(monthText(year, m))}
        back={nudgeMonth(month, -1, range)}
        on={nudgeMonth(month, 1, range)}
        onChange={onChange}
      />
      <PickerPart
        unit="Year"
        value={year}
        options={shownYears.map((y) => ({ value: y, text: String(y) }))}
        // In the forecast's last year only its first months exist: the month moves back to them.
        onSelect={(y) => onChange(clampToRange(monthText(y, monthNumberOf(month)), range))}
        back={nudgeYear(month, -1, range)}
        on={nudgeYear(month, 1, range)}
        onChange={onChange}
      />
      <button type="button" className="btn btn-ghost btn-sm picker-today" onClick={() => onChange(today)}>
        Today
      </button>
    </div>
  );
}
