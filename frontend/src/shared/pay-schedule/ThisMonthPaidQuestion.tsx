// Asks a new item starting this month whether this month's payment has already happened.
import { ChoiceList, Field, classNames } from "../../kit";
import type { ScheduleKind } from "./schedule";
import { thisMonthQuestion } from "./thisMonth";

export interface ThisMonthPaidQuestionProps {
  kind: ScheduleKind;
  frequency: string;
  answer: number | null;
  onAnswer: (answer: number) => void;
  missing?: string | null;
}

export function ThisMonthPaidQuestion({
  kind,
  frequency,
  answer,
  onAnswer,
  missing = null,
}: ThisMonthPaidQuestionProps) {
  const question = thisMonthQuestion(kind, frequency);
  return (
    <div
      className={classNames("pay-schedule-this-month", missing && "field-missing")}
      data-missing={missing || undefined}
    >
      <Field label={question.heading}>
        <ChoiceList
          name={`this-month-${kind}`}
          options={question.answers.map((a) => ({ value: a.value, title: a.text }))}
          chosen={answer}
          onChoose={onAnswer}
        />
      </Field>
    </div>
  );
}
