import { useEffect, useRef, useState } from "react";
import type { RefObject } from "react";
import { useApi } from "../api/context";
import { errorMessage } from "../api/errors";
import type { DateFault } from "../format";
import { Button, DateInput, Dialog, Field, FormError, KeptPlace, MissingNote, classNames } from "../kit";
import { useApp } from "../store";
import type { IncomeStream, IncomeStreamBody } from "../api";
import { paydayNote, saveDisabled, twiceAMonthQueue } from "./twiceAMonthRules";
import type { ScheduleChoice } from "./twiceAMonthRules";

const CHOICES: ReadonlyArray<{ value: ScheduleChoice; title: string; example: string }> = [
  {
    value: "twice_a_month",
    title: "Twice a month, on the same 2 dates",
    example: " (for example the 15th and the last day of the month)",
  },
  { value: "every_2_weeks", title: "Every 2 weeks", example: " (for example every other Friday)" },
];

const ignore = () => undefined;

function PaydayField({
  payday,
  onPayday,
  onFault,
}: {
  payday: string | null;
  onPayday: (payday: string | null) => void;
  onFault?: (fault: DateFault | null) => void;
}) {
  return (
    <Field
      label="Next payday"
      required
      hint="Pick the next payday that hasn't come yet. Tallyroost uses it to find all your other paydays."
    >
      <DateInput value={payday} onChange={onPayday} onFault={onFault} />
    </Field>
  );
}

export interface TwiceAMonthDialogProps {
  income: IncomeStream;
  onTwiceAMonth: () => Promise<unknown>;
  onEvery2Weeks: (payday: string) => Promise<unknown>;
  onNotNow: () => void;
  // Asked at start, by itself: where the focus goes when it closes (see Dialog).
  returnTo?: RefObject<HTMLElement>;
}

// Asks whether one stream set to "twice a month" is really paid on two dates a month or every other
// week.
export function TwiceAMonthDialog({
  income,
  onTwiceAMonth,
  onEvery2Weeks,
  onNotNow,
  returnTo,
}: TwiceAMonthDialogProps) {
  const [choice, setChoice] = useState<ScheduleChoice | null>(null);
  const [payday, setPayday] = useState<string | null>(null);
  const [paydayFault, setPaydayFault] = useState<DateFault | null>(null);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const save = async () => {
    setSaving(true);
    setError(null);
    try {
      if (choice === "every_2_weeks" && payday !== null) await onEvery2Weeks(payday);
      else await onTwiceAMonth();
    } catch (failure) {
      setError(errorMessage(failure));
      setSaving(false);
    }
  };

  return (
    // Centred once, the question keeps its place: a choice stays under the pointer as the payday
    // comes in or goes.
    <Dialog
      className="update-dialog"
      titleId="schedule-check-title"
      onClose={onNotNow}
      returnTo={returnTo}
      keepsPlace
    >
      <h2 className="update-title" id="schedule-check-title">
        Please check when your paychecks come
      </h2>
      <p className="confirm-sub">
        Tallyroost now knows two kinds of "twice": your income "{String(income.label ?? "")}" is set to{" "}
        <strong>Twice a month, on the same 2 dates</strong>.
      </p>
      <div className="choice-list" role="radiogroup">
        {CHOICES.map((option) => (
          <label key={option.value} className={classNames("choice", choice === option.value && "choice-on")}>
            <input
              type="radio"
              name="schedule-check"
              value={option.value}
              checked={choice === option.value}
              onChange={() => setChoice(option.value)}
            />
            <div className="choice-body">
              <div className="choice-title">
                {option.title}
                <span className="choice-example">{option.example}</span>
              </div>
            </div>
          </label>
        ))}
      </div>
      {/* The payday's place is kept from the start: it comes in below the choices without moving
          the buttons, and its calendar has the room of a question centred at its full height. */}
      <KeptPlace rooms={[<PaydayField key="room" payday={null} onPayday={ignore} />]} roomKey="payday">
        {choice === "every_2_weeks" && (
          <PaydayField payday={payday} onPayday={setPayday} onFault={setPaydayFault} />
        )}
      </KeptPlace>
      <p className="field-hint">
        Not sure? Look at the dates of your last few paychecks. The same day of the week every 2 weeks means
        "Every 2 weeks". The same dates every month means "Twice a month".
      </p>
      <FormError error={error} />
      <div className="confirm-actions update-actions">
        {/* Save stays disabled instead of guarding the send, so the note is never in its "shown" state. */}
        <MissingNote missing={paydayNote(choice, payday, paydayFault)} shown={false} />
        <Button variant="ghost" onClick={onNotNow}>
          Not now — ask me again next time
        </Button>
        <Button variant="primary" disabled={saveDisabled(choice, payday, saving)} onClick={() => void save()}>
          {saving ? "Saving…" : "Save"}
        </Button>
      </div>
    </Dialog>
  );
}

// Once the update check has settled, asks about each twice-a-month stream the user has not
// confirmed, one after the other; "Not now" stops asking until the next start. Closed, the
// question gives the focus to the first control of `returnTo` (the screen).
export function TwiceAMonthPrompt({
  ready,
  returnTo,
}: {
  ready: boolean;
  returnTo?: RefObject<HTMLElement>;
}) {
  const client = useApi();
  const { refreshWorld } = useApp();
  const [queue, setQueue] = useState<IncomeStream[] | null>(null);
  const [notNow, setNotNow] = useState(false);
  const loaded = useRef(false);

  useEffect(() => {
    if (!ready || loaded.current) return;
    loaded.current = true;
    client.listAllIncomeStreams().then(
      (streams) => setQueue(twiceAMonthQueue(streams)),
      () => setQueue([]),
    );
  }, [ready, client]);

  const income = queue?.[0];
  if (!ready || notNow || income === undefined) return null;

  const saveWith = async (body: IncomeStreamBody) => {
    await client.updateIncomeStream(income.id, body);
    setQueue((current) => (current ?? []).filter((stream) => stream.id !== income.id));
    refreshWorld().catch(() => undefined);
  };

  return (
    <TwiceAMonthDialog
      key={income.id}
      income={income}
      onTwiceAMonth={() => saveWith({ schedule_checked: true })}
      onEvery2Weeks={(payday) => saveWith({ frequency: "every_2_weeks", pay_anchor_date: payday })}
      onNotNow={() => setNotNow(true)}
      returnTo={returnTo}
    />
  );
}
