// The clock of the form tests: it stands at 10 March 2027 unless a test set says otherwise, and
// runs only when a test moves it; the forms' guard scrolls, which the test document cannot.
import { afterEach, beforeEach, vi } from "vitest";

export interface TestClock {
  at?: Date;
  // Only these timers stand still; all of them when left out.
  toFake?: NonNullable<Parameters<typeof vi.useFakeTimers>[0]>["toFake"];
}

export function useTestClock({ at = new Date(2027, 2, 10, 12), toFake }: TestClock = {}): void {
  beforeEach(() => {
    vi.useFakeTimers(toFake ? { toFake } : undefined);
    vi.setSystemTime(at);
    Element.prototype.scrollIntoView = vi.fn();
  });
  afterEach(() => {
    vi.useRealTimers();
  });
}
