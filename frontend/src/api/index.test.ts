// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";

afterEach(() => {
  window.location.hash = "";
  vi.unstubAllGlobals();
  vi.resetModules();
});

describe("hasDesktopBridge", () => {
  it("is false in a plain browser, where startupState answers without a request", async () => {
    const fetchFn = vi.fn();
    vi.stubGlobal("fetch", fetchFn);
    const client = await import("./index");
    expect(client.hasDesktopBridge).toBe(false);
    await expect(client.api.startupState()).resolves.toEqual({ blocked: false });
    expect(fetchFn).not.toHaveBeenCalled();
  });

  it("is decided once, when the script is first evaluated", async () => {
    window.location.hash = "#key=abc";
    const fetchFn = vi.fn(async () => Response.json({ blocked: true }));
    vi.stubGlobal("fetch", fetchFn);
    const client = await import("./index");
    window.location.hash = "";
    expect(client.hasDesktopBridge).toBe(true);
    await expect(client.api.startupState()).resolves.toEqual({ blocked: true });
    expect(fetchFn).toHaveBeenCalledWith("/invoke/startup_state", expect.anything());
  });
});
