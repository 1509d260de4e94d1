// The desktop bridge: how the page hands one named command with its argument object to the native
// side. Both doors of the program implement the same small interface; the page never needs to know
// which one it runs behind.
//
// Window door (WebKit): before the page's script runs, the program injects a user script that sets
//   window.__TALLYROOST__ = { key: "<bridge key>" }
// and registers a script-message handler with reply named "tallyroost". When the window has loaded the
// page again because the page's process ended, the object also holds `notice`, a sentence to show the
// user once ("The page stopped unexpectedly and was loaded again."); later loads have none. The page posts
//   window.webkit.messageHandlers.tallyroost.postMessage({ key, cmd, args })
// where `key` is the injected key, `cmd` the command name and `args` the argument object. The native
// side always replies with a value (never through WebKit's error path, which would turn the answer
// into an Error):
//   { ok: true, value: <the command's JSON answer> }      resolves with `value`
//   { ok: false, error: <CommandError object or text> }  rejects with `error`, unchanged
//
// Headless door: the address carries the key in its fragment, "#key=<percent-encoded key>". A command
// is POST /invoke/<percent-encoded name> with the header "X-Tallyroost-Key: <key>" and the argument
// object as an application/json body. Status 200 resolves with the JSON answer, 422 rejects with the
// JSON answer (a CommandError object or a text), unchanged.
//
// A bridge rejects with the raw answer value, never wrapped in an Error; the command client turns it
// into the page's UI error. Only failures of the transport itself reject with a plain text.

import { errorMessage } from "./errors";

export type JsonObject = Record<string, unknown>;

export interface Bridge {
  invoke(command: string, args: JsonObject): Promise<unknown>;
}

export const KEY_HEADER = "X-Tallyroost-Key";

interface ReplyHandler {
  postMessage(message: { key: string; cmd: string; args: JsonObject }): Promise<unknown>;
}

interface BridgeWindow {
  __TALLYROOST__?: { key?: unknown };
  webkit?: { messageHandlers?: { tallyroost?: ReplyHandler } };
  location: { hash: string };
}

function isObject(value: unknown): value is JsonObject {
  return typeof value === "object" && value !== null;
}

function transportFailure(e: unknown): string {
  return `command call failed: ${errorMessage(e)}`;
}

export function windowBridge(handler: ReplyHandler, key: string): Bridge {
  return {
    async invoke(command, args) {
      let reply: unknown;
      try {
        reply = await handler.postMessage({ key, cmd: command, args });
      } catch (e) {
        throw transportFailure(e);
      }
      if (!isObject(reply) || typeof reply.ok !== "boolean") {
        throw `command call failed: unexpected reply ${JSON.stringify(reply) ?? String(reply)}`;
      }
      if (reply.ok) return reply.value ?? null;
      throw reply.error;
    },
  };
}

async function readJson(response: Response): Promise<unknown> {
  const text = await response.text();
  if (text === "") return null;
  try {
    return JSON.parse(text);
  } catch {
    throw `command call failed: the answer is not JSON (HTTP ${response.status})`;
  }
}

export function headlessBridge(key: string, fetchFn: typeof fetch = (...a) => fetch(...a)): Bridge {
  return {
    async invoke(command, args) {
      let response: Response;
      try {
        response = await fetchFn(`/invoke/${encodeURIComponent(command)}`, {
          method: "POST",
          headers: { "Content-Type": "application/json", [KEY_HEADER]: key },
          body: JSON.stringify(args),
        });
      } catch (e) {
        throw transportFailure(e);
      }
      if (response.status === 200) return readJson(response);
      if (response.status === 422) throw await readJson(response);
      throw `command call failed: HTTP ${response.status}`;
    },
  };
}

// The key from an address fragment such as "#key=abc%2B1"; decoded by hand because a Z85 key may hold
// "+", which form decoding would turn into a space.
export function keyFromFragment(hash: string): string | null {
  const match = /^#(?:.*&)?key=([^&]*)/.exec(hash);
  if (!match || match[1] === undefined || match[1] === "") return null;
  try {
    return decodeURIComponent(match[1]);
  } catch {
    return null;
  }
}

export function detectBridge(win: BridgeWindow): Bridge | null {
  const handler = win.webkit?.messageHandlers?.tallyroost;
  const injectedKey = win.__TALLYROOST__?.key;
  if (handler && typeof injectedKey === "string") return windowBridge(handler, injectedKey);
  const key = keyFromFragment(win.location.hash);
  return key === null ? null : headlessBridge(key);
}
