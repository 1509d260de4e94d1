// Under an edited amount: the lasting change that decides the coming months instead, and the
// choice to replace it with the typed amount or keep it.
import { useMemo, useState } from "react";
import { ChoiceList } from "../../kit";
import { currentMonthStart } from "../../format";
import { amountOverride } from "./amountChanges";
import type { AmountEdit } from "./amountChanges";
import { lastingChoiceTexts, lastingNote } from "./lasting";
import type { DoesText, LastingChoice, LastingChoices, LastingOverride } from "./lasting";

export interface LastingChangeChoiceProps {
  override: LastingOverride;
  // Tells the radio groups of the forms' items apart ("transfer", "bill", "income").
  name: string;
  does: DoesText;
  chosen: LastingChoice | undefined;
  onChoose: (choice: LastingChoice) => void;
}

export function LastingChangeChoice({ override, name, does, chosen, onChoose }: LastingChangeChoiceProps) {
  const note = lastingNote(override, does);
  return (
    <div className="lasting-change">
      <p className="lasting-change-note">{note}</p>
      <ChoiceList
        name={`${name}-lasting-${override.kind}`}
        aria-label={note}
        options={lastingChoiceTexts(override, does)}
        chosen={chosen ?? null}
        onChoose={onChoose}
      />
    </div>
  );
}

export interface LastingAmount {
  overrides: LastingOverride<"amount">[];
  choices: LastingChoices<"amount">;
  choose: (choice: LastingChoice) => void;
}

// The question for an edited bill or income amount: null `edit` for a new item.
export function useLastingAmount(edit: AmountEdit | null): LastingAmount {
  const [choices, setChoices] = useState<LastingChoices<"amount">>({});
  const overrides = useMemo(() => {
    const override = edit === null ? null : amountOverride(edit, currentMonthStart());
    return override === null ? [] : [override];
  }, [edit]);
  return { overrides, choices, choose: (choice) => setChoices({ amount: choice }) };
}

export interface LastingAmountChoiceProps {
  lasting: LastingAmount;
  name: string;
  does: DoesText;
  // Called after a choice, so the form can clear its refusal.
  onChosen?: () => void;
}

export function LastingAmountChoice({ lasting, name, does, onChosen }: LastingAmountChoiceProps) {
  return (
    <>
      {lasting.overrides.map((override) => (
        <LastingChangeChoice
          key={override.kind}
          override={override}
          name={name}
          does={does}
          chosen={lasting.choices[override.kind]}
          onChoose={(choice) => {
            lasting.choose(choice);
            onChosen?.();
          }}
        />
      ))}
    </>
  );
}
