// Adds or edits one dated change of an income stream: a new amount or a percent raise. While the
// user types, it previews what the stream would pay so the user can choose how long the change
// lasts.
import { useState } from "react";
import type { FormEvent } from "react";
import { previewFor, usePreview } from "../../api";
import type { Id, IncomeAdjustment, IncomeChangeBody } from "../../api";
import { useApi } from "../../api/context";
import { currentMonthStart, fromMonthInput, toMonthInput } from "../../format";
import {
  Button,
  ChoiceList,
  Field,
  FormError,
  MonthPicker,
  SelectInput,
  TextInput,
  useGuardedClose,
  useUnsavedChanges,
} from "../../kit";
import { useForecastMonths } from "../../shared/forecastMonths";
import { keptValueHint } from "../../shared/keptValues";
import { useFormSave } from "../../shared/useFormSave";
import {
  SANDBOX_HINT,
  WAITING_HINT,
  amountFieldHint,
  amountFieldLabel,
  changeText,
  durationChoices,
  editedDuration,
  effectiveChange,
  extraAsOneTime,
  extraTexts,
  mainPreviewBody,
  movingHint,
  percentPreviewBody,
  readChange,
  readingChoiceTexts,
  submitDisabled,
  submitLabel,
  submitOutcome,
} from "./change";
import type { AddOneTimeRequest, Duration, ReadingChoice, SaveRequest, SubmitState } from "./change";
import "./income.css";

export const CHANGE_PREVIEW_WAIT_MS = 300;

export interface Sandbox {
  id: Id;
  label: string;
}

export interface IncomeChangeFormProps {
  editing: IncomeAdjustment | null;
  streamId: Id;
  streamFrequency?: string;
  // The stream's last month paid, or null when it keeps going.
  streamEndMonth?: string | null;
  streamAmount?: number;
  streamLabel: string;
  depositAccountId: Id | null;
  sandboxes?: readonly Sandbox[];
  onSave: (request: SaveRequest) => Promise<unknown>;
  onCancel: () => void;
  // Opens Cash Flow with its add dialog filled in for an extra.
  onAddOneTime: (request: AddOneTimeRequest) => void;
}

const NO_SANDBOXES: readonly Sandbox[] = [];

