// Asks for a preview once the user has stopped typing. An answer belongs to the request it was
// asked for: a newer edit cancels the wait and hides the older answer, and an answer that arrives
// after a newer edit is dropped.
import { useEffect, useRef, useState } from "react";
import { errorMessage } from "../../api/errors";

export interface PreviewState<T> {
  answer: T | null;
  error: string | null;
  // A request is out (or about to go) and has no answer yet.
  waiting: boolean;
}

export function usePreviewAnswer<T>(
  send: (body: Record<string, unknown>) => Promise<T>,
  body: Record<string, unknown> | null,
  waitMs: number,
): PreviewState<T> {
  const key = body === null ? null : JSON.stringify(body);
  // Callers pass a new arrow on every drawing; only the request decides when to ask again.
  const sendRef = useRef(send);
  sendRef.current = send;
  const [result, setResult] = useState<{ key: string; answer: T | null; error: string | null } | null>(null);

  useEffect(() => {
    if (key === null) return undefined;
    let live = true;
    const timer = setTimeout(() => {
      sendRef.current(JSON.parse(key) as Record<string, unknown>).then(
        (answer) => live && setResult({ key, answer, error: null }),
        (failure: unknown) => live && setResult({ key, answer: null, error: errorMessage(failure) }),
      );
    }, waitMs);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [key, waitMs]);

  const current = key !== null && result?.key === key ? result : null;
  return {
    answer: current?.answer ?? null,
    error: current?.error ?? null,
    waiting: key !== null && current === null,
  };
}
