// Adds or changes a whole transfer; opened from the Transfers and the Cash Flow screens. While the
// user types, it shows what the transfer would do (from `preview_transfer`).
import { useId, useMemo, useRef, useState } from "react";
import type { FormEvent, ReactNode } from "react";
import { useApi } from "../../api/context";
import { errorMessage } from "../../api/errors";
import { previewFor, usePreview } from "../../api";
import type { TransferBody, TransferPreviewRequest } from "../../api";
import { currentMonthStart } from "../../format";
import {
  Button,
  CancelSaveButtons,
  Field,
  FormError,
  MonthPicker,
  MoreOptions,
  NumberInput,
  RadioOption,
  SelectInput,
  TextArea,
  TextInput,
  useMounted,
  useUnsavedChanges,
} from "../../kit";
import { useForecastMonths } from "../forecastMonths";
import { useAmountChecks } from "../typedValues";
import { TransferPreviewPlace } from "./notes";
import type { NoteLine } from "./notes";
import { accountNameOf } from "./accounts";
import type { Account, Transfer } from "./accounts";
import {
  TRANSFER_AMOUNT_RULE,
  fromAccountName,
  initialTransferForm,
  movesSetAmount,
  transferAccountChoices,
  transferAmountTexts,
  transferFormProblem,
  transferRequestBody,
  transferMonthNote,
  transferSaveBody,
  withFrequency,
} from "./form";
import type { StopMode, TransferFormState } from "./form";
import { transferPreviewLines } from "./sentences";
import { LastingChangeChoice } from "../lasting";
import { editSave, lastingOverrides, transferDoes, withLastingChoices } from "./lasting";
import type { LastingChoices } from "./lasting";

export const PREVIEW_WAIT_MS = 400;

// An amount typed inside one of the form's choices, with its refusal right under it.
function ChoiceAmount({
  label,
  value,
  onChange,
  error,
  children,
}: {
  label: string;
  value: string;
  onChange: (text: string) => void;
  error: string | null;
  children?: ReactNode;
}) {
  const errorId = useId();
  return (
    <div className="choice-body field-row">
      <NumberInput
        value={value}
        onChange={onChange}
        placeholder="0.00"
        aria-label={label}
        aria-invalid={error !== null}
        aria-describedby={error === null ? undefined : errorId}
      />
      {error !== null && (
        <p className="field-error" id={errorId} role="alert">
          {error}
        </p>
      )}
      {children}
    </div>
  );
}

export interface TransferFormProps {
  initial?: Transfer | null;
  month?: string | null;
  accounts: readonly Account[];
  onSaved: (transfer: unknown) => void;
  onCancel: () => void;
  onDelete?: () => void;
}

