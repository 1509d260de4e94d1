import { describe, expect, it, vi } from "vitest";
import { HTTP_FALLBACK_BASE, makeHttpRequest } from "./http";

function answering(response: Response) {
  return vi.fn(async (_url: string | URL | Request, _init?: RequestInit) => response);
}

describe("httpRequest", () => {
  it("sends JSON to the loopback service and answers the parsed body", async () => {
    const fetchFn = answering(Response.json([{ id: 1 }]));
    await expect(makeHttpRequest(fetchFn)("POST", "/accounts", { name: "Checking" })).resolves.toEqual([
      { id: 1 },
    ]);
    expect(HTTP_FALLBACK_BASE).toBe("http://127.0.0.1:8000");
    expect(fetchFn).toHaveBeenCalledWith("http://127.0.0.1:8000/accounts", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: '{"name":"Checking"}',
    });
  });

  it("answers null for 204 without reading the body", async () => {
    const json = vi.fn();
    const fetchFn = vi.fn(async () => ({ status: 204, ok: true, json }) as unknown as Response);
    await expect(makeHttpRequest(fetchFn)("DELETE", "/accounts/3")).resolves.toBeNull();
    expect(json).not.toHaveBeenCalled();
  });

  it.each<[string, unknown, number, { message: string; code: string; detail: string }]>([
    [
      "a detail list joins its msg texts",
      { detail: [{ msg: "name required", loc: ["body"] }, { msg: "amount required" }] },
      422,
      {
        message:
          "Tallyroost could not save this. Please try again. (Technical detail \u2013 name required; amount required)",
        code: "error",
        detail: "name required; amount required",
      },
    ],
    [
      "a detail text is made friendly",
      { detail: "invalid: label required" },
      400,
      { message: "Type a short name in the Label field.", code: "error", detail: "invalid: label required" },
    ],
    [
      "the code comes from the rules",
      { detail: "$5.00 is below the cards' combined minimum payments" },
      400,
      {
        message: "$5.00 is below the cards' combined minimum payments",
        code: "budget_below_minimum",
        detail: "$5.00 is below the cards' combined minimum payments",
      },
    ],
    [
      "no detail gives the status",
      { error: "x" },
      500,
      { message: "HTTP 500", code: "error", detail: "HTTP 500" },
    ],
  ])("%s", async (_case, body, status, expected) => {
    const fetchFn = answering(Response.json(body, { status }));
    await expect(makeHttpRequest(fetchFn)("GET", "/bills")).rejects.toMatchObject(expected);
  });

  it("fails with the parser's error when the body is not JSON", async () => {
    const fetchFn = answering(new Response("<html>oops</html>", { status: 502 }));
    await expect(makeHttpRequest(fetchFn)("GET", "/bills")).rejects.toBeInstanceOf(SyntaxError);
  });
});
