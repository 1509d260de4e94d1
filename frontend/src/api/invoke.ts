import type { Bridge, JsonObject } from "./bridge";
import { makeUiError } from "./errors";

export type Invoke = (command: string, args?: JsonObject) => Promise<unknown>;

// Turns whatever a command call was rejected with into the page's UI error.
export function toUiError(reason: unknown): Error {
  if (reason instanceof Error) return reason;
  if (typeof reason === "object" && reason !== null && "code" in reason) {
    const { code, detail } = reason as { code: unknown; detail?: unknown };
    return makeUiError(String(detail ?? code), String(code));
  }
  if (typeof reason === "string") return makeUiError(reason);
  return makeUiError(JSON.stringify(reason) ?? String(reason));
}

export function makeInvoke(bridge: Bridge | null): Invoke {
  return async (command, args = {}) => {
    if (bridge === null) throw makeUiError("desktop bridge not found");
    try {
      return await bridge.invoke(command, args);
    } catch (reason) {
      throw toUiError(reason);
    }
  };
}
