// Under the amount of a saved transfer: the lasting change that decides the coming months instead
// of the edited value, and the choice to replace it or keep it.
import { ChoiceList } from "../../kit";
import { lastingChoiceTexts, lastingNote } from "./lasting";
import type { LastingChoice, LastingOverride } from "./lasting";

export interface LastingChangeChoiceProps {
  override: LastingOverride;
  fromName: string;
  chosen: LastingChoice | undefined;
  onChoose: (choice: LastingChoice) => void;
}

export function LastingChangeChoice({ override, fromName, chosen, onChoose }: LastingChangeChoiceProps) {
  const note = lastingNote(override, fromName);
  return (
    <div className="transfer-lasting">
      <p className="transfer-lasting-note">{note}</p>
      <ChoiceList
        name={`transfer-lasting-${override.kind}`}
        aria-label={note}
        options={lastingChoiceTexts(override, fromName)}
        chosen={chosen ?? null}
        onChoose={onChoose}
      />
    </div>
  );
}
