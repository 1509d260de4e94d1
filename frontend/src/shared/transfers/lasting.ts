// When the whole transfer's amount or keep is edited while a lasting change made for some month
// (and every month after it) decides those months, the stored value is not what they use. The
// form then names the change and asks whether to replace it or keep it; these are its rules.
import type { TransferBody } from "../../api";
import { addMonths, formatMoney, fromMonthInput, parseAmount } from "../../format";
import {
  lastingChoiceTexts as sharedChoiceTexts,
  lastingNote as sharedNote,
  lastingChoiceProblem,
} from "../lasting";
import type {
  DoesText,
  LastingChoiceText,
  LastingChoices as SharedChoices,
  LastingOverride as SharedOverride,
} from "../lasting";
import type { Transfer, TransferChange } from "./accounts";
import { isStopped, lastingChangeIn, lastingChanges, monthOf, ownChangeMonths } from "./changes";
import type { TransferValueKind } from "./changes";
import { initialTransferForm, transferSaveBody } from "./form";
import type { TransferFormState } from "./form";

export type { LastingChoice } from "../lasting";
export type LastingChoices = SharedChoices<TransferValueKind>;
export type LastingOverride = SharedOverride<TransferValueKind>;

const FIELDS = { amount: "amount", keep: "keep_at_least" } as const;

function typedValue(state: TransferFormState, kind: TransferValueKind): number | null {
  const text = kind === "amount" ? state.amount : state.keep_at_least;
  return text.trim() === "" ? null : parseAmount(text);
}

function editedKinds(initial: Transfer, state: TransferFormState): TransferValueKind[] {
  const kinds: TransferValueKind[] = [];
  if (state.amount_mode === "fixed" && typedValue(state, "amount") !== (initial.amount ?? null))
    kinds.push("amount");
  if (typedValue(state, "keep") !== (initial.keep_at_least ?? null)) kinds.push("keep");
  return kinds;
}

// The edited values of a saved monthly transfer that lasting changes override in coming months.
export function lastingOverrides(
  initial: Transfer | null,
  state: TransferFormState,
  today: string,
): LastingOverride[] {
  if (initial === null || state.frequency !== "monthly") return [];
  const start = fromMonthInput(state.start_month);
  if (start === null) return [];
  const end = state.stop_mode === "month" ? fromMonthInput(state.end_month) : null;
  const firstMonth = start > today ? start : today;
  const running = { ...initial, start_month: start, end_month: end };
  if (isStopped(running, firstMonth)) return [];
  const withinEnd = (change: TransferChange) =>
    end === null || monthOf(change.effective_month) <= monthOf(end);
  return editedKinds(initial, state).flatMap((kind) => {
    const inForce = lastingChangeIn(initial, firstMonth, kind);
    const later = lastingChanges(initial, kind).filter(
      (change) => monthOf(change.effective_month) > monthOf(firstMonth) && withinEnd(change),
    );
    const changes = inForce === null ? later : [inForce, ...later];
    if (changes.length === 0) return [];
    const ownMonths =
      ownChangeMonths(initial, kind, firstMonth, end === null ? null : addMonths(end, 1)).length > 0;
    return [
      {
        kind,
        changes,
        firstMonth,
        coversAll: inForce !== null,
        typed: typedValue(state, kind) ?? 0,
        ownMonths,
      },
    ];
  });
}

// "moves $600.00" or "keeps $600.00 in Checking".
export function transferDoes(kind: TransferValueKind, fromName: string): DoesText {
  return (value) =>
    kind === "keep" ? `keeps ${formatMoney(value)} in ${fromName}` : `moves ${formatMoney(value)}`;
}

// What the form says about the changes before its two choices.
export function lastingNote(override: LastingOverride, fromName: string): string {
  return sharedNote(override, transferDoes(override.kind, fromName));
}

export function lastingChoiceTexts(override: LastingOverride, fromName: string): LastingChoiceText[] {
  return sharedChoiceTexts(override, transferDoes(override.kind, fromName));
}

export { lastingChoiceProblem };

// The body as the choices make it: replaced changes are named for the program to take out, and a
// value that no coming month would use is not stored (the transfer keeps its own).
export function withLastingChoices(
  body: TransferBody,
  initial: Transfer | null,
  overrides: readonly LastingOverride[],
  choices: LastingChoices,
): TransferBody {
  if (initial === null) return body;
  const next: TransferBody = { ...body };
  const replaced: number[] = [];
  for (const override of overrides) {
    const choice = choices[override.kind];
    if (choice === "replace") replaced.push(...override.changes.map((change) => change.id));
    if (choice === "keep" && override.coversAll)
      next[FIELDS[override.kind]] = initial[FIELDS[override.kind]] ?? null;
  }
  if (replaced.length > 0) next.replace_change_ids = replaced;
  return next;
}

export type EditSave =
  | { kind: "problem"; problem: string }
  // Keeping a change dropped the only edit: nothing differs from the saved transfer.
  | { kind: "unchanged" }
  | { kind: "update"; id: number; body: TransferBody };

// What saving the form of a saved transfer does, once its own checks have passed.
export function editSave(
  initial: Transfer,
  state: TransferFormState,
  overrides: readonly LastingOverride[],
  choices: LastingChoices,
): EditSave {
  const problem = lastingChoiceProblem(overrides, choices);
  if (problem !== null) return { kind: "problem", problem };
  const body = withLastingChoices(transferSaveBody(state, true), initial, overrides, choices);
  const dropped = overrides.some((override) => override.coversAll && choices[override.kind] === "keep");
  const saved = transferSaveBody(initialTransferForm(initial), true);
  if (dropped && JSON.stringify(body) === JSON.stringify(saved)) return { kind: "unchanged" };
  return { kind: "update", id: initial.id, body };
}
