// Asks what still keeps an account from being closed or deleted. The answer belongs to the account
// asked about: one that arrives after the id changed or the dialog closed is dropped.
import { useEffect, useState } from "react";
import { useApi } from "../../api/context";
import { errorMessage } from "../../api/errors";
import type { CloseAccountCheck } from "../../api";

export interface CloseCheckState {
  check: CloseAccountCheck | null;
  error: string | null;
  setError: (error: string | null) => void;
}

export function useCloseCheck(accountId: number): CloseCheckState {
  const client = useApi();
  const [check, setCheck] = useState<CloseAccountCheck | null>(null);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let current = true;
    setCheck(null);
    setError(null);
    client.closeAccountCheck(accountId).then(
      (answer) => {
        if (!current) return;
        if (answer === null) setError("The app could not check what still uses this account.");
        else setCheck(answer);
      },
      (e: unknown) => {
        if (current) setError(errorMessage(e));
      },
    );
    return () => {
      current = false;
    };
  }, [client, accountId]);

  return { check, error, setError };
}
