// The schedule, the start month and this month's question, as the income and bill forms ask them,
// with the form's guard that keeps it from saving while the pay date or the answer is missing.
import { useState } from "react";
import { currentMonthStart } from "../../format";
import type { DateFault } from "../../format";
import { Field, MonthPicker, useMissingGuard } from "../../kit";
import type { MissingGuard } from "../../kit";
import { PayScheduleFields } from "./PayScheduleFields";
import { ThisMonthPaidQuestion } from "./ThisMonthPaidQuestion";
import type { ScheduleKind } from "./schedule";
import { asksThisMonth, scheduleMissing } from "./thisMonth";
import type { ScheduleMissing } from "./thisMonth";

export interface ScheduleAnswer {
  kind: ScheduleKind;
  asked: boolean;
  answer: number | null;
  setAnswer: (answer: number | null) => void;
  missing: ScheduleMissing;
  // Why the pay date's text holds no date, while it holds something.
  dateFault: DateFault | null;
  setDateFault: (fault: DateFault | null) => void;
  guard: MissingGuard;
  // What goes to the saver: the answer when the question was asked, else 0.
  sent: number;
}

export function useScheduleAnswer(
  kind: ScheduleKind,
  isNew: boolean,
  startMonth: string,
  frequency: string,
  payDate: string | null,
): ScheduleAnswer {
  const [answer, setAnswer] = useState<number | null>(null);
  const [dateFault, setDateFault] = useState<DateFault | null>(null);
  const asked = asksThisMonth(isNew, startMonth, frequency, currentMonthStart());
  const missing = scheduleMissing(kind, frequency, payDate, asked, answer, dateFault);
  const guard = useMissingGuard(missing.text);
  return {
    kind,
    asked,
    answer,
    setAnswer,
    missing,
    dateFault,
    setDateFault,
    guard,
    sent: asked ? (answer ?? 0) : 0,
  };
}

export interface ScheduleStartFieldsProps {
  schedule: ScheduleAnswer;
  frequency: string;
  date: string | null;
  savedDate: string | null;
  startMonth: string;
  onFrequency: (frequency: string) => void;
  onDate: (date: string | null) => void;
  onStartMonth: (month: string) => void;
}

export function ScheduleStartFields({
  schedule,
  frequency,
  date,
  savedDate,
  startMonth,
  onFrequency,
  onDate,
  onStartMonth,
}: ScheduleStartFieldsProps) {
  const { kind, asked, answer, setAnswer, missing, guard, setDateFault } = schedule;
  const markOn = (field: "pay-date" | "this-month") =>
    guard.showMissing && missing.field === field ? missing.text : null;
  return (
    <>
      <PayScheduleFields
        kind={kind}
        frequency={frequency}
        date={date}
        savedDate={savedDate}
        onFrequency={(next) => {
          onFrequency(next);
          // Another schedule asks another question.
          setAnswer(null);
        }}
        onDate={onDate}
        onDateFault={setDateFault}
        missing={markOn("pay-date")}
      />
      <Field label="Start month" required>
        <MonthPicker value={startMonth} onChange={onStartMonth} />
      </Field>
      {asked && (
        <ThisMonthPaidQuestion
          kind={kind}
          frequency={frequency}
          answer={answer}
          onAnswer={setAnswer}
          missing={markOn("this-month")}
        />
      )}
    </>
  );
}
