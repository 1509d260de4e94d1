// A seasonal bill's amount for each calendar month; a blank month pays the bill's default amount.
import { useEffect, useMemo, useState } from "react";
import type { Bill } from "../../api";
import { useApi } from "../../api/context";
import { errorMessage } from "../../api/errors";
import { MONTH_NAMES, formatMoney, parseAmount } from "../../format";
import { Button, NumberInput } from "../../kit";
import { useApp } from "../../store";
import { billStep, seasonalMonths } from "./bills";

export interface SeasonalAmountsEditorProps {
  bill: Bill;
  onClose: () => void;
}

export function SeasonalAmountsEditor({ bill }: SeasonalAmountsEditorProps) {
  const client = useApi();
  const { notify } = useApp();
  // Typed texts by month number, and the months that have a stored amount.
  const [texts, setTexts] = useState<Record<number, string>>({});
  const [stored, setStored] = useState<ReadonlySet<number>>(new Set());
  const [saving, setSaving] = useState<number | null>(null);

  useEffect(() => {
    let live = true;
    client
      .listOverrides(bill.id)
      .then((rows) => {
        if (!live) return;
        setTexts(Object.fromEntries(rows.map((r) => [r.month_number, String(r.amount)])));
        setStored(new Set(rows.map((r) => r.month_number)));
      })
      .catch(() => {
        // Without the stored amounts every month shows blank, which is the default amount.
      });
    return () => {
      live = false;
    };
  }, [client, bill.id]);

  const months = useMemo(() => seasonalMonths(bill, stored), [bill, stored]);

  const save = async (month: number) => {
    const name = MONTH_NAMES[month - 1];
    const text = (texts[month] ?? "").trim();
    setSaving(month);
    try {
      if (text === "") {
        // A blank month goes back to the default amount rather than being stored as $0.
        await client.deleteOverride(bill.id, month);
        setStored((previous) => new Set([...previous].filter((m) => m !== month)));
        notify(`${name} override removed`);
      } else {
        await client.upsertOverride(bill.id, month, { month_number: month, amount: parseAmount(text) });
        setStored((previous) => new Set([...previous, month]));
        notify(`${name} override saved`);
      }
    } catch (failure) {
      notify(errorMessage(failure), "error");
    } finally {
      setSaving(null);
    }
  };

  return (
    <div className="override-editor">
      {billStep(bill.frequency) > 1 && (
        <p className="override-hint">Only the months this bill is paid are shown.</p>
      )}
      <p className="override-hint">
        Set the expected amount for each calendar month. Leave blank to use the default amount.
      </p>
      <ul className="override-list">
        {months.map((month) => {
          const name = MONTH_NAMES[month - 1];
          const blankAndNothingStored = (texts[month] ?? "").trim() === "" && !stored.has(month);
          return (
            <li key={month} className="override-row">
              <span className="override-month">{name}</span>
              <NumberInput
                className="override-amount"
                aria-label={`${name} amount`}
                value={texts[month] ?? ""}
                onChange={(text) => setTexts((previous) => ({ ...previous, [month]: text }))}
                placeholder={formatMoney(bill.default_amount)}
              />
              <Button
                size="sm"
                variant="secondary"
                disabled={saving === month || blankAndNothingStored}
                onClick={() => void save(month)}
              >
                {saving === month ? "…" : "Save"}
              </Button>
            </li>
          );
        })}
      </ul>
    </div>
  );
}
