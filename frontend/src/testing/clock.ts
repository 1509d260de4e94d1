// The clock of the form tests: it stands at 10 March 2027 and runs only when a test moves it; the
// forms' guard scrolls, which the test document cannot.
import { afterEach, beforeEach, vi } from "vitest";

export function useTestClock(): void {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2027, 2, 10, 12));
    Element.prototype.scrollIntoView = vi.fn();
  });
  afterEach(() => {
    vi.useRealTimers();
  });
}
