// The forms of a sandbox's own income streams and expenses. Both hold the same fields (a label, an
// amount, a pay schedule, months, an account and one folded extra) and send them the same way.
import { useState } from "react";
import type { FormEvent, ReactNode } from "react";
import type { Account, Bill, IncomeStream, Sandbox } from "../../api";
import { useApi } from "../../api/context";
import { endMonthProblem } from "../../format";
import type { DateFault } from "../../format";
import {
  CancelSaveButtons,
  Field,
  FormError,
  MissingNote,
  MonthPicker,
  MoreOptions,
  NumberInput,
  SelectInput,
  TextInput,
  showFieldError,
  useMissingGuard,
  useUnsavedChanges,
} from "../../kit";
import {
  DEPOSIT_ACCOUNT_HINT,
  INCOME_END_MONTH_HINT,
  PayScheduleFields,
  payDateMissingText,
} from "../../shared/pay-schedule";
import { defaultAccountOf } from "../../shared/transfers";
import { labelProblem, useAmountChecks } from "../../shared/typedValues";
import { useFormSave } from "../../shared/useFormSave";
import { useApp } from "../../store";
import { billBody, initialBillState, initialStreamState, itemAccounts, streamBody } from "./itemForms";
import type { ItemFormState } from "./itemForms";

interface ItemFormProps<T> {
  item: T | null;
  sandbox: Sandbox;
  accounts: readonly Account[];
  onSaved: () => void;
  onClose: () => void;
}

interface Wording {
  kind: "income" | "bill";
  labelPlaceholder: string;
  amountHint?: string;
  accountLabel: string;
  accountHint?: ReactNode;
  endHint: string;
  extraFold: string;
  // The folded extra is a percent (a stream's yearly raise), checked as one.
  extraIsPercent?: boolean;
  addText: string;
}

interface ItemFormBodyProps {
  initial: ItemFormState;
  isNew: boolean;
  savedDate: string | null;
  accounts: readonly Account[];
  wording: Wording;
  renderExtra: (value: string, onChange: (value: string) => void, error: string | null) => ReactNode;
  send: (state: ItemFormState, defaultAccountId: number | null) => Promise<unknown>;
  onSaved: () => void;
  onClose: () => void;
}

function ItemFormBody({
  initial,
  isNew,
  savedDate,
  accounts,
  wording,
  renderExtra,
  send,
  onSaved,
  onClose,
}: ItemFormBodyProps) {
  const { settings } = useApp();
  const [state, setState] = useState(initial);
  const [dateFault, setDateFault] = useState<DateFault | null>(null);
  // A date typed only in part is something typed too.
  useUnsavedChanges([state, dateFault]);
  const { saving, error, setError, save } = useFormSave();
  const offered = itemAccounts(accounts);
  const fallback = defaultAccountOf(offered, settings);
  const missing = payDateMissingText(state.frequency, state.pay_anchor_date, wording.kind, dateFault);
  const guard = useMissingGuard(missing);
  const change = (patch: Partial<ItemFormState>) => setState((before) => ({ ...before, ...patch }));
  const typed = useAmountChecks([
    { text: state.amount },
    ...(wording.extraIsPercent ? [{ text: state.extra, percent: {} }] : []),
  ]);
  const [amountError, extraError = null] = typed.shown;
  const endError = endMonthProblem(state.start_month, state.end_month);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (saving) return;
    const label = labelProblem(state.label);
    // A refusal the user has since mended must not stay marked on its field.
    setError(label);
    if (label !== null) return;
    if (typed.refuses(event.currentTarget)) return;
    if (endError !== null) return showFieldError(event.currentTarget);
    if (guard.blocked()) return;
    if (!(await save(() => send(state, fallback?.id ?? null)))) return;
    onSaved();
  };

  return (
    <form ref={guard.rootRef} className="harvest-item-form" onSubmit={submit} noValidate>
      <Field label="Label" required>
        <TextInput
          value={state.label}
          onChange={(label) => change({ label })}
          placeholder={wording.labelPlaceholder}
        />
      </Field>
      <Field label="Amount" required hint={wording.amountHint} error={amountError}>
        <NumberInput value={state.amount} onChange={(amount) => change({ amount })} placeholder="0.00" />
      </Field>
      <PayScheduleFields
        kind={wording.kind}
        frequency={state.frequency}
        date={state.pay_anchor_date}
        savedDate={savedDate}
        onFrequency={(frequency) => change({ frequency })}
        onDate={(pay_anchor_date) => change({ pay_anchor_date })}
        onDateFault={setDateFault}
        missing={guard.showMissing ? missing : null}
      />
      <Field label="Start month" required>
        <MonthPicker value={state.start_month} onChange={(start_month) => change({ start_month })} />
      </Field>
      <Field label={wording.accountLabel} required hint={wording.accountHint}>
        <SelectInput
          value={state.account_id || (fallback === null ? "" : String(fallback.id))}
          onChange={(account_id) => change({ account_id })}
          options={offered.map((account) => ({
            value: String(account.id),
            label: String(account.name ?? ""),
          }))}
        />
      </Field>
      <Field label="End month (optional)" hint={wording.endHint} error={endError}>
        <MonthPicker value={state.end_month} onChange={(end_month) => change({ end_month })} />
      </Field>
      <MoreOptions label={wording.extraFold} defaultOpen={initial.extra !== ""} reveal={extraError !== null}>
        {renderExtra(state.extra, (extra) => change({ extra }), extraError)}
      </MoreOptions>
      <FormError error={error} />
      <div className="harvest-form-actions">
        <MissingNote missing={missing} shown={guard.showMissing} />
        <CancelSaveButtons
          busy={saving}
          label={isNew ? wording.addText : "Save changes"}
          onCancel={onClose}
        />
      </div>
    </form>
  );
}

