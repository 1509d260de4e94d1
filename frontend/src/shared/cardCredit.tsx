// A card balance below zero is a credit the forecast can't show yet: the user is asked to enter 0.
import { formatMoney, parseAmount } from "../format";

export const CARD_BALANCE_HINT =
  'Enter the balance you owe. If your bank shows a minus sign or "CR" next to the balance, the bank owes you money: enter 0.';

// The credit shown by the most negative of the amounts (texts or numbers; no number counts as 0),
// rounded to cents; 0 when none is negative.
export function cardCredit(...amounts: unknown[]): number {
  const lowest = Math.min(0, ...amounts.map((a) => parseAmount(a)));
  return Math.round(-lowest * 100) / 100 || 0;
}

export function CardCreditNote({ credit }: { credit: number }) {
  if (!(credit > 0)) return null;
  return (
    <p className="form-warning card-credit-note" role="alert">
      {
        "Tallyroost can't show a credit on a card yet. Please enter 0. Your forecast will be a little cautious: it will not count the "
      }
      {formatMoney(credit)}
      {" the bank owes you."}
    </p>
  );
}
