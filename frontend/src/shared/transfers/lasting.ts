// When the whole transfer's amount or keep is edited while a lasting change made for some month
// (and every month after it) decides those months, the stored value is not what they use. The
// form then names the change and asks whether to replace it or keep it; these are its rules.
import type { TransferBody } from "../../api";
import { addMonths, formatMoney, formatMonthLong, fromMonthInput, parseAmount } from "../../format";
import type { Transfer, TransferChange } from "./accounts";
import { isStopped, lastingChangeIn, lastingChanges, monthOf, ownChangeMonths } from "./changes";
import type { TransferValueKind } from "./changes";
import { initialTransferForm, transferSaveBody } from "./form";
import type { TransferFormState } from "./form";

export type LastingChoice = "replace" | "keep";
export type LastingChoices = Partial<Record<TransferValueKind, LastingChoice>>;

export interface LastingOverride {
  kind: TransferValueKind;
  // The lasting changes that decide a coming month, by month.
  changes: TransferChange[];
  // The first month from now that the transfer runs.
  firstMonth: string;
  // The first change is already in force then: no coming month would use the edited value.
  coversAll: boolean;
  // The value typed (0 when the field is empty).
  typed: number;
  // Coming months with a pause or a one-month change of the kind keep theirs either way.
  ownMonths: boolean;
}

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
function doesText(kind: TransferValueKind, value: number | null, fromName: string): string {
  return kind === "keep" ? `keeps ${formatMoney(value)} in ${fromName}` : `moves ${formatMoney(value)}`;
}

function firstChange(override: LastingOverride): TransferChange {
  // `lastingOverrides` never gives an override without changes.
  return override.changes[0]!;
}

// What the form says about the changes before its two choices.
export function lastingNote(override: LastingOverride, fromName: string): string {
  const { kind, changes } = override;
  if (changes.length === 1) {
    const change = firstChange(override);
    return `Your change from ${formatMonthLong(change.effective_month)} ${doesText(kind, change.value, fromName)} in that month and every month after it.`;
  }
  const each = changes.map(
    (change) =>
      `from ${formatMonthLong(change.effective_month)} it ${doesText(kind, change.value, fromName)}`,
  );
  return `Your changes: ${each.join("; ")}.`;
}

export interface LastingChoiceText {
  value: LastingChoice;
  title: string;
  detail: string;
}

export function lastingChoiceTexts(override: LastingOverride, fromName: string): LastingChoiceText[] {
  const { kind, typed, firstMonth, coversAll } = override;
  const one = override.changes.length === 1;
  const them = one ? "it" : "them";
  const change = firstChange(override);
  const typedDoes = doesText(kind, typed, fromName);
  const except = override.ownMonths ? ", except months with their own change" : "";
  let keepDetail: string;
  if (coversAll) {
    keepDetail = one
      ? `Every month still ${doesText(kind, change.value, fromName)}, and ${formatMoney(typed)} is not saved`
      : `Your changes still decide every month, and ${formatMoney(typed)} is not saved`;
  } else {
    const until = formatMonthLong(addMonths(change.effective_month, -1));
    const then = one ? formatMoney(change.value) : "your changes";
    const does = typedDoes.charAt(0).toUpperCase() + typedDoes.slice(1);
    keepDetail = `${does} until ${until}, then ${then} from ${formatMonthLong(change.effective_month)}`;
  }
  return [
    {
      value: "replace",
      title: `Replace ${them} with ${formatMoney(typed)}`,
      detail: `Every month from ${formatMonthLong(firstMonth)} ${typedDoes}${except}`,
    },
    { value: "keep", title: `Keep ${them}`, detail: keepDetail },
  ];
}

// The refusal while a choice is still open; null once every override has one.
export function lastingChoiceProblem(
  overrides: readonly LastingOverride[],
  choices: LastingChoices,
): string | null {
  const open = overrides.find((override) => choices[override.kind] === undefined);
  if (open === undefined) return null;
  const month = formatMonthLong(firstChange(open).effective_month);
  return open.changes.length === 1
    ? `Choose whether to replace your change from ${month} or keep it.`
    : `Choose whether to replace your changes from ${month} on or keep them.`;
}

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
