// What every topic shares.

export type Id = number;

// "YYYY-MM" or "YYYY-MM-01"; the native side reads both.
export type MonthText = string;

// An answer of a writing command that the page does not read beyond its id.
export interface Saved {
  id: Id;
  [key: string]: unknown;
}
