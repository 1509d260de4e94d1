// The yearly increase estimate of a recurring item, and the month it lands in, which is asked only
// while an increase is set. The income and bill forms word them each in their own way.
import type { ReactNode } from "react";
import { MONTH_NAMES } from "../format";
import { Field, NumberInput, SelectInput } from "../kit";

const MONTHS = MONTH_NAMES.map((name, index) => ({ value: String(index + 1), label: name }));

export interface YearlyIncreaseWords {
  rate: string;
  rateHint: ReactNode;
  placeholder: string;
  month: string;
}

export interface YearlyIncreaseFieldsProps {
  words: YearlyIncreaseWords;
  // The percent text as typed, and what is wrong with it.
  rate: string;
  error?: string | null;
  inUse: boolean;
  // 1 to 12.
  month: number;
  onRate: (rate: string) => void;
  onMonth: (month: string) => void;
}

export function YearlyIncreaseFields({
  words,
  rate,
  error = null,
  inUse,
  month,
  onRate,
  onMonth,
}: YearlyIncreaseFieldsProps) {
  return (
    <>
      <Field label={words.rate} hint={words.rateHint} error={error}>
        <NumberInput kind="percent" value={rate} onChange={onRate} placeholder={words.placeholder} />
      </Field>
      {inUse && (
        <Field label={words.month} hint={`Each year in ${MONTH_NAMES[month - 1]}.`}>
          <SelectInput value={String(month)} onChange={onMonth} options={MONTHS} />
        </Field>
      )}
    </>
  );
}
