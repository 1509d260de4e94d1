// When an item's own amount is edited while a lasting change made for some month (and every month
// after it) decides those months, the stored amount is not what they use. The form then names the
// change and asks whether to replace it or keep it. These are the rules and sentences of that
// question, the same for transfers, bills and income.
import { addMonths, formatMoney, formatMonthLong } from "../../format";

export type LastingChoice = "replace" | "keep";
export type LastingChoices<K extends string = string> = Partial<Record<K, LastingChoice>>;

// One lasting change as the question names it.
export interface LastingChange {
  id: number;
  effective_month: string;
  value: number | null;
  // The last month it decides when a later change gives the item its own amount back.
  through?: string | null;
}

export interface LastingOverride<K extends string = string> {
  kind: K;
  // The lasting changes that decide a coming month, by month.
  changes: LastingChange[];
  // The first month from now that the item runs.
  firstMonth: string;
  // The first change is already in force then and none gives the own amount back: no coming
  // month would use the edited value.
  coversAll: boolean;
  // The value typed (0 when the field is empty).
  typed: number;
  // Coming months with a one-month change of their own keep theirs either way.
  ownMonths: boolean;
}

// What the item does with a value in a month: "moves $600.00", "pays $150.00".
export type DoesText = (value: number | null) => string;

function firstChange(override: LastingOverride): LastingChange {
  // An override is never made without changes.
  return override.changes[0]!;
}

function capitalised(text: string): string {
  return text.charAt(0).toUpperCase() + text.slice(1);
}

// What the form says about the changes before its two choices.
export function lastingNote(override: LastingOverride, does: DoesText): string {
  const { changes } = override;
  if (changes.length === 1) {
    const change = firstChange(override);
    const month = formatMonthLong(change.effective_month);
    return change.through
      ? `Your change from ${month} ${does(change.value)} from that month through ${formatMonthLong(change.through)}.`
      : `Your change from ${month} ${does(change.value)} in that month and every month after it.`;
  }
  const each = changes.map((change) => {
    const through = change.through ? ` through ${formatMonthLong(change.through)}` : "";
    return `from ${formatMonthLong(change.effective_month)}${through} it ${does(change.value)}`;
  });
  return `Your changes: ${each.join("; ")}.`;
}

export interface LastingChoiceText {
  value: LastingChoice;
  title: string;
  detail: string;
}

export function lastingChoiceTexts(override: LastingOverride, does: DoesText): LastingChoiceText[] {
  const { typed, firstMonth, coversAll } = override;
  const one = override.changes.length === 1;
  const them = one ? "it" : "them";
  const change = firstChange(override);
  const typedDoes = does(typed);
  const except = override.ownMonths ? ", except months with their own change" : "";
  let keepDetail: string;
  if (coversAll) {
    keepDetail = one
      ? `Every month still ${does(change.value)}, and ${formatMoney(typed)} is not saved`
      : `Your changes still decide every month, and ${formatMoney(typed)} is not saved`;
  } else if (change.effective_month.slice(0, 7) <= firstMonth.slice(0, 7)) {
    // In force now, but a later change gives the own amount back.
    keepDetail =
      one && change.through
        ? `${capitalised(does(change.value))} through ${formatMonthLong(change.through)}, then ${typedDoes}`
        : `Your changes decide their months, and the other months ${typedDoes}`;
  } else {
    const until = formatMonthLong(addMonths(change.effective_month, -1));
    const then = one ? formatMoney(change.value) : "your changes";
    const through = one && change.through ? ` through ${formatMonthLong(change.through)}` : "";
    keepDetail = `${capitalised(typedDoes)} until ${until}, then ${then} from ${formatMonthLong(change.effective_month)}${through}`;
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

// The ids of the changes the choices replace, for the program to take out with the update.
export function replacedChangeIds(overrides: readonly LastingOverride[], choices: LastingChoices): number[] {
  return overrides
    .filter((override) => choices[override.kind] === "replace")
    .flatMap((override) => override.changes.map((change) => change.id));
}

// Whether keeping the changes leaves the typed value to no month: it is then not stored.
export function keepsTypedUnused(override: LastingOverride, choices: LastingChoices): boolean {
  return override.coversAll && choices[override.kind] === "keep";
}

export type LastingSave<B> =
  | { kind: "problem"; problem: string }
  // Keeping a change dropped the only edit: nothing differs from the saved item.
  | { kind: "unchanged" }
  | { kind: "save"; body: B & { replace_change_ids?: number[] } };

// What saving an edited item does once the form's own checks have passed: `body` is what the form
// would send, `saved` the same built from the item as stored, and `field` names the value in the
// body, per kind of override.
export function lastingSave<B extends object, K extends string>(
  body: B,
  saved: B,
  overrides: readonly LastingOverride<K>[],
  choices: LastingChoices<K>,
  field: Record<K, keyof B>,
): LastingSave<B> {
  const problem = lastingChoiceProblem(overrides, choices);
  if (problem !== null) return { kind: "problem", problem };
  const next: B & { replace_change_ids?: number[] } = { ...body };
  let dropped = false;
  for (const override of overrides) {
    if (!keepsTypedUnused(override, choices)) continue;
    const key = field[override.kind];
    next[key] = saved[key];
    dropped = true;
  }
  const replaced = replacedChangeIds(overrides, choices);
  if (replaced.length > 0) next.replace_change_ids = replaced;
  if (dropped && JSON.stringify(next) === JSON.stringify(saved)) return { kind: "unchanged" };
  return { kind: "save", body: next };
}
