import type { JsonObject } from "./bridge";
import { makeUiError } from "./errors";

// Where the page sends its requests when it runs in a plain browser, outside the desktop program.
export const HTTP_FALLBACK_BASE = "http://127.0.0.1:8000";

export type HttpMethod = "GET" | "POST" | "PATCH" | "PUT" | "DELETE";
export type HttpRequest = (method: HttpMethod, path: string, body?: unknown) => Promise<unknown>;

function failureText(body: unknown, status: number): string {
  const detail = typeof body === "object" && body !== null ? (body as JsonObject).detail : undefined;
  if (Array.isArray(detail)) {
    return detail.map((item) => String((item as JsonObject | null)?.msg)).join("; ");
  }
  if (detail !== undefined) return typeof detail === "string" ? detail : JSON.stringify(detail);
  return `HTTP ${status}`;
}

export function makeHttpRequest(fetchFn: typeof fetch = (...a) => fetch(...a)): HttpRequest {
  return async (method, path, body) => {
    const response = await fetchFn(HTTP_FALLBACK_BASE + path, {
      method,
      headers: { "Content-Type": "application/json" },
      ...(body === undefined ? {} : { body: JSON.stringify(body) }),
    });
    if (response.status === 204) return null;
    const parsed: unknown = await response.json();
    if (!response.ok) throw makeUiError(failureText(parsed, response.status));
    return parsed;
  };
}

// Builds a path from literal parts and values, each value percent-encoded so that no value can
// reach another path segment or the query.
export function path(parts: TemplateStringsArray, ...values: Array<string | number>): string {
  return parts.reduce((acc, part, i) => acc + encodeURIComponent(String(values[i - 1])) + part);
}

// Adds the query parameters whose value was given (not undefined or null).
export function withQuery(base: string, params: Record<string, string | number | null | undefined>): string {
  const given = Object.entries(params).filter(
    (entry): entry is [string, string | number] => entry[1] !== undefined && entry[1] !== null,
  );
  if (given.length === 0) return base;
  return `${base}?${given.map(([k, v]) => `${k}=${encodeURIComponent(String(v))}`).join("&")}`;
}
