// The accounts the user closed, each with a way back. Shown only when there are any.
import type { Account } from "../../api";
import { Button, LongName, SectionHeader } from "../../kit";

export interface ClosedAccountsProps {
  accounts: readonly Account[];
  onReopen: (account: Account) => void;
}

export function ClosedAccounts({ accounts, onReopen }: ClosedAccountsProps) {
  if (accounts.length === 0) return null;
  return (
    <section className="closed-accounts">
      <SectionHeader title="Closed accounts" />
      <ul className="closed-accounts-list" data-focus-list="closed-accounts">
        {accounts.map((account) => (
          <li key={account.id} className="closed-accounts-row" data-focus-row>
            <LongName className="closed-accounts-name" text={account.name} />
            <Button variant="secondary" size="sm" row={account.name} onClick={() => onReopen(account)}>
              Reopen
            </Button>
          </li>
        ))}
      </ul>
    </section>
  );
}
