// The card above the checklist that adds the month up for the accounts the user chose: where the
// month starts, what comes in and goes out, and where it is projected to close.
import { useState } from "react";
import type { KeyboardEvent, ReactNode } from "react";
import type { MonthTransfer, MonthView } from "../../api";
import { formatMoney, formatMonthLong, isZeroMoney, moneyFlowTone } from "../../format";
import { GearMenu, LongName, classNames, keyOf } from "../../kit";
import type { Account } from "../../shared/accounts";
import type { ProjectionMonths } from "../../api";
import { prefs } from "../../store";
import type { MonthRelation } from "./checklist";
import {
  chosenSummaryAccounts,
  closingTone,
  forecastFromText,
  monthSummary,
  signedMoney,
  summaryButtonText,
  summaryChoices,
  toggleSummaryAccount,
} from "./summary";
import type { SummaryTransfer } from "./summary";

export interface MonthSummaryCardProps {
  data: MonthView;
  accounts: readonly Account[];
  months: ProjectionMonths;
  month: string;
  // Today's month, where the forecast begins.
  current: string;
  relation: MonthRelation;
  // The account that the forecast takes for an item without one of its own.
  defaultAccountId: number | null;
  pinned: boolean;
  onPin: (pinned: boolean) => void;
  // What opens a transfer's editor for the month, or null while the transfer has none.
  transferEditor: (item: MonthTransfer) => (() => void) | null;
}

const money = (n: number) => signedMoney(n, formatMoney);

function Line({ label, amount, className }: { label: string; amount: ReactNode; className?: string }) {
  return (
    <div className={classNames("cf-summary-row", className)}>
      <span className="cf-summary-label">{label}</span>
      <span className="cf-summary-amount mono money">{amount}</span>
    </div>
  );
}

// A row of money coming in or going out, coloured by which way it moves: nothing in neither colour.
function FlowLine({ label, amount, direction }: { label: string; amount: number; direction: "in" | "out" }) {
  return <Line label={label} amount={money(amount)} className={moneyFlowTone(amount, direction)} />;
}

function transferAmount(t: SummaryTransfer): string {
  if (t.amountText === "skipped") return "Skipped";
  if (t.amountText === "amount") return formatMoney(t.item.amount ?? 0);
  return `${t.effect > 0 ? "+" : "−"}${formatMoney(Math.abs(t.effect))}`;
}

const TONES: Record<string, string> = { "+": "positive", "−": "negative", "⇄": "muted" };

function TransferLine({ t, open }: { t: SummaryTransfer; open: (() => void) | null }) {
  const text = `${t.mark} ${t.item.label ?? ""}`;
  const className = classNames("cf-summary-row", "cf-summary-transfer", TONES[t.mark]);
  if (open === null) {
    return (
      <div className={className}>
        <LongName className="cf-summary-label" text={text} lines={2} />
        <span className="cf-summary-amount mono money">{transferAmount(t)}</span>
      </div>
    );
  }
  const onKey = (event: KeyboardEvent) => {
    const key = keyOf(event);
    if (key === "Enter" || key === " ") {
      event.preventDefault();
      open();
    }
  };
  return (
    <div
      role="button"
      tabIndex={0}
      className={className}
      title="Change this month"
      onClick={open}
      onKeyDown={onKey}
    >
      <LongName className="cf-summary-label" text={text} lines={2} />
      <span className="cf-summary-amount mono money">
        {transferAmount(t)} <span aria-hidden="true">✎</span>
      </span>
    </div>
  );
}

export function MonthSummaryCard({
  data,
  accounts,
  months,
  month,
  current: today,
  relation,
  defaultAccountId,
  pinned,
  onPin,
  transferEditor,
}: MonthSummaryCardProps) {
  const [stored, setStored] = useState(() => prefs.cashflowSummaryAccounts.get());
  const chosen = chosenSummaryAccounts(stored, accounts);
  const s = monthSummary({ data, accounts, months, month, relation, chosen, defaultAccountId });
  const current = relation === "current";
  const interest = !isZeroMoney(s.interestEarned) || !isZeroMoney(s.interestCharged);

  const toggle = (id: string) => {
    const next = toggleSummaryAccount(chosen, id);
    prefs.cashflowSummaryAccounts.set(next);
    setStored(next);
  };

  return (
    <section
      className={classNames("cf-summary-card", current && pinned && "cf-summary-sticky")}
      aria-label="Month summary"
    >
      <div className="cf-summary-head">
        <h2 className="cf-summary-title">{current ? "Remaining this month" : formatMonthLong(month)}</h2>
        <GearMenu
          family="cf-summary-accounts"
          title="Choose the accounts to add up"
          label={<LongName text={summaryButtonText(chosen, accounts)} />}
        >
          {summaryChoices(accounts).map((a) => (
            <label key={a.id} className="cf-summary-choice">
              <input
                type="checkbox"
                checked={chosen.includes(String(a.id))}
                onChange={() => toggle(String(a.id))}
              />
              <LongName text={a.name} />
            </label>
          ))}
        </GearMenu>
        {current && (
          <button
            type="button"
            className={classNames("cf-summary-pin", pinned && "cf-summary-pin-on")}
            title={pinned ? "Unpin — let card scroll normally" : "Pin card — stays visible while you scroll"}
            aria-pressed={pinned}
            onClick={() => onPin(!pinned)}
          >
            {pinned ? "Pinned" : "Pin"}
          </button>
        )}
      </div>

      {s.start === null ? (
        <p className="cf-summary-note">{forecastFromText(today)}</p>
      ) : (
        <Line label="Starting balance" amount={money(s.start)} />
      )}
      <hr className="cf-summary-divider" />
      <FlowLine label="+ Regular income" amount={s.regularIncome} direction="in" />
      {!isZeroMoney(s.oneTimeIncome) && (
        <FlowLine label="+ One-time income" amount={s.oneTimeIncome} direction="in" />
      )}
      {!isZeroMoney(s.paymentsIn) && (
        <FlowLine label="+ Payments received" amount={s.paymentsIn} direction="in" />
      )}
      <hr className="cf-summary-divider" />
      <FlowLine label="− Regular bills" amount={s.regularBills} direction="out" />
      {!isZeroMoney(s.cardPayments) && (
        <FlowLine label="− Credit card payments" amount={s.cardPayments} direction="out" />
      )}
      {!isZeroMoney(s.oneTimeExpenses) && (
        <FlowLine label="− One-time expenses" amount={s.oneTimeExpenses} direction="out" />
      )}
      {(s.transfers.length > 0 || interest) && <hr className="cf-summary-divider" />}
      {s.transfers.map((t) => (
        <TransferLine key={t.item.id} t={t} open={transferEditor(t.item)} />
      ))}
      {!isZeroMoney(s.interestEarned) && (
        <FlowLine label="+ Interest earned" amount={s.interestEarned} direction="in" />
      )}
      {!isZeroMoney(s.interestCharged) && (
        <FlowLine label="− Interest charged" amount={s.interestCharged} direction="out" />
      )}
      {s.closing !== null && (
        <>
          <hr className="cf-summary-divider cf-summary-divider-thick" />
          <Line
            label="Projected closing"
            amount={money(s.closing)}
            className={classNames("cf-summary-closing", closingTone(s.closing))}
          />
        </>
      )}
    </section>
  );
}