export function TransferForm({
  initial = null,
  month,
  accounts,
  onSaved,
  onCancel,
  onDelete,
}: TransferFormProps) {
  const client = useApi();
  const changing = initial !== null;
  const [state, setState] = useState<TransferFormState>(() => initialTransferForm(initial, month));
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const previewRoom = useRef<HTMLDivElement>(null);
  const mounted = useMounted();
  // Read when an answer arrives; a caller's new list must not restart the wait.
  const accountsRef = useRef(accounts);
  accountsRef.current = accounts;

  // A saved transfer's edited amount or keep that a lasting change overrides waits for the
  // user's choice: replace that change or keep it.
  const [lastingChoices, setLastingChoices] = useState<LastingChoices>({});
  useUnsavedChanges({ state, lastingChoices });
  const overrides = useMemo(() => lastingOverrides(initial, state, currentMonthStart()), [initial, state]);
  const body = useMemo(
    () => withLastingChoices(transferRequestBody(state), initial, overrides, lastingChoices),
    [state, initial, overrides, lastingChoices],
  );
  const problem = transferFormProblem(state, accounts);
  // Each typed amount is refused under its own field as it is typed.
  const texts = transferAmountTexts(state);
  const amounts = useAmountChecks(
    [texts.amount, texts.keep, texts.total, texts.moved].map((text) => ({
      text,
      rule: TRANSFER_AMOUNT_RULE,
    })),
  );
  const [amountError = null, keepError = null, totalError = null, movedError = null] = amounts.shown;
  // A new transfer is dated where the forecast counts it; a stored one elsewhere keeps its month,
  // says so, and previews nothing, since no month of the forecast would show it.
  const months = useForecastMonths();
  const monthNote = transferMonthNote(state, months);

  const change = (patch: Partial<TransferFormState>) => {
    setState((previous) => ({ ...previous, ...patch }));
    setError(null);
  };

  // The preview waits until the user has stopped typing; an answer to an older body is dropped.
  const transferId = initial?.id;
  const previewed = problem === null && monthNote === null ? body : null;
  const preview = usePreview(
    (sent: TransferBody) => {
      const request: TransferPreviewRequest =
        transferId !== undefined ? { update: { id: transferId, ...sent } } : { create: sent };
      return client.previewTransfer(request);
    },
    previewed,
    PREVIEW_WAIT_MS,
  );
  // Only the answer for what the fields hold: while the next one is on its way the lines' place
  // stands empty rather than showing the figures of an amount no longer typed.
  const answer = previewFor(preview, previewed).answer;
  const lines: NoteLine[] = useMemo(
    () =>
      answer !== null && previewed !== null
        ? transferPreviewLines(answer, previewed, accountsRef.current)
        : [],
    [answer, previewed],
  );

  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (busy) return;
    if (amounts.refuses(event?.currentTarget)) return;
    if (problem !== null) {
      setError(problem);
      return;
    }
    const edit = changing ? editSave(initial, state, overrides, lastingChoices) : null;
    if (edit?.kind === "problem") {
      setError(edit.problem);
      return;
    }
    // Keeping a change may leave nothing to save: closing then reports no change.
    if (edit?.kind === "unchanged") {
      onCancel();
      return;
    }
    setBusy(true);
    try {
      const saved =
        edit?.kind === "update"
          ? await client.updateTransfer(edit.id, edit.body)
          : await client.createTransfer(transferSaveBody(state, false));
      onSaved(saved);
    } catch (e) {
      if (mounted.current) setError(errorMessage(e));
    } finally {
      if (mounted.current) setBusy(false);
    }
  };

  const monthly = state.frequency === "monthly";
  const fixed = movesSetAmount(state);
  const fromName = fromAccountName(state, accounts);
  const toName = state.to_account_id === "" ? null : accountNameOf(accounts, state.to_account_id);
  const moreLabel = monthly && fixed ? "keep at least, notes" : "notes";
  // A keep amount typed under "Everything above" stays the floor of a set amount: shown, never hidden.
  const keepShown = monthly && fixed && state.keep_at_least.trim() !== "";
  const moreOpen = state.notes.trim() !== "" || keepShown;
  const setStop = (stop_mode: StopMode) => change({ stop_mode });

  return (
    <form className="transfer-form" onSubmit={submit} noValidate>
      <Field label="How often">
        <div className="transfer-how-often" role="group" aria-label="How often">
          <Button
            variant={monthly ? "secondary" : "primary"}
            size="sm"
            pressed={!monthly}
            onClick={() => change(withFrequency(state, "once", accounts))}
          >
            Once
          </Button>
          <Button
            variant={monthly ? "primary" : "secondary"}
            size="sm"
            pressed={monthly}
            onClick={() => change(withFrequency(state, "monthly", accounts))}
          >
            Every month
          </Button>
        </div>
      </Field>

      <div className="transfer-accounts">
        <Field label="From">
          <SelectInput
            value={state.from_account_id}
            onChange={(from_account_id) => change({ from_account_id })}
            options={transferAccountChoices(accounts, state.frequency, state.to_account_id)}
            placeholder="Select account…"
          />
        </Field>
        <Field label="To">
          <SelectInput
            value={state.to_account_id}
            onChange={(to_account_id) => change({ to_account_id })}
            options={transferAccountChoices(accounts, state.frequency, state.from_account_id)}
            placeholder="Select account…"
          />
        </Field>
      </div>

      {!monthly && (
        <div className="transfer-once-row">
          <Field label="Amount" error={amountError}>
            <NumberInput value={state.amount} onChange={(amount) => change({ amount })} placeholder="0.00" />
          </Field>
          <Field label="Month">
            <MonthPicker
              value={state.start_month}
              onChange={(start_month) => change({ start_month })}
              min={months.min}
              max={months.max}
            />
          </Field>
          {monthNote !== null && <p className="field-hint transfer-month-note">{monthNote}</p>}
        </div>
      )}

      {monthly && (
        <>
          <Field label="How much">
            <div className="choice-group" role="radiogroup" aria-label="How much">
              <RadioOption
                name="transfer-amount-mode"
                value="fixed"
                chosen={state.amount_mode}
                onChoose={(amount_mode) => change({ amount_mode })}
                label="A set amount"
              />
              {state.amount_mode === "fixed" && (
                <ChoiceAmount
                  label="Amount to move"
                  value={state.amount}
                  onChange={(amount) => change({ amount })}
                  error={amountError}
                />
              )}
              <RadioOption
                name="transfer-amount-mode"
                value="above"
                chosen={state.amount_mode}
                onChoose={(amount_mode) => change({ amount_mode })}
                label="Everything above"
              />
              {state.amount_mode === "above" && (
                <ChoiceAmount
                  label="Amount that stays"
                  value={state.keep_at_least}
                  onChange={(keep_at_least) => change({ keep_at_least })}
                  error={keepError}
                >
                  <p className="choice-line">This amount stays in {fromName}. Everything above it moves.</p>
                </ChoiceAmount>
              )}
            </div>
          </Field>
          {overrides.map((override) => (
            <LastingChangeChoice
              key={override.kind}
              override={override}
              name="transfer"
              does={transferDoes(override.kind, fromName)}
              chosen={lastingChoices[override.kind]}
              onChoose={(choice) => {
                setLastingChoices((previous) => ({ ...previous, [override.kind]: choice }));
                setError(null);
              }}
            />
          ))}
          <Field label="Starting" hint={monthNote ?? undefined}>
            <MonthPicker
              value={state.start_month}
              onChange={(start_month) => change({ start_month })}
              min={months.min}
              max={months.max}
            />
          </Field>
          <Field label="When should this stop?">
            <div className="choice-group" role="radiogroup" aria-label="When should this stop?">
              <RadioOption
                name="transfer-stop"
                value="never"
                chosen={state.stop_mode}
                onChoose={setStop}
                label="Keep going until you change it"
              />
              <RadioOption
                name="transfer-stop"
                value="month"
                chosen={state.stop_mode}
                onChoose={setStop}
                label="Until a month you choose"
              />
              {state.stop_mode === "month" && (
                <div className="choice-body">
                  <MonthPicker value={state.end_month} onChange={(end_month) => change({ end_month })} />
                  <p className="choice-line">The last transfer is in this month.</p>
                </div>
              )}
              <RadioOption
                name="transfer-stop"
                value="total"
                chosen={state.stop_mode}
                onChoose={setStop}
                label="After sending a total of"
              />
              {state.stop_mode === "total" && (
                <ChoiceAmount
                  label="Total to send"
                  value={state.stop_after_total}
                  onChange={(stop_after_total) => change({ stop_after_total })}
                  error={totalError}
                >
                  <p className="choice-line">
                    All the months added up. Only what this transfer sends counts.
                  </p>
                </ChoiceAmount>
              )}
            </div>
          </Field>
          {changing && state.stop_mode === "total" && state.stop_after_total.trim() !== "" && (
            <Field
              label="Moved so far"
              hint="Tallyroost adds what you tick each month. If the real total is different, type it here."
              error={movedError}
            >
              <NumberInput value={state.moved_so_far} onChange={(moved_so_far) => change({ moved_so_far })} />
            </Field>
          )}
        </>
      )}

      <Field label="Name" hint={state.label === "" ? "Filled in for you if you leave it empty." : undefined}>
        <TextInput
          value={state.label}
          onChange={(label) => change({ label })}
          placeholder={toName === null ? "To …" : `To ${toName}`}
        />
      </Field>

      <MoreOptions label={moreLabel} defaultOpen={moreOpen} reveal={keepShown}>
        {monthly && fixed && (
          <Field
            label="Keep at least"
            hint="Leave empty: Tallyroost moves only money that is there."
            error={keepError}
          >
            <NumberInput
              value={state.keep_at_least}
              onChange={(keep_at_least) => change({ keep_at_least })}
              placeholder="0.00"
            />
          </Field>
        )}
        <Field label="Notes">
          <TextArea
            className="transfer-notes"
            aria-label="Notes"
            rows={3}
            value={state.notes}
            onChange={(notes) => change({ notes })}
          />
        </Field>
      </MoreOptions>

      {/* The room kept for the preview's lines it does not fill, in the flow: never over a field. */}
      <div ref={previewRoom} className="kept-place-before" aria-hidden="true" />
      {/* What the transfer would do stays in sight with the buttons while the fields scroll. */}
      <div className="transfer-form-foot sticky-actions">
        <TransferPreviewPlace lines={lines} body={body} accounts={accounts} roomBefore={previewRoom} />
        <FormError error={error} />

        <div className="transfer-form-actions">
          {changing && onDelete && (
            <Button variant="danger" onClick={onDelete} className="transfer-delete">
              Delete transfer…
            </Button>
          )}
          <CancelSaveButtons busy={busy} label={changing ? "Save" : "Add transfer"} onCancel={onCancel} />
        </div>
      </div>
    </form>
  );
}
