// A card or credit line balance below zero is a credit the forecast can't show yet: the user is
// asked to enter 0.
import { formatMoney, parseAmount } from "../format";

export const CARD_BALANCE_HINT =
  'Enter the balance you owe. If your bank shows a minus sign or "CR" next to the balance, the bank owes you money: enter 0.';

// The credit shown by the most negative of the amounts (texts or numbers; no number counts as 0),
// rounded to cents; 0 when none is negative.
export function cardCredit(...amounts: unknown[]): number {
  const lowest = Math.min(0, ...amounts.map((a) => parseAmount(a)));
  return Math.round(-lowest * 100) / 100 || 0;
}

// Cards and credit lines keep the amount owed: a balance typed below zero there is a credit, which
// is refused with the note below; any other account may be below zero.
export function owedCredit(type: string, ...amounts: unknown[]): number {
  return type === "credit_card" || type === "line_of_credit" ? cardCredit(...amounts) : 0;
}

// `type` is the account's type: a line of credit is named as one.
export function CardCreditNote({ credit, type = "credit_card" }: { credit: number; type?: string }) {
  if (!(credit > 0)) return null;
  const what = type === "line_of_credit" ? "a line of credit" : "a card";
  return (
    <p className="form-warning card-credit-note" role="alert">
      {`Tallyroost can't show a credit on ${what} yet. Please enter 0. Your forecast will be a little cautious: it will not count the `}
      {formatMoney(credit)}
      {" the bank owes you."}
    </p>
  );
}
