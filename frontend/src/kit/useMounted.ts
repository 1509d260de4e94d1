// Whether the component is still on the page: an answer that arrives after it closed must not
// set its state.
import { useEffect, useRef } from "react";
import type { MutableRefObject } from "react";

export function useMounted(): MutableRefObject<boolean> {
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  return mounted;
}
