// The months of a projection answer, keyed by "YYYY-MM-01", as the screens read them.
import type { Projection, ProjectionMonths } from "../api";

// The `months` object of a projection answer, or none.
export function projectionMonths(projection: Projection | null | undefined): ProjectionMonths {
  return projection?.months ?? {};
}
