// The keys of a radio group: the arrows move to the next or the previous choice, going round at
// either end, Home and End to the first and the last. Answers the place the key moves to, or null
// for a key the group leaves alone.
export function radioStep(key: string, at: number, count: number): number | null {
  if (count <= 0) return null;
  switch (key) {
    case "ArrowRight":
    case "ArrowDown":
      return (at + 1) % count;
    case "ArrowLeft":
    case "ArrowUp":
      return (at - 1 + count) % count;
    case "Home":
      return 0;
    case "End":
      return count - 1;
    default:
      return null;
  }
}

// The one place of a radio group that Tab stops at: the chosen one, or the first when none is.
export function radioTabStop(chosen: number): number {
  return chosen < 0 ? 0 : chosen;
}
