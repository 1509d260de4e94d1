// A seasonal bill's amount for each calendar month, in its own side panel; a blank month pays the
// bill's default amount. Typed months are marked until saved, one Save stores every changed month,
// and closing with months not saved asks first.
import { useEffect, useId, useMemo, useRef, useState } from "react";
import type { FormEvent } from "react";
import type { Bill } from "../../api";
import { useApi } from "../../api/context";
import { errorMessage } from "../../api/errors";
import { MONTH_NAMES, amountProblem, formatMoney } from "../../format";
import { Button, CancelSaveButtons, Dialog, FormError, NumberInput, SlidePanel, useMounted } from "../../kit";
import { useApp } from "../../store";
import {
  billStep,
  monthNameList,
  seasonalChanges,
  seasonalMonthChanged,
  seasonalMonths,
  seasonalSavedNotice,
} from "./bills";

export interface SeasonalAmountsEditorProps {
  bill: Bill;
  onClose: () => void;
}

function UnsavedQuestion({
  months,
  onSave,
  onDiscard,
  onKeep,
  onDismiss,
}: {
  months: readonly number[];
  onSave: () => void;
  onDiscard: () => void;
  onKeep: () => void;
  onDismiss: () => void;
}) {
  const titleId = useId();
  return (
    <Dialog role="alertdialog" titleId={titleId} onClose={onDismiss} className="override-question">
      <div className="confirm-message" id={titleId}>
        {`${monthNameList(months)} ${months.length === 1 ? "has an amount" : "have amounts"} you have not saved.`}
      </div>
      <div className="confirm-actions override-question-actions">
        <Button variant="ghost" onClick={onKeep} autoFocus>
          Keep editing
        </Button>
        <Button variant="secondary" onClick={onDiscard}>
          Discard changes
        </Button>
        <Button onClick={onSave}>Save and close</Button>
      </div>
    </Dialog>
  );
}

export function SeasonalAmountsEditor({ bill, onClose }: SeasonalAmountsEditorProps) {
  const client = useApi();
  const { notify, refreshWorld } = useApp();
  const mounted = useMounted();
  const listRef = useRef<HTMLUListElement>(null);
  const errorIds = useId();
  // Typed texts by month number, and the stored amount of each month that has one.
  const [texts, setTexts] = useState<Record<number, string>>({});
  const [stored, setStored] = useState<ReadonlyMap<number, number>>(new Map());
  // Until the stored amounts are drawn; then the first month's field takes the focus again.
  const [loading, setLoading] = useState(true);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    client
      .listOverrides(bill.id)
      .then((rows) => {
        if (!live) return;
        // What the user typed while the list was on its way stays.
        setTexts((typed) => ({
          ...Object.fromEntries(rows.map((r) => [r.month_number, String(r.amount)])),
          ...typed,
        }));
        setStored(new Map(rows.map((r) => [r.month_number, r.amount])));
      })
      .catch(() => {
        // Without the stored amounts every month shows blank, which is the default amount.
      })
      .finally(() => {
        if (live) setLoading(false);
      });
    return () => {
      live = false;
    };
  }, [client, bill.id]);

  const months = useMemo(() => seasonalMonths(bill, new Set(stored.keys())), [bill, stored]);
  const changes = seasonalChanges(months, stored, texts);
  // A blank month uses the default amount; a typed one must say one amount of dollars and cents.
  const typedProblem = (text: string) => amountProblem(text, { optional: true });
  const refused = months.filter((month) => typedProblem(texts[month] ?? "") !== null);

  const type = (month: number, text: string) => {
    setTexts((previous) => ({ ...previous, [month]: text }));
    setError(null);
  };

  // Stores every changed month, one after the other; each one stored is no longer marked, so a
  // failure part way leaves only the rest to save again. Answers whether everything was stored.
  const saveAll = async (): Promise<boolean> => {
    if (saving) return false;
    const first = refused[0];
    if (first !== undefined) {
      listRef.current?.querySelector<HTMLInputElement>(`[data-month="${first}"]`)?.focus();
      return false;
    }
    if (changes.length === 0) return true;
    setSaving(true);
    setError(null);
    try {
      for (const change of changes) {
        if (change.amount === null) {
          // A blank month goes back to the default amount rather than being stored as $0.
          await client.deleteOverride(bill.id, change.month);
        } else {
          await client.upsertOverride(bill.id, change.month, {
            month_number: change.month,
            amount: change.amount,
          });
        }
        if (!mounted.current) return false;
        setStored((previous) => {
          const next = new Map(previous);
          if (change.amount === null) next.delete(change.month);
          else next.set(change.month, change.amount);
          return next;
        });
      }
    } catch (failure) {
      if (mounted.current) {
        setError(errorMessage(failure));
        setSaving(false);
      }
      return false;
    }
    // The amounts are stored; the forecast follows them (a failed reload shows on the dashboard).
    await refreshWorld().catch(() => undefined);
    notify(seasonalSavedNotice(changes));
    return true;
  };

  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (await saveAll()) onClose();
  };

  // While the months are being stored the panel stays open.
  const close = () => {
    if (!saving) onClose();
  };

  return (
    <SlidePanel
      title={`Seasonal amounts — ${bill.label ?? ""}`}
      onClose={close}
      loading={loading}
      unsaved={changes.length > 0 && !saving}
      unsavedQuestion={({ keep, dismiss, discard }) => (
        <UnsavedQuestion
          months={changes.map((change) => change.month)}
          onKeep={keep}
          onDismiss={dismiss}
          onDiscard={discard}
          onSave={() => {
            keep();
            void submit();
          }}
        />
      )}
    >
      <form className="override-editor" onSubmit={submit} noValidate>
        {billStep(bill.frequency) > 1 && (
          <p className="override-hint">Only the months this bill is paid are shown.</p>
        )}
        <p className="override-hint">
          Set the expected amount for each calendar month. Leave blank to use the default amount.
        </p>
        <ul className="override-list" ref={listRef}>
          {months.map((month) => {
            const name = MONTH_NAMES[month - 1];
            const text = texts[month] ?? "";
            const changed = seasonalMonthChanged(stored.get(month), text);
            const signError = typedProblem(text);
            const errorId = `${errorIds}-${month}`;
            return (
              <li key={month} className={changed ? "override-row override-row-changed" : "override-row"}>
                <span className="override-month">{name}</span>
                <NumberInput
                  className="override-amount"
                  aria-label={`${name} amount`}
                  aria-invalid={signError !== null}
                  aria-describedby={signError === null ? undefined : errorId}
                  data-month={month}
                  value={text}
                  onChange={(next) => type(month, next)}
                  placeholder={formatMoney(bill.default_amount)}
                />
                <span className="override-state">
                  {changed ? (
                    <span className="badge badge-warning">Not saved</span>
                  ) : stored.has(month) ? (
                    <span className="muted">Saved</span>
                  ) : null}
                </span>
                {signError !== null && (
                  <p className="field-error override-error" id={errorId}>
                    {signError}
                  </p>
                )}
              </li>
            );
          })}
        </ul>
        <div className="sticky-actions override-actions">
          <FormError error={error} />
          <div className="override-buttons">
            <CancelSaveButtons
              busy={saving}
              label="Save changes"
              onCancel={close}
              disabled={changes.length === 0}
            />
          </div>
        </div>
      </form>
    </SlidePanel>
  );
}
