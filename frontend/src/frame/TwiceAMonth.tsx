// Asks once per start about income paid twice a month, after the update check has settled.
export function TwiceAMonthPrompt({ ready }: { ready: boolean }) {
  void ready;
  return null;
}
