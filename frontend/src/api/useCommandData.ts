// The one way a screen loads what a command answers: the newest load wins (an answer that arrives
// after a newer load started, or after the screen went away, is dropped), a visible load shows
// `loading`, a quiet one keeps what is shown until its answer, and a failure becomes `error` while
// the last answer stays shown.
import { useCallback, useEffect, useRef, useState } from "react";
import type { DependencyList } from "react";
import { errorMessage } from "./errors";

export type ReloadKind = "visible" | "quiet";

export interface CommandData<T> {
  data: T | null;
  error: string | null;
  loading: boolean;
  reload: (kind?: ReloadKind) => Promise<void>;
}

interface Loaded<T> {
  data: T | null;
  error: string | null;
  loading: boolean;
}

// Loads when first shown and again whenever `deps` change; `load` is read at the time of each
// load, so a new function on every render does not load again.
export function useCommandData<T>(load: () => Promise<T>, deps: DependencyList): CommandData<T> {
  const [state, setState] = useState<Loaded<T>>({ data: null, error: null, loading: true });
  const latest = useRef(0);
  const loadRef = useRef(load);
  loadRef.current = load;

  const run = useCallback(async (kind: ReloadKind) => {
    const ticket = ++latest.current;
    if (kind === "visible") setState((s) => (s.loading ? s : { ...s, loading: true }));
    try {
      const data = await loadRef.current();
      if (ticket === latest.current) setState({ data, error: null, loading: false });
    } catch (e) {
      if (ticket === latest.current)
        setState((s) => ({ data: s.data, error: errorMessage(e), loading: false }));
    }
  }, []);

  useEffect(() => {
    void run("visible");
    return () => {
      latest.current += 1;
    };
    // The caller names what the load depends on.
  }, deps);

  const reload = useCallback((kind: ReloadKind = "quiet") => run(kind), [run]);
  return { ...state, reload };
}