export function IncomeChangeForm({
  editing,
  streamId,
  streamFrequency = "monthly",
  streamEndMonth = null,
  streamAmount = 0,
  streamLabel,
  depositAccountId,
  sandboxes = NO_SANDBOXES,
  onSave,
  onCancel,
  onAddOneTime,
}: IncomeChangeFormProps) {
  const client = useApi();
  const openedText = changeText(editing);
  const [text, setText] = useState(openedText);
  const [monthInput, setMonthInput] = useState(toMonthInput(editing?.effective_month ?? currentMonthStart()));
  const [label, setLabel] = useState(editing?.label ?? "");
  // An edited sandbox change stays in its sandbox, so it is not previewed against the live plan.
  const [workspace, setWorkspace] = useState(
    editing?.sandbox_session_id == null ? "" : String(editing.sandbox_session_id),
  );
  const [readingChoice, setReadingChoice] = useState<ReadingChoice | null>(null);
  const [chosenDuration, setChosenDuration] = useState<Duration | null>(null);
  useUnsavedChanges({ text, monthInput, label, workspace, readingChoice, chosenDuration });
  const { saving, error, setError, save } = useFormSave();
  const cancel = useGuardedClose(onCancel);
  // The months an extra can be added in, in Cash Flow.
  const counted = useForecastMonths();

  const { reading, asked } = readChange(text, openedText, streamAmount);
  const change = effectiveChange(reading, asked, readingChoice);
  const month = fromMonthInput(monthInput);
  const live = workspace === "";
  const moving = editing !== null && month !== null && month !== editing.effective_month;
  const at = { live, month, moving };

  const send = (body: IncomeChangeBody) => client.previewIncomeChange(body);
  const mainBody = mainPreviewBody(streamId, change, at);
  const percentBody = percentPreviewBody(streamId, reading, asked, at);
  const main = previewFor(usePreview(send, mainBody, CHANGE_PREVIEW_WAIT_MS), mainBody);
  const percent = previewFor(usePreview(send, percentBody, CHANGE_PREVIEW_WAIT_MS), percentBody);

  const choices =
    main.answer !== null && month !== null
      ? durationChoices(main.answer, month, editing, { frequency: streamFrequency, endMonth: streamEndMonth })
      : [];
  const duration = editing !== null ? editedDuration(editing) : chosenDuration;
  const chosen = choices.find((choice) => choice.key === duration) ?? null;
  const state: SubmitState = {
    editing,
    streamId,
    reading,
    unanswered: asked && readingChoice === null,
    change,
    month,
    label,
    sandboxId: live ? null : Number(workspace),
    // A new live change's duration counts only while its preview is shown.
    duration: editing === null && live && chosen === null ? null : duration,
    occupiedBy: chosen?.occupiedBy ?? null,
    saving,
  };

  // Any edit of what is previewed starts the choices over.
  const editText = (next: string) => {
    setText(next);
    setReadingChoice(null);
    setChosenDuration(null);
    setError(null);
  };
  const editMonth = (next: string) => {
    setMonthInput(next);
    setChosenDuration(null);
    setError(null);
  };
  const chooseReading = (next: ReadingChoice) => {
    setReadingChoice(next);
    setChosenDuration(null);
    setError(null);
  };

  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (saving) return;
    const outcome = submitOutcome(state);
    if (outcome.kind === "none") return;
    if (outcome.kind === "error") {
      setError(outcome.error);
      return;
    }
    await save(() => onSave(outcome.save));
  };

  const n = reading.change !== null && "new_amount" in reading.change ? reading.change.new_amount : 0;
  const readingTexts = asked ? readingChoiceTexts(n, streamAmount, streamFrequency, percent.answer) : null;
  const extra = reading.extra === null ? null : extraTexts(reading.extra, month, counted);
  const showWaiting = main.waiting && main.error === null;

  return (
    <form className="adj-form" onSubmit={submit} noValidate>
      <Field label="Starting month" required>
        <MonthPicker value={monthInput} onChange={editMonth} />
      </Field>
      <Field label={amountFieldLabel(streamFrequency)} hint={amountFieldHint(streamFrequency)}>
        <TextInput value={text} onChange={editText} placeholder="e.g. 5500 or 2%" />
      </Field>
      {reading.error !== null && (
        <p className="form-error adj-reading-error" aria-live="polite">
          {reading.error}
        </p>
      )}
      {extra !== null && reading.extra !== null && (
        <div className="adj-extra">
          <p className="adj-hint">{extra.note}</p>
          {extra.button !== null && month !== null && (
            <Button
              variant="secondary"
              size="sm"
              onClick={() =>
                onAddOneTime(extraAsOneTime(reading.extra ?? 0, month, streamLabel, depositAccountId))
              }
            >
              {extra.button}
            </Button>
          )}
        </div>
      )}
      {readingTexts !== null && (
        <Field label="Did you mean a percent or an amount?">
          <ChoiceList<ReadingChoice>
            name="income-reading"
            chosen={readingChoice}
            onChoose={chooseReading}
            options={[
              { value: "percent", title: readingTexts.percentTitle, detail: readingTexts.percentDetail },
              { value: "amount", title: readingTexts.amountTitle, detail: readingTexts.amountNote },
            ]}
          />
        </Field>
      )}
      {moving && month !== null && <p className="adj-hint">{movingHint(month)}</p>}
      {!live && <p className="adj-hint">{SANDBOX_HINT}</p>}
      {showWaiting && (
        <p className="adj-hint" aria-live="polite">
          {WAITING_HINT}
        </p>
      )}
      {choices.length > 0 && (
        <Field label="How long should this change last?">
          <ChoiceList<Duration>
            name="income-choice"
            chosen={duration}
            onChoose={setChosenDuration}
            options={choices.map((choice) => ({
              value: choice.key,
              title: choice.title,
              detail: choice.detail,
              note: choice.note ?? undefined,
              disabled: editing !== null,
            }))}
          />
        </Field>
      )}
      <Field label="Label" hint={keptValueHint(editing?.label, label, 'e.g. "COLA yr 1", "Promotion"')}>
        <TextInput value={label} onChange={setLabel} placeholder="Optional" />
      </Field>
      {editing === null && (
        <Field label="Workspace" hint="Live = applies immediately. Sandbox = speculative only.">
          <SelectInput
            value={workspace}
            onChange={(next) => {
              setWorkspace(next);
              setChosenDuration(null);
            }}
            options={[
              { value: "", label: "Live forecast" },
              ...sandboxes.map((s) => ({ value: String(s.id), label: s.label })),
            ]}
          />
        </Field>
      )}
      <FormError error={error ?? main.error} />
      <div className="adj-actions">
        <Button variant="ghost" onClick={cancel}>
          Cancel
        </Button>
        <Button type="submit" disabled={submitDisabled(state)}>
          {submitLabel(state)}
        </Button>
      </div>
    </form>
  );
}
