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

// Commands that answer nothing of use.
export function nothing(): null {
  return null;
}
