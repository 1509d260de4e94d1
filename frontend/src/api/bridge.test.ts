import { afterEach, describe, expect, it, vi } from "vitest";
import { detectBridge, headlessBridge, keyFromFragment, windowBridge } from "./bridge";

function settle(promise: Promise<unknown>): Promise<{ value?: unknown; reason?: unknown }> {
  return promise.then(
    (value) => ({ value }),
    (reason: unknown) => ({ reason }),
  );
}

describe("keyFromFragment", () => {
  it.each<[string, string | null]>([
    ["#key=abcde", "abcde"],
    ["#key=a%2Bb%23c%26d", "a+b#c&d"],
    ["#key=a+b", "a+b"],
    ["#x=1&key=k", "k"],
    ["#key=", null],
    ["#monkey=1", null],
    ["#key=%E0%A4%A", null],
    ["", null],
  ])("%j gives %j", (hash, key) => {
    expect(keyFromFragment(hash)).toBe(key);
  });
});

describe("window bridge", () => {
  function handlerReplying(reply: () => Promise<unknown>) {
    return { postMessage: vi.fn(reply) };
  }

  it("posts the key, the command and its arguments", async () => {
    const handler = handlerReplying(async () => ({ ok: true, value: { blocked: false } }));
    await expect(windowBridge(handler, "K3y").invoke("startup_state", { a: 1 })).resolves.toEqual({
      blocked: false,
    });
    expect(handler.postMessage).toHaveBeenCalledWith({ key: "K3y", cmd: "startup_state", args: { a: 1 } });
  });

  it.each<[string, () => Promise<unknown>, { value?: unknown; reason?: unknown }]>([
    ["an answer of nothing is null", async () => ({ ok: true }), { value: null }],
    [
      "a CommandError is rejected as the raw object",
      async () => ({ ok: false, error: { code: "error", detail: "open db: x" } }),
      { reason: { code: "error", detail: "open db: x" } },
    ],
    [
      "a refusal text is rejected as the raw text",
      async () => ({ ok: false, error: "bad key" }),
      { reason: "bad key" },
    ],
    [
      "a failure of WebKit itself becomes a text",
      () => Promise.reject(new Error("handler gone")),
      { reason: "command call failed: handler gone" },
    ],
    [
      "a reply without the envelope becomes a text",
      async () => 5,
      { reason: "command call failed: unexpected reply 5" },
    ],
  ])("%s", async (_case, reply, expected) => {
    expect(await settle(windowBridge(handlerReplying(reply), "k").invoke("c", {}))).toStrictEqual(expected);
  });
});

describe("headless bridge", () => {
  function answering(response: () => Response) {
    return vi.fn(async (_url: string | URL | Request, _init?: RequestInit) => response());
  }

  it("posts the arguments as JSON with the key header", async () => {
    const fetchFn = answering(() => Response.json({ blocked: false }));
    await expect(headlessBridge("a+b#", fetchFn).invoke("startup_state", { x: [1] })).resolves.toEqual({
      blocked: false,
    });
    expect(fetchFn).toHaveBeenCalledWith("/invoke/startup_state", {
      method: "POST",
      headers: { "Content-Type": "application/json", "X-Tallyroost-Key": "a+b#" },
      body: '{"x":[1]}',
    });
  });

  it("percent-encodes the command name", async () => {
    const fetchFn = answering(() => Response.json(null));
    await headlessBridge("k", fetchFn).invoke("a/b?c", {});
    expect(fetchFn.mock.calls[0]![0]).toBe("/invoke/a%2Fb%3Fc");
  });

  it.each<[string, () => Response, { value?: unknown; reason?: unknown }]>([
    ["200 resolves with the answer", () => Response.json([1, 2]), { value: [1, 2] }],
    ["200 with null resolves with null", () => Response.json(null), { value: null }],
    ["an empty 200 resolves with null", () => new Response("", { status: 200 }), { value: null }],
    [
      "422 rejects with the raw CommandError",
      () => Response.json({ code: "confirm_required", detail: "d" }, { status: 422 }),
      { reason: { code: "confirm_required", detail: "d" } },
    ],
    [
      "422 rejects with the raw text",
      () => Response.json("name required", { status: 422 }),
      { reason: "name required" },
    ],
    [
      "403 rejects with a text",
      () => new Response("", { status: 403 }),
      { reason: "command call failed: HTTP 403" },
    ],
    [
      "a 200 that is not JSON rejects with a text",
      () => new Response("<html>", { status: 200 }),
      { reason: "command call failed: the answer is not JSON (HTTP 200)" },
    ],
  ])("%s", async (_case, response, expected) => {
    expect(await settle(headlessBridge("k", answering(response)).invoke("c", {}))).toStrictEqual(expected);
  });

  it("turns a network failure into a text", async () => {
    const fetchFn = vi.fn(async () => {
      throw new TypeError("Failed to fetch");
    });
    expect(await settle(headlessBridge("k", fetchFn).invoke("c", {}))).toStrictEqual({
      reason: "command call failed: Failed to fetch",
    });
  });
});

describe("detectBridge", () => {
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it("prefers the window's message handler with the injected key", async () => {
    const postMessage = vi.fn(async () => ({ ok: true, value: 1 }));
    const bridge = detectBridge({
      __TALLYROOST__: { key: "injected" },
      webkit: { messageHandlers: { tallyroost: { postMessage } } },
      location: { hash: "#key=other" },
    });
    await expect(bridge?.invoke("c", {})).resolves.toBe(1);
    expect(postMessage).toHaveBeenCalledWith({ key: "injected", cmd: "c", args: {} });
  });

  it("uses the headless door when the address carries a key", async () => {
    const fetchFn = vi.fn(async () => Response.json(2));
    vi.stubGlobal("fetch", fetchFn);
    const bridge = detectBridge({ location: { hash: "#key=k%2B1" } });
    await expect(bridge?.invoke("c", {})).resolves.toBe(2);
    expect(fetchFn).toHaveBeenCalledWith(
      "/invoke/c",
      expect.objectContaining({ headers: expect.objectContaining({ "X-Tallyroost-Key": "k+1" }) }),
    );
  });

  it.each([
    ["nothing injected", { location: { hash: "" } }],
    [
      "a handler without its key",
      { webkit: { messageHandlers: { tallyroost: { postMessage: vi.fn() } } }, location: { hash: "" } },
    ],
    ["a key without its handler", { __TALLYROOST__: { key: "k" }, location: { hash: "#other" } }],
  ])("finds no bridge with %s", (_case, win) => {
    expect(detectBridge(win)).toBeNull();
  });
});