const STREAM_WORDING: Wording = {
  kind: "income",
  labelPlaceholder: "Pension, Social Security…",
  amountHint: "Per-payment amount — twice-a-month and weekly totals are calculated automatically",
  accountLabel: "Deposit account",
  accountHint: DEPOSIT_ACCOUNT_HINT,
  endHint: INCOME_END_MONTH_HINT,
  extraFold: "yearly raise (COLA)",
  extraIsPercent: true,
  addText: "Add stream",
};

const BILL_WORDING: Wording = {
  kind: "bill",
  labelPlaceholder: "Medicare premium, HOA…",
  accountLabel: "Pay from account",
  endHint: "Leave empty if this expense never ends.",
  extraFold: "category",
  addText: "Add expense",
};

export function SandboxStreamForm({
  item,
  sandbox,
  accounts,
  onSaved,
  onClose,
}: ItemFormProps<IncomeStream>) {
  const client = useApi();
  return (
    <ItemFormBody
      initial={initialStreamState(item)}
      isNew={item === null}
      savedDate={item?.pay_anchor_date ?? null}
      accounts={accounts}
      wording={STREAM_WORDING}
      renderExtra={(value, onChange, error) => (
        <Field label="Annual COLA %" hint="e.g. 1.8 for 1.8% per year" error={error}>
          <NumberInput kind="percent" value={value} onChange={onChange} placeholder="0" />
        </Field>
      )}
      send={(state, defaultId) => {
        const body = streamBody(state, defaultId);
        return item === null
          ? client.createSandboxStream(sandbox.id, body)
          : client.updateSandboxStream(sandbox.id, item.id, body);
      }}
      onSaved={onSaved}
      onClose={onClose}
    />
  );
}

export function SandboxBillForm({ item, sandbox, accounts, onSaved, onClose }: ItemFormProps<Bill>) {
  const client = useApi();
  return (
    <ItemFormBody
      initial={initialBillState(item)}
      isNew={item === null}
      savedDate={item?.pay_anchor_date ?? null}
      accounts={accounts}
      wording={BILL_WORDING}
      renderExtra={(value, onChange) => (
        <Field label="Category">
          <TextInput value={value} onChange={onChange} placeholder="Optional" />
        </Field>
      )}
      send={(state, defaultId) => {
        const body = billBody(state, defaultId);
        return item === null
          ? client.createSandboxBill(sandbox.id, body)
          : client.updateSandboxBill(sandbox.id, item.id, body);
      }}
      onSaved={onSaved}
      onClose={onClose}
    />
  );
}
