// The short setup of a new credit card: what is needed, how it is paid, its balance and who pays.
import { useLayoutEffect, useRef, useState } from "react";
import type { Account } from "../../api";
import { Field, NumberInput, RadioButtons, showInView } from "../../kit";
import type { ChoiceWay } from "../../kit";
import { CARD_BALANCE_HINT, CardCreditNote, cardCredit } from "../../shared/cardCredit";
import { payerOptions } from "./form";
import type { AccountFormState, CardPaymentStyle } from "./form";
import { PAY_FROM_HINT, PayerField } from "./PayerField";

export interface CardSetupWizardProps {
  state: AccountFormState;
  setField: <K extends keyof AccountFormState>(key: K, value: AccountFormState[K]) => void;
  style: CardPaymentStyle | "";
  onStyle: (style: CardPaymentStyle) => void;
  accounts: readonly Account[];
  // The refusals of the typed balance and rate, shown under them.
  balanceError?: string | null;
  rateError?: string | null;
}

const STYLE_TILES: ReadonlyArray<{ value: CardPaymentStyle; icon: string; title: string; text: string }> = [
  {
    value: "full",
    icon: "✓",
    title: "Pay it off each month",
    text: "Full balance autopay — no interest charges",
  },
  { value: "fixed", icon: "📅", title: "Fixed monthly payment", text: "Pay a set amount each month" },
  {
    value: "minimum",
    icon: "▽",
    title: "Minimum payment",
    text: "Tallyroost works out the minimum each month",
  },
];

// Each tile: its icon, title and line.
const TILE_OPTIONS = STYLE_TILES.map((tile) => ({
  value: tile.value,
  label: (
    <>
      <span className="cc-wizard-tile-icon" aria-hidden="true">
        {tile.icon}
      </span>
      <span className="cc-wizard-tile-title">{tile.title}</span>
      <span className="cc-wizard-tile-text">{tile.text}</span>
    </>
  ),
}));

export function CardSetupWizard({
  state,
  setField,
  style,
  onStyle,
  accounts,
  balanceError,
  rateError,
}: CardSetupWizardProps) {
  const payers = payerOptions(accounts, null);
  // A chosen style brings in its fields below the tiles, out of sight in a short window: they are
  // scrolled into view, so that nothing is saved that the user has not seen, and a choice made by
  // keyboard gives the first of them the focus.
  const root = useRef<HTMLDivElement>(null);
  // An arrow moving through the tiles keeps the keyboard there: the tiles stay in view with as much
  // of the fields as fits below them.
  const [chosen, setChosen] = useState<{ way: ChoiceWay } | null>(null);
  useLayoutEffect(() => {
    const wizard = root.current;
    const tiles = wizard?.querySelector<HTMLElement>(".cc-wizard-tiles");
    const first = wizard?.querySelector<HTMLElement>(".cc-wizard-tiles ~ .field");
    const last = wizard?.lastElementChild;
    if (chosen === null || !tiles || !first || !(last instanceof HTMLElement)) return;
    showInView(chosen.way === "arrow" ? tiles : first, last);
    if (chosen.way === "key")
      first.querySelector<HTMLElement>("input, select")?.focus({ preventScroll: true });
  }, [chosen]);

  return (
    <div className="cc-wizard" ref={root}>
      <div className="cc-wizard-note">
        <p className="cc-wizard-note-title">A quick note before you start</p>
        <p>
          Credit cards in Tallyroost are tracked as <strong>accounts</strong> — we watch the balance go up and
          down as you spend and pay, so your forecast always reflects what you actually owe.
        </p>
        <p>You'll need one thing:</p>
        <ul>
          <li>
            <strong>Your current balance</strong> — open your card's app and read the number. An estimate is
            completely fine.
          </li>
        </ul>
        <p>
          Not sure of the exact numbers? Guess. You can update your balance any time and the forecast adjusts
          automatically. A rough forecast today is better than a perfect one never.
        </p>
      </div>

      <RadioButtons
        aria-label="How do you pay this card?"
        className="cc-wizard-tiles"
        buttonClassName="cc-wizard-tile"
        activeClassName="cc-wizard-tile-on"
        options={TILE_OPTIONS}
        value={style === "" ? null : style}
        onChoose={(value, way) => {
          onStyle(value);
          setChosen({ way });
        }}
      />

      <Field label="Current balance" hint={CARD_BALANCE_HINT} error={balanceError}>
        <NumberInput
          value={state.balance}
          onChange={(text) => setField("balance", text)}
          placeholder="0.00"
        />
      </Field>
      <CardCreditNote credit={cardCredit(state.balance)} />

      {style === "full" &&
        (payers.length > 0 ? (
          <PayerField
            label="Autopay from"
            hint="Which account pays this card each month"
            value={state.payFrom}
            onChange={(text) => setField("payFrom", text)}
            options={payers}
          />
        ) : (
          <p className="cc-wizard-missing">
            No checking account found — add one first, then come back to finish setup.
          </p>
        ))}
      {(style === "fixed" || style === "minimum") && (
        <>
          <Field
            label="Interest rate / APR (%)"
            hint="e.g. 24.99 for 24.99% APR — used to project your balance declining over time"
            error={rateError}
          >
            <NumberInput
              kind="percent"
              value={state.rate}
              onChange={(text) => setField("rate", text)}
              placeholder="0.00"
            />
          </Field>
          {payers.length > 0 && (
            <PayerField
              label="Pay from"
              hint={PAY_FROM_HINT}
              value={state.payFrom}
              onChange={(text) => setField("payFrom", text)}
              options={payers}
            />
          )}
        </>
      )}
    </div>
  );
}
