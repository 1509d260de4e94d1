// What the page reads back from the sentences it shows.

// The label a message names as " in the {label} field", or null.
export function fieldFromMessage(message: string | null | undefined): string | null {
  const match = / in the (.+?) field\b/.exec(message ?? "");
  return match?.[1] ?? null;
}
