// A small chip naming who set a bill's amount (the user, the Prune plan, a statement or the
// program), with the reason in its title.
import { provenanceTitle, sourceLabel } from "./schedule";
import type { ScheduleEntry } from "./schedule";

export function ProvenanceChip({ entry }: { entry: ScheduleEntry }) {
  const { label, tone } = sourceLabel(entry.source);
  return (
    <span className={`provenance-chip provenance-${tone}`} title={provenanceTitle(entry)}>
      {label}
    </span>
  );
}
