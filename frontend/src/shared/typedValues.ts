// The checks every form makes on what was typed before it sends anything: a name that is not
// blank, an amount that says one amount of dollars and cents, and a percent that is a plain
// number.
import { useState } from "react";
import { flushSync } from "react-dom";
import { LABEL_MISSING } from "../api/errors";
import { AMOUNT_MISSING, AMOUNT_ZERO_REFUSAL, amountProblem, percentProblem } from "../format";
import type { AmountRule, PercentRule } from "../format";
import { showFieldError } from "../kit";

// A name of spaces only would list the item as a nameless row.
export function labelProblem(label: string | null | undefined): string | null {
  return (label ?? "").trim() === "" ? LABEL_MISSING : null;
}

export interface AmountCheck {
  // The sentence the amount field shows: a typing fault at once, a missing amount or one of $0 only
  // once a save was tried, so a new form does not open in red nor "0.50" flash red at its "0".
  shown: string | null;
  // Answers true when the amount keeps the form from sending; the refused field then comes into
  // view with the focus in it. `root` is the form (or any element around the field).
  refuses: (root: EventTarget | Element | null | undefined) => boolean;
}

export interface AmountField {
  text: string | null | undefined;
  rule?: AmountRule;
  // A rate in percent, checked by the percent rule instead (an empty one means none).
  percent?: PercentRule;
}

function fieldProblem(field: AmountField): string | null {
  return field.percent ? percentProblem(field.text, field.percent) : amountProblem(field.text, field.rule);
}

// Several amounts checked as one: `shown` holds each field's sentence in the order given, and
// `refuses` answers true when any of them keeps the form from sending.
export interface AmountChecks {
  shown: Array<string | null>;
  // Every amount means what it says, so a figure worked out from them may be shown.
  sound: boolean;
  refuses: (root: EventTarget | Element | null | undefined) => boolean;
}

// What a field may hold while it is still being typed.
const UNFINISHED = new Set([AMOUNT_MISSING, AMOUNT_ZERO_REFUSAL]);

export function useAmountChecks(fields: readonly AmountField[]): AmountChecks {
  const [tried, setTried] = useState(false);
  const problems = fields.map(fieldProblem);
  return {
    shown: problems.map((problem) =>
      problem !== null && UNFINISHED.has(problem) && !tried ? null : problem,
    ),
    sound: problems.every((problem) => problem === null),
    refuses: (root) => {
      if (problems.every((problem) => problem === null)) return false;
      // Drawn at once, so the field already shows its sentence when it takes the focus.
      flushSync(() => setTried(true));
      showFieldError(root);
      return true;
    },
  };
}

export function useAmountCheck(text: string | null | undefined, rule: AmountRule = {}): AmountCheck {
  const checks = useAmountChecks([{ text, rule }]);
  return { shown: checks.shown[0] ?? null, refuses: checks.refuses };
}
