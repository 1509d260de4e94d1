// A bill in one month: its label, and a new amount with the choice of how long it lasts. What each
// choice would do is asked of the program (`preview_bill_change`) while the user types.
import { useEffect, useMemo, useState } from "react";
import type { FormEvent } from "react";
import { previewFor, usePreview } from "../../../api";
import type { Api, BillChangeBody, BillChangePreview, MonthBill } from "../../../api";
import { useApi } from "../../../api/context";
import {
  amountInputText,
  amountProblem as typedAmountProblem,
  currentMonthStart,
  parseAmount,
} from "../../../format";
import {
  Button,
  ChoiceList,
  Field,
  KeptPlace,
  NumberInput,
  TextInput,
  useGuardedClose,
  usePanelLoading,
  useUnsavedChanges,
} from "../../../kit";
import type { Account } from "../../../shared/accounts";
import { labelProblem } from "../../../shared/typedValues";
import {
  BILL_CHOICES_LEGEND,
  COMPUTED_BILL_HINT,
  CONFIGURE_BILL,
  PAST_BILL_HINT,
  WORKING_OUT_HINT,
  billAmountHint,
  billAmountLabel,
  billBaseline,
  billPaidPerPayment,
  billChoices,
  billHintKind,
  billSaveCalls,
  billSaveText,
  blockedHint,
  defaultBillChoice,
  editableBillHint,
  isAmountChanged,
  isBillAmountEditable,
  nextBillChoice,
  previewBaseline,
  previewBody,
  previewFits,
  seasonalChoices,
  seasonalHint,
  shownBillChoice,
  widestBillChoices,
} from "./billMonth";
import type { BillChoice, BillSaveCall, ChoiceText } from "./billMonth";
import { setMonthAmount } from "./setMonthAmount";
import { EditorFoot, useEditorCall } from "./parts";

export const BILL_PREVIEW_WAIT_MS = 300;

export interface BillMonthEditorProps {
  bill: MonthBill;
  accounts: readonly Account[];
  month: string;
  future: boolean;
  past: boolean;
  onSave: () => void;
  onClose: () => void;
  onConfigure: (bill: MonthBill) => void;
}

function sendCall(client: Api, call: BillSaveCall): Promise<unknown> {
  switch (call.command) {
    case "update_bill":
      return client.updateBill(call.billId, call.body);
    case "set_bill_usual_amount":
      return client.setBillUsualAmount(call.body);
    case "set_month_override":
      return setMonthAmount(client, call.body.bill_id, call.body.effective_month, call.body.amount);
    case "create_bill_schedule":
      return client.createScheduleEntry(call.body);
  }
}

