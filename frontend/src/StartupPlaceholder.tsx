import { useEffect, useState } from "react";
import { api } from "./api";
import type { Api } from "./api";

type Outcome = { kind: "waiting" } | { kind: "answer"; text: string } | { kind: "failed"; message: string };

// Stands in for the application frame: asks the program for its start-up state and shows the answer.
export function StartupPlaceholder({ client = api }: { client?: Pick<Api, "startupState"> }) {
  const [outcome, setOutcome] = useState<Outcome>({ kind: "waiting" });

  useEffect(() => {
    let live = true;
    client.startupState().then(
      (answer) => live && setOutcome({ kind: "answer", text: JSON.stringify(answer) }),
      (error: unknown) =>
        live &&
        setOutcome({ kind: "failed", message: error instanceof Error ? error.message : String(error) }),
    );
    return () => {
      live = false;
    };
  }, [client]);

  return (
    <main className="startup-placeholder">
      <h1>Tallyroost</h1>
      {outcome.kind === "waiting" && <p>Starting…</p>}
      {outcome.kind === "answer" && (
        <p>
          Start-up state: <output className="mono">{outcome.text}</output>
        </p>
      )}
      {outcome.kind === "failed" && <p role="alert">{outcome.message}</p>}
    </main>
  );
}
