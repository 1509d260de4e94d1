// Account colours and frequency names shared by the screens.

export const ACCOUNT_COLORS = [
  "#3B82F6",
  "#EC4899",
  "#8B5CF6",
  "#F97316",
  "#06B6D4",
  "#84CC16",
  "#A16207",
  "#64748B",
  "#C026D3",
  "#92400E",
  "#6366F1",
  "#BE185D",
] as const;

// Ids 1 and 13 share a colour; ids below 1 wrap around too.
export function accountColor(accountId: number): string {
  const count = ACCOUNT_COLORS.length;
  return ACCOUNT_COLORS[(((accountId - 1) % count) + count) % count] ?? ACCOUNT_COLORS[0];
}

export const FREQUENCY_LABELS: Readonly<Record<string, string>> = {
  weekly: "Weekly",
  every_2_weeks: "Every 2 weeks",
  twice_a_month: "Twice a month",
  monthly: "Monthly",
  every_2_months: "Every 2 months",
  quarterly: "Quarterly",
  semiannual: "Every 6 months",
  annual: "Annual",
  when_planned: "When you plan it",
};

// Names as a sentence lists them: "July", "July and November", "May, July and November".
export function listText(names: readonly string[]): string {
  if (names.length <= 1) return names.join("");
  return `${names.slice(0, -1).join(", ")} and ${names[names.length - 1]}`;
}
