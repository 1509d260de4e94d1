// How often an income or a bill is paid, and for weekly and two-weekly items the next pay date from
// which all the others are counted.
import type { DateFault } from "../../format";
import { ChoiceList, DateInput, Field, SelectInput, classNames } from "../../kit";
import {
  INCOME_SCHEDULE_HINT,
  OTHER_SCHEDULE,
  OTHER_SCHEDULE_CHOICES,
  frequencyForChoice,
  localDateText,
  markedSchedule,
  needsPayAnchor,
  pastPayDateWarning,
  payDateHint,
  payDateLabel,
  scheduleChoices,
  scheduleHeading,
} from "./schedule";
import type { ScheduleKind } from "./schedule";

export interface PayScheduleFieldsProps {
  kind?: ScheduleKind;
  frequency: string;
  // The next pay date, "YYYY-MM-DD", or null.
  date: string | null;
  // The date the item had when the form opened; it is not warned about.
  savedDate?: string | null;
  onFrequency: (frequency: string) => void;
  onDate: (date: string | null) => void;
  // Why the typed pay date holds no date (null when empty or whole), for the form's missing text.
  onDateFault?: (fault: DateFault | null) => void;
  // Set by the form's guard when the pay date keeps it from saving.
  missing?: string | null;
}

export function PayScheduleFields({
  kind = "income",
  frequency,
  date,
  savedDate = null,
  onFrequency,
  onDate,
  onDateFault,
  missing = null,
}: PayScheduleFieldsProps) {
  const marked = markedSchedule(kind, frequency);
  const warning = pastPayDateWarning(kind, frequency, date, savedDate, localDateText());
  return (
    <div className="pay-schedule">
      <Field label={scheduleHeading(kind)}>
        <ChoiceList
          name={`schedule-${kind}`}
          options={scheduleChoices(kind)}
          chosen={marked}
          onChoose={(choice) => onFrequency(frequencyForChoice(choice, frequency))}
        />
      </Field>
      {marked === OTHER_SCHEDULE && (
        <Field label="How often?">
          <SelectInput value={frequency} onChange={onFrequency} options={OTHER_SCHEDULE_CHOICES} />
        </Field>
      )}
      {kind === "income" && <p className="field-hint pay-schedule-hint">{INCOME_SCHEDULE_HINT}</p>}
      {needsPayAnchor(frequency) && (
        <div
          className={classNames("pay-schedule-date", missing && "field-missing")}
          data-missing={missing || undefined}
        >
          <Field label={payDateLabel(kind)} required hint={payDateHint(kind)}>
            <DateInput value={date} onChange={onDate} onFault={onDateFault} />
          </Field>
          {warning !== null && (
            <p className="pay-schedule-warning" role="status">
              {warning}
            </p>
          )}
        </div>
      )}
    </div>
  );
}