export function BillMonthEditor({
  bill,
  accounts,
  month,
  future,
  past,
  onSave,
  onClose,
  onConfigure,
}: BillMonthEditorProps) {
  const client = useApi();
  const call = useEditorCall();
  const { busy, error, setError } = call;
  const editable = isBillAmountEditable(bill, accounts, { past, future });
  const seasonal = Boolean(bill.is_seasonal);
  // A bill paid several times a month is typed one payment at a time, as it is stored.
  const perPayment = billPaidPerPayment(bill);
  const currentMonth = currentMonthStart();
  const [label, setLabel] = useState(bill.label ?? "");
  const [amountText, setAmountText] = useState(() => amountInputText(billBaseline(bill)));
  const [typed, setTyped] = useState(false);
  const [baseline, setBaseline] = useState(() => billBaseline(bill));
  const [choice, setChoice] = useState<BillChoice | null>(() =>
    defaultBillChoice(seasonal, month, currentMonth, false),
  );

  const amount = parseAmount(amountText);
  // An amount the field cannot stand for (a minus sign, no digit, more than two digits of cents) is
  // refused in its field; nothing is previewed or saved with it.
  const amountProblem = editable ? typedAmountProblem(amountText) : null;
  const body = useMemo(
    () => (editable && amountProblem === null ? previewBody(bill.id, month, amount) : null),
    [editable, amountProblem, bill.id, month, amount],
  );
  const preview = usePreview(
    (sent: BillChangeBody) => client.previewBillChange(sent),
    body,
    BILL_PREVIEW_WAIT_MS,
  );
  const current = previewFor(preview, body);
  const answer: BillChangePreview | null = current.answer;

  // The program's own figure for the month is the baseline; it also fills the field until the
  // user types.
  const figure = answer === null ? null : previewBaseline(answer, month, perPayment);
  useEffect(() => {
    if (figure === null) return;
    setBaseline(figure);
    if (!typed) setAmountText(amountInputText(figure));
  }, [figure, typed]);
  // The panel hands the amount the keyboard, its text selected for typing over; until the
  // month's own figure is in the field, whose text it may change, it does so again once it is.
  const figureShown =
    !editable ||
    typed ||
    current.error !== null ||
    (answer !== null && (figure === null || amountText === amountInputText(figure)));
  usePanelLoading(!figureShown);

  const changed = isAmountChanged(editable, amount, baseline);
  // The amount counts once it differs from the month's own figure, which may arrive after opening.
  useUnsavedChanges({ label, amount: changed ? amountText : null });
  const cancel = useGuardedClose(onClose);
  // Configuring the bill leaves this form for the Bills screen's, dropping what was typed here.
  const configure = useGuardedClose(() => onConfigure(bill));
  const fits = previewFits(answer, amount, seasonal);
  const blocked = fits && seasonal && answer?.usual?.blocked === true;
  const chosen = shownBillChoice(choice, blocked);
  const showChoices = changed && fits && answer !== null;
  const choices =
    answer === null || !showChoices
      ? []
      : seasonal
        ? seasonalChoices({ preview: answer, month, amount, frequency: bill.frequency })
        : billChoices({ preview: answer, month, amount, frequency: bill.frequency });
  const shownError = error ?? current.error;
  const room = useMemo(
    () => widestBillChoices(month, bill.frequency, seasonal),
    [month, bill.frequency, seasonal],
  );
  // A new amount is saved only with a choice the user can see.
  const saveBlocked = amountProblem !== null || (changed && (!showChoices || chosen === null));

  const typeAmount = (text: string) => {
    setAmountText(text);
    setTyped(true);
    setError(null);
    setChoice((previous) =>
      nextBillChoice(previous, { type: "typed" }, { seasonal, month, currentMonth, blocked: false }),
    );
  };

  const save = (event?: FormEvent) => {
    event?.preventDefault();
    if (saveBlocked) return;
    const blank = labelProblem(label);
    if (blank !== null) return setError(blank);
    const calls = billSaveCalls({
      billId: bill.id,
      month,
      oldLabel: bill.label ?? "",
      label,
      amount,
      changed,
      choice: chosen,
    });
    void call.run(async () => {
      for (const each of calls) await sendCall(client, each);
    }, onSave);
  };

  const hintKind = billHintKind(editable, past);
  const hint = editableBillHint(month);

  return (
    <form className="cf-editor" onSubmit={save} noValidate>
      <p className="cf-editor-hint">
        {hintKind === "editable" ? (
          <>
            {hint.before}
            <strong>{bill.label}</strong>
            {hint.after}
          </>
        ) : hintKind === "past" ? (
          PAST_BILL_HINT
        ) : (
          COMPUTED_BILL_HINT
        )}
      </p>

      <Field label="Label">
        <TextInput value={label} onChange={(text) => (setLabel(text), setError(null))} />
      </Field>
      <Field
        label={billAmountLabel(editable, month, perPayment)}
        hint={billAmountHint(editable, bill)}
        error={amountProblem}
      >
        {/* The month's amount is what this editor is opened for; the label applies everywhere. */}
        <NumberInput
          value={amountText}
          onChange={typeAmount}
          disabled={!editable}
          placeholder="0.00"
          className="panel-autofocus"
        />
      </Field>

      {seasonal && editable && (
        <p className="cf-editor-hint cf-editor-note">
          {blocked && answer !== null ? blockedHint(answer, month) : seasonalHint(bill.label ?? "")}
        </p>
      )}

      {/* The choices come in a place kept for them, so that Save stays where it is. */}
      {editable && (
        <KeptPlace
          rooms={[<BillChoicesField key="room" name={`bill-choice-${bill.id}-room`} choices={room} />]}
          roomKey={JSON.stringify(room)}
        >
          {showChoices ? (
            <BillChoicesField
              name={`bill-choice-${bill.id}`}
              choices={choices}
              chosen={chosen}
              onChoose={(value) =>
                setChoice(
                  nextBillChoice(
                    choice,
                    { type: "chose", choice: value },
                    {
                      seasonal,
                      month,
                      currentMonth,
                      blocked,
                    },
                  ),
                )
              }
            />
          ) : (
            changed &&
            shownError === null &&
            amountProblem === null && (
              <p className="cf-editor-waiting" aria-live="polite">
                {WORKING_OUT_HINT}
              </p>
            )
          )}
        </KeptPlace>
      )}

      <EditorFoot
        error={shownError}
        aside={
          <Button variant="ghost" className="cf-editor-aside" onClick={configure}>
            {CONFIGURE_BILL}
          </Button>
        }
      >
        <Button variant="ghost" onClick={cancel}>
          Cancel
        </Button>
        <Button type="submit" disabled={busy || saveBlocked}>
          {billSaveText(busy, changed && amountProblem === null, chosen)}
        </Button>
      </EditorFoot>
    </form>
  );
}

// "How long should this amount last?" and its choices; unseen and unanswerable where it only keeps
// their room.
function BillChoicesField({
  name,
  choices,
  chosen = null,
  onChoose,
}: {
  name: string;
  choices: readonly ChoiceText[];
  chosen?: BillChoice | null;
  onChoose?: (choice: BillChoice) => void;
}) {
  return (
    <Field label={BILL_CHOICES_LEGEND}>
      <ChoiceList
        name={name}
        options={choices.map((c) => ({
          value: c.value,
          title: c.title,
          detail: c.detail,
          note: c.note ?? undefined,
          disabled: onChoose === undefined,
        }))}
        chosen={chosen}
        onChoose={(value) => onChoose?.(value)}
      />
    </Field>
  );
}
