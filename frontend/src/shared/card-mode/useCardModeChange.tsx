// Changing how a card's payment is computed. Switching away from an applied Prune plan would delete
// the plan's scheduled payment amounts, so the native side refuses it until the user has agreed; this
// hook asks and sends the same change again with the agreement. The Cash Flow card dialog and the
// Accounts payment-mode form both change modes through it.
import { useCallback, useRef, useState } from "react";
import type { ReactNode } from "react";
import type { Account, CardModeBody, Id, UiError } from "../../api";
import { errorMessage } from "../../api";
import { useApi } from "../../api/context";
import { ConfirmDialog } from "../../kit";

export const WIPE_QUESTION =
  "Switching away from your applied Prune plan deletes its future scheduled amounts. Continue?";

// The same mode change again, once the user agreed to lose the plan's scheduled amounts.
export function confirmedModeBody(body: CardModeBody): CardModeBody {
  return { ...body, confirm_wipe_schedule: true };
}

export interface CardModeChange {
  // Sends the change; `onChanged` runs with the account's new state once it is stored.
  change: (accountId: Id, body: CardModeBody) => void;
  // The same change for a caller that goes on afterwards: resolves true once stored (after
  // `onChanged`), false when the user declined the question; a failure rejects and is left to the
  // caller to show.
  changeAndWait: (accountId: Id, body: CardModeBody) => Promise<boolean>;
  // True while a request runs or the question is open.
  busy: boolean;
  // The friendly sentence of a failure of `change` other than the question; null after a new
  // change starts.
  error: string | null;
  // Drops the failure shown, once what caused it is being changed.
  clearError: () => void;
  // The question, when one is open: render it wherever the form is.
  question: ReactNode;
}

interface Pending {
  accountId: Id;
  body: CardModeBody;
  answer: (agreed: boolean) => void;
}

export function useCardModeChange(onChanged: (account: Account | null) => void): CardModeChange {
  const client = useApi();
  const [running, setRunning] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [pending, setPending] = useState<Pending | null>(null);
  // The callback of the latest render, so an answer never calls a stale one.
  const doneRef = useRef(onChanged);
  doneRef.current = onChanged;
  const runningRef = useRef(false);

  // One request; a refusal that asks first waits for the user's answer and, on agreement, sends
  // the same change again with it.
  const attempt = useCallback(
    async (accountId: Id, body: CardModeBody): Promise<boolean> => {
      runningRef.current = true;
      setRunning(true);
      try {
        const account = await client.ccSetMode(accountId, body);
        doneRef.current(account);
        return true;
      } catch (failure) {
        if ((failure as Partial<UiError>).code !== "confirm_required" || body.confirm_wipe_schedule)
          throw failure;
      } finally {
        runningRef.current = false;
        setRunning(false);
      }
      const agreed = await new Promise<boolean>((answer) => setPending({ accountId, body, answer }));
      return agreed ? attempt(accountId, confirmedModeBody(body)) : false;
    },
    [client],
  );

  const changeAndWait = useCallback(
    (accountId: Id, body: CardModeBody) => {
      if (runningRef.current) return Promise.resolve(false);
      return attempt(accountId, body);
    },
    [attempt],
  );

  const change = useCallback(
    (accountId: Id, body: CardModeBody) => {
      if (runningRef.current) return;
      setError(null);
      attempt(accountId, body).catch((failure: unknown) => setError(errorMessage(failure)));
    },
    [attempt],
  );

  const question =
    pending === null ? null : (
      <ConfirmDialog
        message={WIPE_QUESTION}
        onConfirm={() => {
          setPending(null);
          pending.answer(true);
        }}
        onCancel={() => {
          setPending(null);
          pending.answer(false);
        }}
      />
    );

  const clearError = useCallback(() => setError(null), []);

  return { change, changeAndWait, busy: running || pending !== null, error, clearError, question };
}
