// The answers of the native side, read once at the boundary: a list answer that is not an array is
// an empty list, an object answer that is not an object is null.

export function listOf<T>(answer: unknown): T[] {
  return Array.isArray(answer) ? (answer as T[]) : [];
}

export function objectOf<T>(answer: unknown): T | null {
  return typeof answer === "object" && answer !== null && !Array.isArray(answer) ? (answer as T) : null;
}

// A projection whose `months` is always an object.
export function projectionOf<P extends { months?: object }>(answer: unknown): P | null {
  const projection = objectOf<P>(answer);
  if (projection === null) return null;
  const months = objectOf<object>(projection.months);
  return months === null ? { ...projection, months: {} } : projection;
}

// A preview of an income change whose month lists are always lists and whose `existing` always
// names both durations.
export function incomeChangePreviewOf<
  P extends {
    onward: unknown[];
    this_month_only: unknown[];
    existing: { onward: unknown; this_month_only: unknown };
  },
>(answer: unknown): P | null {
  const preview = objectOf<P>(answer);
  if (preview === null) return null;
  const existing = objectOf<P["existing"]>(preview.existing);
  return {
    ...preview,
    onward: listOf(preview.onward),
    this_month_only: listOf(preview.this_month_only),
    existing: { onward: existing?.onward ?? null, this_month_only: existing?.this_month_only ?? null },
  };
}

// An account check whose `uses` is always a list.
export function closeCheckOf<C extends { uses: unknown[] }>(answer: unknown): C | null {
  const check = objectOf<C>(answer);
  return check === null ? null : { ...check, uses: listOf(check.uses) };
}

// Commands that answer nothing of use.
export function nothing(): null {
  return null;
}

// The month checklist with every list present, so a screen never meets half an answer (the
// transfers were added to the answer later than the other lists).
export function monthViewOf<V extends { month: string }>(answer: unknown): V | null {
  const view = objectOf<Record<string, unknown>>(answer);
  if (view === null) return null;
  return {
    ...view,
    month: typeof view.month === "string" ? view.month : "",
    bills: listOf(view.bills),
    income_streams: listOf(view.income_streams),
    one_time_income: listOf(view.one_time_income),
    one_time_expenses: listOf(view.one_time_expenses),
    transfers: listOf(view.transfers),
  } as unknown as V;
}
