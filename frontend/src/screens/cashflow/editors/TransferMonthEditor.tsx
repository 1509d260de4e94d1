// A monthly transfer in one month: a value for this month only or from this month on, a pause, or
// back to the usual amount. While a choice is made, what the change would do is asked of the program.
import { useMemo, useState } from "react";
import type { FormEvent } from "react";
import { previewFor, usePreview } from "../../../api";
import type { MonthTransfer, TransferChangeBody } from "../../../api";
import { useApi } from "../../../api/context";
import { amountInputText, amountProblem, parseAmount } from "../../../format";
import {
  Button,
  CancelSaveButtons,
  ChoiceList,
  Field,
  NumberInput,
  useGuardedClose,
  useUnsavedChanges,
} from "../../../kit";
import {
  PREVIEW_WAIT_MS,
  TransferPreviewPlace,
  allowanceAtStart,
  transferPreviewLines,
} from "../../../shared/transfers";
import type { Account, Transfer, TransferPreviewBody } from "../../../shared/transfers";
import {
  TRANSFER_CHOICES_LEGEND,
  USE_USUAL_AGAIN,
  chooseReachError,
  monthOwnChanges,
  monthOwnHint,
  movesNothing,
  pauseChangeBody,
  pauseTexts,
  transferChangeBody,
  transferChoices,
  transferPreviewRequest,
  transferStartValue,
  transferValueKind,
  transferValueLabel,
} from "./transferMonth";
import type { TransferReach } from "./transferMonth";
import { DeleteButton, EditorFoot, PastMonthNotice, useEditorCall } from "./parts";

export interface TransferMonthEditorProps {
  item: MonthTransfer;
  rule: Transfer;
  month: string;
  past: boolean;
  accounts: readonly Account[];
  onSave: () => void;
  onWhole: () => void;
  onDelete: () => void;
  onClose: () => void;
}

export function TransferMonthEditor(props: TransferMonthEditorProps) {
  if (props.past) return <PastMonthNotice onClose={props.onClose} />;
  return <MonthForm {...props} />;
}

function MonthForm({
  item,
  rule,
  month,
  accounts,
  onSave,
  onWhole,
  onDelete,
  onClose,
}: TransferMonthEditorProps) {
  const client = useApi();
  const call = useEditorCall();
  const { busy, setError } = call;
  const kind = transferValueKind(item);
  const [valueText, setValueText] = useState(() => amountInputText(transferStartValue(item, rule)));
  const [reach, setReach] = useState<TransferReach | null>(null);
  useUnsavedChanges({ valueText, reach });
  // The whole transfer's form takes this panel's place, dropping what was typed here.
  const whole = useGuardedClose(onWhole);

  const value = parseAmount(valueText);
  // An amount the field cannot stand for is refused in it; nothing is previewed or saved with it.
  const typed = amountProblem(valueText);
  const own = monthOwnChanges(rule, month, kind);
  const ownHint = monthOwnHint(own, month);
  // What the stop-after total still allows this month, from the forecast's month.
  const allowance = allowanceAtStart(item, rule);
  const pause = pauseTexts(rule, month, kind, allowance);
  const choices = transferChoices(rule, kind, value, month, allowance);
  // A choice made before the value changed counts only while it can still be chosen: Save never
  // sends what the plan cannot store.
  const chosen = choices.some((choice) => choice.value === reach && choice.disabled !== true) ? reach : null;

  const body = useMemo(
    () =>
      chosen === null || typed !== null ? null : transferChangeBody(rule.id, month, kind, value, chosen),
    [chosen, typed, rule.id, month, kind, value],
  );
  const preview = usePreview(
    (sent: TransferChangeBody) => client.previewTransfer(transferPreviewRequest(sent)),
    body,
    PREVIEW_WAIT_MS,
  );
  // Sentences only for the change now in the form, never an older one's.
  const answer = previewFor(preview, body).answer;
  const sentenceBody = useMemo(
    (): TransferPreviewBody => ({
      frequency: "monthly",
      amount_mode: item.amount_mode,
      amount: value,
      from_account_id: item.from_account_id,
      to_account_id: item.to_account_id,
    }),
    [item, value],
  );
  const lines = useMemo(
    () => (answer === null || body === null ? [] : transferPreviewLines(answer, sentenceBody, accounts)),
    [answer, body, sentenceBody, accounts],
  );

  const run = (send: () => Promise<unknown>) => call.run(send, onSave);

  const save = (event?: FormEvent) => {
    event?.preventDefault();
    if (typed !== null) return;
    if (body === null) {
      setError(chooseReachError(choices));
      return;
    }
    void run(() => client.setTransferChange(body));
  };

  return (
    <form className="cf-editor" onSubmit={save} noValidate>
      {ownHint !== null && (
        <div className="cf-editor-own">
          <span>{ownHint}</span>
          <Button
            variant="secondary"
            size="sm"
            disabled={busy}
            onClick={() => void run(() => client.clearTransferMonth(rule.id, month))}
          >
            {USE_USUAL_AGAIN}
          </Button>
        </div>
      )}
      <Field label={transferValueLabel(item, accounts)} error={typed}>
        <NumberInput
          value={valueText}
          onChange={(text) => (setValueText(text), setError(null))}
          placeholder="0.00"
        />
      </Field>
      {/* The choices name the typed value, so a refused one offers none until it is mended. */}
      {typed === null && (
        <Field label={TRANSFER_CHOICES_LEGEND}>
          <ChoiceList
            name={`transfer-reach-${rule.id}`}
            options={choices}
            chosen={chosen}
            onChoose={(next) => (setReach(next), setError(null))}
          />
        </Field>
      )}
      <TransferPreviewPlace lines={lines} body={sentenceBody} accounts={accounts} />

      {/* While the typed amount moves nothing, the pause is the first choice itself. */}
      {own.pause === null && !(typed === null && movesNothing(kind, value)) && (
        <div className="cf-editor-pause">
          <p className="cf-editor-or">Or</p>
          <Button
            variant="secondary"
            disabled={busy}
            onClick={() => void run(() => client.setTransferChange(pauseChangeBody(rule.id, month)))}
          >
            {pause.action}
          </Button>
          <p className="choice-line">{pause.line}</p>
        </div>
      )}

      <EditorFoot
        error={call.error}
        aside={
          <DeleteButton busy={busy} onClick={onDelete}>
            Delete transfer…
          </DeleteButton>
        }
      >
        <Button variant="ghost" disabled={busy} onClick={whole}>
          Change the whole transfer…
        </Button>
        <CancelSaveButtons busy={busy} label="Save" onCancel={onClose} />
      </EditorFoot>
    </form>
  );
}
