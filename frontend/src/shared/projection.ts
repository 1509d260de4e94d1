// The months of a projection answer, keyed by "YYYY-MM-01", as the screens read them.

export interface ProjectionMonth {
  account_balances?: Record<string, number | null>;
  bills_applied?: Record<string, number | null>;
}

export type ProjectionMonths = Record<string, ProjectionMonth>;

// The `months` object of a projection answer, or none.
export function projectionMonths(projection: Record<string, unknown> | null | undefined): ProjectionMonths {
  const months = projection?.months;
  return typeof months === "object" && months !== null && !Array.isArray(months)
    ? (months as ProjectionMonths)
    : {};
}
