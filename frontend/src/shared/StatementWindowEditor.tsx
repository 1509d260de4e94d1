// For a pay-in-full card: what is already paid this month and what the next statements ask.
import { formatMoney } from "../format";
import { Field, NumberInput, Spinner, Toggle } from "../kit";
import { monthLabelFromNow, statementSummary } from "./statementWindow";
import type { StatementWindow } from "./statementWindow";

export interface StatementWindowEditorProps {
  balance: number;
  state: StatementWindow;
  onChange: (state: StatementWindow) => void;
  // The refusals of the two typed amounts, this month's first.
  errors?: ReadonlyArray<string | null>;
  // Every amount the lines are worked out from means what it says. While one is refused ("6,00"),
  // no line is drawn: it would speak of a figure the user never typed ($600.00).
  sound?: boolean;
  // The stored statement is still on its way: the fields wait for it, so that nothing is typed
  // over a value not shown yet and sent as cleared.
  loading?: boolean;
}

export function StatementWindowEditor({
  balance,
  state,
  onChange,
  errors,
  sound = true,
  loading = false,
}: StatementWindowEditorProps) {
  if (!(balance > 0)) return null;
  const summary = sound && !loading ? statementSummary(balance, state) : null;
  const overpay = summary?.overpayNote != null && (
    <p className="statement-remainder statement-over">{summary.overpayNote}</p>
  );
  return (
    <div className="statement-window" aria-busy={loading}>
      <p className="statement-hint">
        Tell us only what you already know. Anything you leave blank is worked out from the balance.
      </p>
      <Field label={`${monthLabelFromNow(0)} payment`} error={errors?.[0]}>
        <div className="statement-row">
          <Toggle
            label="Already paid"
            checked={state.paid}
            disabled={loading}
            onChange={(on) => onChange({ ...state, paid: on === 1 })}
          />
          <NumberInput
            className="statement-amount"
            value={state.m1}
            placeholder="Amount due"
            disabled={loading || state.paid}
            aria-invalid={Boolean(errors?.[0])}
            onChange={(m1) => onChange({ ...state, m1 })}
          />
        </div>
      </Field>
      {summary?.overpayAfter === "m1" && overpay}
      <Field
        label={`${monthLabelFromNow(1)} payment`}
        hint="Leave blank if this statement hasn't posted yet"
        error={errors?.[1]}
      >
        <NumberInput
          className="statement-amount"
          value={state.m2}
          placeholder="Not posted yet"
          disabled={loading}
          onChange={(m2) => onChange({ ...state, m2 })}
        />
      </Field>
      {summary?.overpayAfter === "m2" && overpay}
      {loading && (
        <p className="statement-remainder">
          <Spinner size="sm" />
        </p>
      )}
      {summary?.remainderLine != null && (
        <p className="statement-remainder">
          {summary.remainderLine}
          {summary.remainderAmount !== null && (
            <>
              {" "}
              <span className="statement-remainder-amount mono">{formatMoney(summary.remainderAmount)}</span>
            </>
          )}
        </p>
      )}
    </div>
  );
}
