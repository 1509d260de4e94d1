// The months of a projection answer, keyed by "YYYY-MM-01", as the screens read them.
import type { Projection, ProjectionMonth, ProjectionMonths } from "../api";

// The `months` object of a projection answer, or none.
export function projectionMonths(projection: Projection | null | undefined): ProjectionMonths {
  return projection?.months ?? {};
}

// The months of a projection answer in month order, each with its month text.
export function projectionMonthEntries(
  projection: Projection | null | undefined,
): Array<[string, ProjectionMonth]> {
  return Object.entries(projectionMonths(projection)).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
}
