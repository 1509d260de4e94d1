// @vitest-environment jsdom
// What is typed into a rate stays as typed, and a rate that is not a plain number is refused in its
// own field before anything is sent: "4,25" is never a rate of 425 %, nor "1e3" one of 13 %.
import { act, fireEvent, screen, within } from "@testing-library/react";
import type { ReactElement } from "react";
import { describe, expect, it, vi } from "vitest";
import type { Account } from "../api";
import { PERCENT_MINUS_REFUSAL, PERCENT_REFUSAL } from "../format";
import {
  CHECKING,
  answerNotYet,
  formsFor,
  pressSave,
  renderForm,
  textbox,
  typeInto,
  useFormClock,
} from "../testing/formCases";

const SAVINGS = {
  id: 2,
  name: "Savings",
  type: "savings",
  current_balance: 5000,
  interest_rate: 0.0425,
} as Account;
const BROKERAGE = { id: 3, name: "Brokerage", type: "investment", current_balance: 9000 } as Account;
const HELOC = { id: 4, name: "HELOC", type: "line_of_credit", current_balance: 0 } as Account;
const VISA = {
  id: 5,
  name: "Visa",
  type: "credit_card",
  current_balance: 800,
  cc_payment_type: "minimum",
  interest_rate: 0.2499,
} as Account;
const ACCOUNTS = [CHECKING, SAVINGS, BROKERAGE, HELOC, VISA];
const FORM = formsFor(ACCOUNTS);

useFormClock();

const fold = (name: RegExp) => {
  const toggle = screen.getByRole("button", { name });
  if (toggle.getAttribute("aria-expanded") !== "true") fireEvent.click(toggle);
};

interface Place {
  render: (onSave: () => Promise<unknown>) => ReactElement;
  // The commands the form sends itself; the others hand their body to `onSave`.
  sends?: string[];
  // What else the form needs before it would send.
  fill?: () => void;
  field: string;
  save: string;
  // The key that carries the rate in the body sent.
  key: string;
}

const PLACES: Array<[string, Place]> = [
  [
    "a savings account's interest rate",
    {
      render: (onSave) => FORM.account(SAVINGS, { onSave }),
      field: "Annual interest rate (%)",
      save: "Save account",
      key: "interest_rate",
    },
  ],
  [
    "an investment's growth rate",
    {
      render: (onSave) => FORM.account(BROKERAGE, { onSave }),
      field: "Expected annual growth rate (%)",
      save: "Save account",
      key: "interest_rate",
    },
  ],
  [
    "a line of credit's rate",
    {
      render: (onSave) => FORM.account(HELOC, { onSave }),
      field: "Annual interest rate (%)",
      save: "Save account",
      key: "interest_rate",
    },
  ],
  [
    "a card's APR",
    {
      render: (onSave) => FORM.account(VISA, { onSave }),
      field: "Annual interest rate / APR (%)",
      save: "Save account",
      key: "interest_rate",
    },
  ],
  [
    "a new card's APR",
    {
      render: (onSave) => FORM.account(null, { onSave }),
      fill: () => {
        fireEvent.change(screen.getByRole("combobox", { name: /^Type/ }), {
          target: { value: "credit_card" },
        });
        typeInto(textbox(/^Account name/), "Visa");
        fireEvent.click(screen.getByRole("radio", { name: /Minimum payment/ }));
      },
      field: "Interest rate / APR (%)",
      save: "Add card →",
      key: "interest_rate",
    },
  ],
  [
    "a bill's yearly increase",
    {
      render: (onSave) => FORM.bill({ onSave }),
      fill: () => {
        typeInto(textbox(/^Label/), "Rent");
        typeInto(textbox(/^Amount/), "1200");
        answerNotYet();
        fold(/yearly increase/);
      },
      field: "Yearly increase, estimate (%)",
      save: "Save bill",
      key: "escalation_rate",
    },
  ],
  [
    "an income stream's yearly raise",
    {
      render: (onSave) => FORM.incomeStream({ onSave }),
      fill: () => {
        typeInto(textbox(/^Label/), "Salary");
        typeInto(textbox(/^Amount/), "4000");
        answerNotYet();
      },
      field: "Yearly raise, estimate (%)",
      save: "Save stream",
      key: "escalation_rate",
    },
  ],
  [
    "a sandbox stream's yearly raise",
    {
      render: () => FORM.sandboxStream(),
      sends: ["createSandboxStream"],
      fill: () => {
        typeInto(textbox(/^Label/), "Pension");
        typeInto(textbox(/^Amount/), "900");
        fold(/yearly raise/);
      },
      field: "Annual COLA %",
      save: "Add stream",
      key: "escalation_rate",
    },
  ],
];

function show(place: Place) {
  const onSave = vi.fn(async () => null);
  const methods = Object.fromEntries((place.sends ?? []).map((name) => [name, vi.fn(async () => null)]));
  renderForm(place.render(onSave), methods, ACCOUNTS, { projection_end_year: 2060 });
  place.fill?.();
  return () => [...Object.values(methods), onSave].flatMap((m) => m.mock.calls);
}

const REFUSED: Array<[string, string]> = [
  ["4,25", PERCENT_REFUSAL],
  ["2,5", PERCENT_REFUSAL],
  ["1.234,56", PERCENT_REFUSAL],
  ["1.2.3", PERCENT_REFUSAL],
  ["1e3", PERCENT_REFUSAL],
  ["4.25 pct", PERCENT_REFUSAL],
  ["-2", PERCENT_MINUS_REFUSAL],
];
const REFUSALS = PLACES.flatMap(([place, p]) =>
  REFUSED.map(([typed, refusal]) => [place, JSON.stringify(typed), p, typed, refusal] as const),
);

describe("a rate typed into a form", () => {
  it.each(REFUSALS)("%s refuses %s in place and keeps it as typed", async (_, __, place, typed, refusal) => {
    const sent = show(place);
    typeInto(textbox(place.field), typed);
    expect(textbox(place.field).value).toBe(typed);
    // Said at once, before any Save.
    const field = textbox(place.field).closest(".field") as HTMLElement;
    expect(within(field).getByText(refusal)).toBeTruthy();
    await pressSave(place.save);
    expect(sent()).toEqual([]);
    expect(document.activeElement).toBe(textbox(place.field));
  });

  it.each(PLACES)("%s sends 4.25 as the fraction 0.0425", async (_, place) => {
    const sent = show(place);
    typeInto(textbox(place.field), " 4.25 ");
    await pressSave(place.save);
    expect(JSON.stringify(sent())).toContain(`"${place.key}":0.0425`);
  });
});

describe("an account's stored rate", () => {
  // Older versions stored a rate typed on an edit as it was typed: the forecast reads 4.25 as
  // 425 %, so the form shows 425, and saving it unchanged keeps it.
  it.each<[number, string, number]>([
    [0.0425, "4.25", 0.0425],
    [0.123456, "12.3456", 0.123456],
    [4.25, "425", 425],
  ])("%d shows as %j and is sent back as %d", async (stored, shown, sent) => {
    const onSave = vi.fn(async () => null);
    renderForm(FORM.account({ ...SAVINGS, interest_rate: stored }, { onSave }), {}, ACCOUNTS);
    expect(textbox("Annual interest rate (%)").value).toBe(shown);
    await act(async () => {
      await pressSave("Save account");
    });
    expect(onSave).toHaveBeenCalledWith(expect.objectContaining({ interest_rate: sent }));
  });
});
