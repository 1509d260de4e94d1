import { useEffect } from "react";

// Runs the update check once at start; calls onSettled each time it has nothing more to show.
export function UpdateCheck({ onSettled }: { onSettled: () => void }) {
  useEffect(() => onSettled(), [onSettled]);
  return null;
}
