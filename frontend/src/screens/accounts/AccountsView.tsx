// The Accounts screen: the open accounts with their type, payment style and balance, where accounts
// are added, edited, given a new balance, made the default for bill pay, closed, reopened and
// deleted. Every change ends with the store's refresh, so every screen sees the new state.
import { useState } from "react";
import type { MouseEvent } from "react";
import "./accounts.css";
import { useCommandData } from "../../api";
import type { Account, BalanceBody } from "../../api";
import { useApi } from "../../api/context";
import { errorMessage } from "../../api/errors";
import { Badge, Button, DataTable, LongName, SlidePanel, classNames, rowButtonName } from "../../kit";
import type { Column } from "../../kit";
import { useApp } from "../../store";
import { createThen, deleteThen, reloadFollowUp } from "../../shared/createThen";
import { isCreditCard } from "../../shared/accounts";
import { useCardModeChange } from "../../shared/card-mode";
import { CloseAccountDialog, DeleteAccountGate, DeleteZone } from "../../shared/close-end";
import { DeletePreviewDialog } from "../../shared/delete-preview";
import { HelpBlock } from "../../shared/help";
import { AccountForm } from "./AccountForm";
import { CardPaymentModeForm } from "./CardPaymentModeForm";
import { ClosedAccounts } from "./ClosedAccounts";
import { PaymentBillSetup } from "./PaymentBillSetup";
import { StatementSetup } from "./StatementSetup";
import { UpdateBalanceForm } from "./UpdateBalanceForm";
import { canPayBills, creditLineModeChange, defaultAfterEdit, splitDefaultFlag } from "./form";
import type { AccountFormBody } from "./form";
import { balanceCell, paymentBadge, typeBadge, updatedDate } from "./table";

// One panel at a time; the close dialog and the delete gate open above it.
type Panel =
  | { kind: "new" }
  | { kind: "edit"; account: Account }
  | { kind: "balance"; account: Account }
  | { kind: "bill"; card: Account }
  | { kind: "statement"; card: Account }
  | { kind: "mode"; card: Account }
  | null;

// What follows the adding of an account: a card paid by a fixed amount sets up its payment bill, a
// card paid in full with a balance its statement; anything else is done.
export function panelAfterCreate(created: Account | null): Panel {
  if (created === null || !isCreditCard(created)) return null;
  if (created.cc_payment_type === "fixed") return { kind: "bill", card: created };
  const balance = created.current_balance;
  if (created.cc_payment_type === "full" && typeof balance === "number" && balance !== 0)
    return { kind: "statement", card: created };
  return null;
}

const stop = (event: MouseEvent) => event.stopPropagation();

