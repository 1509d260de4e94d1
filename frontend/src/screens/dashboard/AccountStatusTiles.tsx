// The row of account tiles: each chosen account's real balance and how fresh it is (or a card's
// payment status); a click opens the quick balance update.
import { useEffect, useMemo, useRef, useState } from "react";
import { useCommandData } from "../../api";
import { useApi } from "../../api/context";
import { currentMonthStart, formatMoney } from "../../format";
import { FlowerBurst, LongName, classNames } from "../../kit";
import type { ScheduleEntry } from "../../shared";
import { prefs } from "../../store";
import { shownBalance, sortAccountsByType } from "./accounts";
import type { Account, Bill } from "./accounts";
import { GearMenu } from "./GearMenu";
import { QuickBalanceUpdate } from "./QuickBalanceUpdate";
import { tileStatus } from "./tileStatus";
import type { ProjectedMonths } from "./tileStatus";

const NO_ENTRIES: ScheduleEntry[] = [];

const BURST_MS = 900;

// The stored choice, or by default the checking accounts and the credit cards.
export function chosenAccountIds(accounts: readonly Account[], stored: readonly string[] | null): string[] {
  if (stored !== null) return [...stored];
  return accounts.filter((a) => a.type === "checking" || a.type === "credit_card").map((a) => String(a.id));
}

// Ticking adds the account; unticking removes it unless it is the last one shown.
export function toggleChosen(accounts: readonly Account[], chosen: readonly string[], id: string): string[] {
  const existing = new Set(accounts.map((a) => String(a.id)));
  const shown = chosen.filter((c) => existing.has(c));
  if (!shown.includes(id)) return [...shown, id];
  return shown.length <= 1 ? shown : shown.filter((c) => c !== id);
}

function AccountPicker({
  accounts,
  chosen,
  onToggle,
}: {
  accounts: readonly Account[];
  chosen: readonly string[];
  onToggle: (id: string) => void;
}) {
  return (
    <GearMenu family="acct-picker" title="Choose which accounts to show">
      {accounts.map((account) => (
        <label key={account.id} className="acct-picker-row">
          <input
            type="checkbox"
            checked={chosen.includes(String(account.id))}
            onChange={() => onToggle(String(account.id))}
          />
          <LongName text={account.name} />
        </label>
      ))}
    </GearMenu>
  );
}

export interface AccountStatusTilesProps {
  accounts: readonly Account[];
  bills: readonly Bill[];
  // The live projection's months in month order, from which a card's payoff month is read.
  months: ProjectedMonths;
  onUpdated: () => void | Promise<void>;
}

export function AccountStatusTiles({ accounts, bills, months, onUpdated }: AccountStatusTilesProps) {
  const client = useApi();
  const [chosen, setChosen] = useState(() => chosenAccountIds(accounts, prefs.dashboardStatusAccounts.get()));
  const [editing, setEditing] = useState<Account | null>(null);
  const [burst, setBurst] = useState<number | null>(null);
  const burstTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  // Until the user chooses, the default follows the accounts as they load.
  useEffect(() => {
    const stored = prefs.dashboardStatusAccounts.get();
    if (stored === null) setChosen(chosenAccountIds(accounts, null));
  }, [accounts]);

  // The schedule entries follow the store's bills; a failed load keeps the previous ones.
  const schedules = useCommandData(() => client.getAllBillSchedules(), [client, bills]);
  const entries = schedules.data ?? NO_ENTRIES;

  useEffect(
    () => () => {
      if (burstTimer.current !== null) clearTimeout(burstTimer.current);
    },
    [],
  );

  const toggle = (id: string) => {
    const next = toggleChosen(accounts, chosen, id);
    prefs.dashboardStatusAccounts.set(next);
    setChosen(next);
  };

  const saved = (accountId: number) => {
    setEditing(null);
    setBurst(accountId);
    if (burstTimer.current !== null) clearTimeout(burstTimer.current);
    burstTimer.current = setTimeout(() => {
      burstTimer.current = null;
      setBurst(null);
    }, BURST_MS);
    void Promise.resolve(onUpdated()).catch(() => {});
  };

  const shown = useMemo(() => {
    const ids = new Set(chosen);
    return sortAccountsByType(accounts.filter((a) => ids.has(String(a.id))));
  }, [accounts, chosen]);
  const thisMonth = currentMonthStart();

  return (
    <div className="acct-status">
      <div className="acct-status-row">
        {shown.map((account) => {
          const status = tileStatus(account, bills, entries, thisMonth, months);
          return (
            <button
              key={account.id}
              type="button"
              className={classNames(
                "acct-status-tile",
                status.kind === "setup" && "acct-status-tile-setup",
                status.stale && "acct-status-tile-stale",
              )}
              title={`Click to update ${account.name}`}
              onClick={() => setEditing(account)}
            >
              <LongName className="acct-status-name" text={account.name} />
              <span className="acct-status-balance mono money">{formatMoney(shownBalance(account))}</span>
              <span
                className={classNames(
                  "acct-status-line",
                  `acct-status-${status.kind}`,
                  status.stale && "acct-status-stale",
                )}
                title={status.title}
              >
                {status.text}
              </span>
              <FlowerBurst active={burst === account.id} />
            </button>
          );
        })}
        <AccountPicker accounts={accounts} chosen={chosen} onToggle={toggle} />
      </div>
      {editing !== null && (
        <QuickBalanceUpdate account={editing} onSave={saved} onClose={() => setEditing(null)} />
      )}
    </div>
  );
}
