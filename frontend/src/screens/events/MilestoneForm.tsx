// Adds or edits one milestone: a dated life marker on the forecast charts.
import { useState } from "react";
import type { FormEvent } from "react";
import type { Milestone, MilestoneBody, Sandbox } from "../../api";
import {
  CancelSaveButtons,
  DateInput,
  Field,
  FormError,
  MoreOptions,
  SelectInput,
  TextInput,
  classNames,
  showFieldError,
  useUnsavedChanges,
} from "../../kit";
import { currentMonthStart } from "../../format";
import type { DateFault } from "../../format";
import { lastForecastMonth } from "../../shared/forecastMonths";
import { clearableChoice, keptValueHint } from "../../shared/keptValues";
import { useFormSave } from "../../shared/useFormSave";
import { useApp } from "../../store";
import {
  EMOJI_MAX_LENGTH,
  MILESTONE_EMOJIS,
  MILESTONE_PLACE_KEPT_HINT,
  initialMilestoneForm,
  milestoneBody,
  milestoneDateProblem,
  milestoneProblem,
  milestoneYears,
  toggledEmoji,
} from "./events";
import type { MilestoneFormState } from "./events";

export interface MilestoneFormProps {
  initial?: Milestone | null;
  sandboxes?: readonly Pick<Sandbox, "id" | "label">[];
  onSave: (body: MilestoneBody) => Promise<unknown>;
  onCancel: () => void;
}

const NO_SANDBOXES: readonly Pick<Sandbox, "id" | "label">[] = [];

// The sandboxes to choose from; a milestone's own sandbox that is not among them still shows, so the
// form never sends a choice the user cannot see.
function sandboxOptions(sandboxes: readonly Pick<Sandbox, "id" | "label">[], chosen: string) {
  const options = sandboxes.map((s) => ({ value: String(s.id), label: `${s.label ?? ""} (Harvest)` }));
  if (chosen !== "" && !options.some((o) => o.value === chosen))
    options.push({ value: chosen, label: "Harvest" });
  return options;
}

export function MilestoneForm({
  initial = null,
  sandboxes = NO_SANDBOXES,
  onSave,
  onCancel,
}: MilestoneFormProps) {
  const [state, setState] = useState<MilestoneFormState>(() => initialMilestoneForm(initial));
  const [dateFault, setDateFault] = useState<DateFault | null>(null);
  // A date typed only in part is something typed too.
  useUnsavedChanges([state, dateFault]);
  const { saving, error, setError, save } = useFormSave();
  const change = (patch: Partial<MilestoneFormState>) => setState((previous) => ({ ...previous, ...patch }));
  // What the edited milestone holds: once stored, its emoji, notes and sandbox can be changed but
  // not removed.
  const stored = initial === null ? null : initialMilestoneForm(initial);
  // The years the charts can show; a date outside them is refused in its field.
  const { settings } = useApp();
  const years = milestoneYears(lastForecastMonth(settings?.projection_end_year, currentMonthStart()));
  const dateProblem = milestoneDateProblem(state.planned_date, years, stored?.planned_date);

  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (saving) return;
    const problem = milestoneProblem(state, dateFault);
    if (problem !== null) {
      setError(problem);
      return;
    }
    setError(null);
    if (dateProblem !== null) {
      showFieldError(event?.currentTarget);
      return;
    }
    await save(() => onSave(milestoneBody(state)));
  };

  return (
    <form className="event-form" onSubmit={submit} noValidate>
      <p className="event-hint">
        Milestones mark life moments on your forecast charts — retirement, graduation, a move. They don't
        affect the numbers, just give you landmarks.
      </p>
      <Field label="Label" required>
        <TextInput
          value={state.label}
          onChange={(label) => change({ label })}
          placeholder="Retire, Graduate, Move to Austin…"
        />
      </Field>
      <Field
        label="Date"
        required
        hint="Day is stored for display; month drives chart placement"
        error={dateProblem}
      >
        <DateInput
          value={state.planned_date}
          onChange={(planned_date) => change({ planned_date: planned_date ?? "" })}
          onFault={setDateFault}
          min={`${years.first}-01-01`}
          max={`${years.last}-12-31`}
          aria-invalid={dateProblem !== null}
        />
      </Field>
      <Field
        label="Emoji"
        hint={keptValueHint(stored?.emoji, state.emoji, "Optional — shown on chart markers")}
      >
        <div className="milestone-emojis" role="group" aria-label="Emoji choices">
          {MILESTONE_EMOJIS.map((emoji) => (
            <button
              key={emoji}
              type="button"
              className={classNames("milestone-emoji", state.emoji === emoji && "milestone-emoji-chosen")}
              aria-pressed={state.emoji === emoji}
              onClick={() => change({ emoji: toggledEmoji(state.emoji, emoji) })}
            >
              {emoji}
            </button>
          ))}
        </div>
        <TextInput
          className="milestone-emoji-input"
          aria-label="Emoji"
          value={state.emoji}
          maxLength={EMOJI_MAX_LENGTH}
          onChange={(emoji) => change({ emoji })}
          placeholder="Or type any emoji…"
        />
      </Field>
      <Field
        label="Show on"
        hint={
          stored?.sandbox_session_id
            ? MILESTONE_PLACE_KEPT_HINT
            : "Global milestones appear on the Dashboard. Harvest milestones appear per scenario."
        }
      >
        <SelectInput
          value={state.sandbox_session_id}
          onChange={(sandbox_session_id) => change({ sandbox_session_id })}
          placeholder={clearableChoice(stored?.sandbox_session_id, "Global (Dashboard)")}
          options={sandboxOptions(sandboxes, state.sandbox_session_id)}
        />
      </Field>
      <MoreOptions label="notes" defaultOpen={state.notes !== ""}>
        <Field label="Notes" hint={keptValueHint(stored?.notes, state.notes)}>
          <TextInput value={state.notes} onChange={(notes) => change({ notes })} />
        </Field>
      </MoreOptions>
      <FormError error={error} />
      <div className="event-actions">
        <CancelSaveButtons busy={saving} label="Save milestone" onCancel={onCancel} />
      </div>
    </form>
  );
}
