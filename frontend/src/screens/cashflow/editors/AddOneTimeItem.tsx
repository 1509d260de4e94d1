// Adds a one-time income or expense to the month shown.
import { useState } from "react";
import type { FormEvent } from "react";
import type { Api } from "../../../api";
import { useApi } from "../../../api/context";
import { amountInputText } from "../../../format";
import {
  Button,
  Field,
  NumberInput,
  SelectInput,
  TextInput,
  useGuardedClose,
  useUnsavedChanges,
} from "../../../kit";
import type { Account } from "../../../shared/accounts";
import { defaultAccountLabel } from "../../../shared/transfers";
import { useAmountCheck } from "../../../shared/typedValues";
import { useApp } from "../../../store";
import {
  accountFieldLabel,
  addDisabled,
  addEventText,
  addHint,
  labelPlaceholder,
  oneTimeCreateCall,
} from "./oneTime";
import type { OneTimeCreateCall, OneTimeType } from "./oneTime";
import { EditorFoot, useEditorCall } from "./parts";

export interface AddOneTimeItemProps {
  type: OneTimeType;
  month: string;
  accounts: readonly Account[];
  initialLabel?: string;
  initialAccountId?: number | null;
  initialAmount?: number | null;
  onSave: () => void;
  onClose: () => void;
}

function sendCreate(client: Api, call: OneTimeCreateCall): Promise<unknown> {
  return call.command === "create_one_time_income"
    ? client.createOneTimeIncome(call.body)
    : client.createOneTimeExpense(call.body);
}

export function AddOneTimeItem({
  type,
  month,
  accounts,
  initialLabel = "",
  initialAccountId = null,
  initialAmount = null,
  onSave,
  onClose,
}: AddOneTimeItemProps) {
  const client = useApi();
  const { settings } = useApp();
  const call = useEditorCall();
  const [label, setLabel] = useState(initialLabel);
  const [amountText, setAmountText] = useState(() => amountInputText(initialAmount));
  const [accountId, setAccountId] = useState(initialAccountId === null ? "" : String(initialAccountId));
  useUnsavedChanges({ label, amountText, accountId });
  const cancel = useGuardedClose(onClose);
  const hint = addHint(type, month);

  const edit = (apply: () => void) => {
    apply();
    call.setError(null);
  };

  const amount = useAmountCheck(amountText);

  const save = (event?: FormEvent) => {
    event?.preventDefault();
    if (addDisabled(call.busy, label, amountText)) return;
    if (amount.refuses(event?.currentTarget)) return;
    const create = oneTimeCreateCall(type, { label, amountText, month, accountId });
    void call.run(() => sendCreate(client, create), onSave);
  };

  return (
    <form className="cf-editor" onSubmit={save} noValidate>
      <p className="cf-editor-hint">
        {hint.before}
        <strong>{hint.month}</strong>
        {hint.after}
      </p>
      <Field label="Label" required>
        <TextInput
          value={label}
          onChange={(text) => edit(() => setLabel(text))}
          placeholder={labelPlaceholder(type)}
        />
      </Field>
      <Field label="Amount" required error={amount.shown}>
        <NumberInput
          value={amountText}
          onChange={(text) => edit(() => setAmountText(text))}
          placeholder="0.00"
        />
      </Field>
      <Field label={accountFieldLabel(type)}>
        <SelectInput
          value={accountId}
          onChange={(value) => edit(() => setAccountId(value))}
          placeholder={defaultAccountLabel(accounts, settings)}
          options={accounts.map((a) => ({ value: String(a.id), label: String(a.name) }))}
        />
      </Field>

      <EditorFoot error={call.error}>
        <Button variant="ghost" onClick={cancel}>
          Cancel
        </Button>
        <Button type="submit" disabled={addDisabled(call.busy, label, amountText)}>
          {addEventText(call.busy)}
        </Button>
      </EditorFoot>
    </form>
  );
}