export function AccountsView() {
  const client = useApi();
  const { accounts, settings, refreshWorld, notify } = useApp();
  const [panel, setPanel] = useState<Panel>(null);
  const [closing, setClosing] = useState<Account | null>(null);
  const [deleting, setDeleting] = useState<Account | null>(null);
  // Turning a credit line's interest bill off changes its payment mode.
  const creditLineMode = useCardModeChange(() => undefined);
  const defaultId = settings?.default_account_id ?? null;
  // Reloaded whenever the open accounts change: a close or a reopen moves one between the lists.
  const closed = useCommandData(() => client.listClosedAccounts(), [client, accounts]);

  const setDefault = async (account: Account) => {
    try {
      await client.updateSettings({ default_account_id: account.id });
    } catch (e) {
      notify(errorMessage(e), "error");
      return;
    }
    await refreshWorld();
    notify(`${account.name} set as default account`);
  };

  const reopen = async (account: Account) => {
    try {
      await client.reopenAccount(account.id);
    } catch (e) {
      notify(errorMessage(e), "error");
      return;
    }
    await refreshWorld();
    notify(`${account.name} is open again. Update its balance on the Dashboard.`);
  };

  const create = (form: AccountFormBody) => {
    const { body, setAsDefault } = splitDefaultFlag(form);
    return createThen({
      create: () => client.createAccount(body),
      followUps: [
        setAsDefault && {
          run: async (created: Account | null) => {
            if (created === null) throw new Error("the new account could not be read back");
            await client.updateSettings({ default_account_id: created.id });
          },
          failed: "it could not be made the default account",
          advice: "Use ☆ Set default in its row.",
        },
        reloadFollowUp(refreshWorld),
      ],
      added: "Account created",
      notify,
      done: (created) => setPanel(panelAfterCreate(created)),
    });
  };

  const edit = async (account: Account, form: AccountFormBody) => {
    // The mode change goes first: it may ask about an applied Prune plan, and a "no" there leaves
    // the whole edit unsent with the form open.
    const modeChange = creditLineModeChange(account, form.loc_payment_type);
    if (modeChange !== null && !(await creditLineMode.changeAndWait(account.id, modeChange))) return;
    const { body, setAsDefault } = splitDefaultFlag(form);
    await client.updateAccount(account.id, body);
    const nextDefault = defaultAfterEdit(account, setAsDefault, defaultId);
    let defaultFailed: string | null = null;
    if (nextDefault !== undefined) {
      try {
        await client.updateSettings({ default_account_id: nextDefault });
      } catch (e) {
        defaultFailed = errorMessage(e);
      }
    }
    await refreshWorld();
    if (defaultFailed === null) notify("Account updated");
    else notify(defaultFailed, "error");
    setPanel(null);
  };

  const updateBalance = async (account: Account, body: BalanceBody) => {
    await client.updateBalance(account.id, body);
    await refreshWorld();
    notify("Balance updated");
    setPanel(null);
  };

  const finishModeChange = async () => {
    await refreshWorld();
    setPanel(null);
  };

  const afterClose = async (account: Account) => {
    setClosing(null);
    await refreshWorld();
    notify(`${account.name} is closed. Its history stays.`);
  };

  const confirmDelete = (account: Account) =>
    deleteThen({
      remove: () => client.deleteAccount(account.id),
      reload: refreshWorld,
      deleted: "Account deleted",
      notify,
      done: () => {
        setDeleting(null);
        setPanel(null);
      },
    });

  const columns: Column<Account>[] = [
    {
      key: "name",
      label: "Account",
      render: (a) => <LongName className="accounts-name" text={a.name} lines={2} />,
    },
    {
      key: "billpay",
      label: "Bill pay",
      render: (a) =>
        !canPayBills(a.type) ? null : a.id === defaultId ? (
          <button
            type="button"
            className="default-account-btn default-account-btn-on"
            disabled
            title="Default account for bill pay"
          >
            ★ Default
          </button>
        ) : (
          <span onClick={stop}>
            <button
              type="button"
              className="default-account-btn"
              title="Set as default account for bill pay"
              aria-label={rowButtonName("Set default", a.name, "to")}
              onClick={() => void setDefault(a)}
            >
              ☆ Set default
            </button>
          </span>
        ),
    },
    {
      key: "type",
      label: "Type",
      render: (a) => {
        const type = typeBadge(a);
        const pay = paymentBadge(a);
        return (
          <span className="accounts-badges">
            <Badge variant={type.variant}>{type.text}</Badge>
            {pay !== null && <Badge variant={pay.variant}>{pay.text}</Badge>}
          </span>
        );
      },
    },
    {
      key: "balance",
      label: "Balance",
      align: "right",
      render: (a) => {
        const cell = balanceCell(a);
        return <span className={classNames("mono money", cell.negative && "negative")}>{cell.text}</span>;
      },
    },
    {
      key: "updated",
      label: "Updated",
      render: (a) => <span className="muted mono accounts-updated">{updatedDate(a)}</span>,
    },
    {
      key: "actions",
      label: <span className="visually-hidden">Actions</span>,
      align: "right",
      render: (a) => (
        <span className="row-actions" onClick={stop}>
          <Button
            variant="ghost"
            size="sm"
            row={a.name}
            rowJoin="of"
            onClick={() => setPanel({ kind: "balance", account: a })}
          >
            Update balance
          </Button>
          {isCreditCard(a) && (
            <Button
              variant="ghost"
              size="sm"
              row={a.name}
              rowJoin="of"
              onClick={() => setPanel({ kind: "mode", card: a })}
            >
              Change mode
            </Button>
          )}
          <Button
            variant="ghost"
            size="sm"
            row={a.name}
            rowClick
            onClick={() => setPanel({ kind: "edit", account: a })}
          >
            Edit
          </Button>
          <Button variant="ghost" size="sm" row={a.name} onClick={() => setClosing(a)}>
            Close…
          </Button>
        </span>
      ),
    },
  ];

  const close = () => setPanel(null);

  return (
    <div className="view accounts-view" data-screen="accounts">
      <div className="accounts-header">
        <h1 className="view-title">Accounts</h1>
        <Button addsTo="accounts closed-accounts" onClick={() => setPanel({ kind: "new" })}>
          + Add account
        </Button>
      </div>
      <HelpBlock viewKey="accounts">
        <p>
          <strong>Accounts</strong> are the places your money actually lives — checking, savings, investments,
          and credit cards. Their real balances are the starting point for your forecast.
        </p>
        <p>
          <strong>Credit cards belong here, not in Bills.</strong> Add your credit card as an account so
          Tallyroost can track its balance and project payoff. Bills is for recurring expenses like utilities,
          subscriptions, and insurance.
        </p>
        <p>
          Update balances regularly (weekly is ideal) to keep your forecast accurate. Click any account row to
          edit it, or use the Dashboard tiles for quick updates.
        </p>
      </HelpBlock>

      <DataTable
        columns={columns}
        rows={accounts}
        focusList="accounts"
        onRowClick={(a) => setPanel({ kind: "edit", account: a })}
        emptyMessage="Plant your first seed — add a checking account to begin."
      />

      {closed.error === null && (
        <ClosedAccounts accounts={closed.data ?? []} onReopen={(a) => void reopen(a)} />
      )}

      {panel?.kind === "new" && (
        <SlidePanel title="Add account" onClose={close}>
          <AccountForm
            initial={null}
            accounts={accounts}
            defaultAccountId={defaultId}
            onSave={create}
            onCancel={close}
          />
        </SlidePanel>
      )}
      {panel?.kind === "edit" && (
        <SlidePanel title="Edit account" onClose={close} focus="none">
          <AccountForm
            key={panel.account.id}
            initial={panel.account}
            accounts={accounts}
            defaultAccountId={defaultId}
            onSave={(body) => edit(panel.account, body)}
            onCancel={close}
          />
          <DeleteZone name={panel.account.name} instead="Close" onDelete={() => setDeleting(panel.account)} />
        </SlidePanel>
      )}
      {panel?.kind === "balance" && (
        <SlidePanel title="Update balance" onClose={close} width="380px">
          <UpdateBalanceForm
            account={panel.account}
            onSave={(body) => updateBalance(panel.account, body)}
            onCancel={close}
          />
        </SlidePanel>
      )}
      {panel?.kind === "bill" && (
        <SlidePanel title="Set up payment bill" onClose={close} width="460px">
          <PaymentBillSetup card={panel.card} accounts={accounts} onDone={close} onSkip={close} />
        </SlidePanel>
      )}
      {panel?.kind === "statement" && (
        <SlidePanel title="Statement setup" onClose={close} width="460px">
          <StatementSetup card={panel.card} onDone={close} onSkip={close} />
        </SlidePanel>
      )}
      {panel?.kind === "mode" && (
        <SlidePanel title="Change payment mode" onClose={close} width="420px">
          <CardPaymentModeForm card={panel.card} onDone={() => void finishModeChange()} onCancel={close} />
        </SlidePanel>
      )}

      {creditLineMode.question}
      {closing !== null && (
        <CloseAccountDialog
          account={closing}
          onClosed={() => void afterClose(closing)}
          onCancel={() => setClosing(null)}
        />
      )}
      {deleting !== null && (
        <DeleteAccountGate account={deleting} onCancel={() => setDeleting(null)}>
          <DeletePreviewDialog
            title={`Delete "${deleting.name}"?`}
            deletion={{ what: "account", id: deleting.id }}
            notes={[
              "This cannot be undone. You could add the account again, but its balance history would not come back.",
            ]}
            confirmLabel={`Delete ${deleting.name}`}
            onConfirm={() => confirmDelete(deleting)}
            onCancel={() => setDeleting(null)}
          />
        </DeleteAccountGate>
      )}
    </div>
  );
}
