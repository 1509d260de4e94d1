// The choice of the account that pays a card or a credit line: checking and savings accounts.
import { Field, SelectInput } from "../../kit";
import type { SelectOption } from "../../kit";

// Where leaving the choice empty lets the default account pay.
export const PAY_FROM_HINT =
  "Which account this payment comes out of — leave blank to use your default account";

export interface PayerFieldProps {
  label: string;
  hint: string;
  value: string;
  onChange: (id: string) => void;
  options: readonly SelectOption[];
}

export function PayerField({ label, hint, value, onChange, options }: PayerFieldProps) {
  return (
    <Field label={label} hint={hint}>
      <SelectInput value={value} onChange={onChange} options={options} placeholder="Select account…" />
    </Field>
  );
}
