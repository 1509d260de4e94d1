// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { deferred } from "../testing/deferred";
import { previewFor, usePreview } from "./usePreview";

describe("usePreview", () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  it("sends the newest body once the user has stopped, and drops a late answer", async () => {
    vi.useFakeTimers();
    const answers = new Map<number, ReturnType<typeof deferred<string>>>();
    const send = vi.fn((body: { n: number }) => {
      const answer = deferred<string>();
      answers.set(body.n, answer);
      return answer.promise;
    });
    const { result, rerender } = renderHook(({ body }) => usePreview(send, body, 400), {
      initialProps: { body: { n: 1 } as { n: number } | null },
    });
    act(() => vi.advanceTimersByTime(399));
    rerender({ body: { n: 2 } });
    act(() => vi.advanceTimersByTime(400));
    expect(send.mock.calls.map(([b]) => b.n)).toEqual([2]);

    rerender({ body: { n: 3 } });
    act(() => vi.advanceTimersByTime(400));
    await act(async () => answers.get(3)!.resolve("three"));
    await act(async () => answers.get(2)!.resolve("two, late"));
    expect(result.current).toEqual({ answer: "three", sent: { n: 3 }, failed: false, error: null });

    // An equal body built again asks nothing new.
    rerender({ body: { n: 3 } });
    act(() => vi.advanceTimersByTime(400));
    expect(send).toHaveBeenCalledTimes(2);
  });

  it("clears at once for a null body and says when and why the preview failed", async () => {
    vi.useFakeTimers();
    const answer = deferred<string>();
    const { result, rerender } = renderHook(({ body }) => usePreview(() => answer.promise, body, 10), {
      initialProps: { body: { n: 1 } as { n: number } | null },
    });
    act(() => vi.advanceTimersByTime(10));
    await act(async () => answer.reject(new Error("no")));
    expect(result.current).toEqual({ answer: null, sent: { n: 1 }, failed: true, error: "no" });
    rerender({ body: null });
    expect(result.current).toEqual({ answer: null, sent: null, failed: false, error: null });
  });

  it("gives the answer only to the body it answers", () => {
    const answered = { answer: "two", sent: { n: 2 }, failed: false, error: null };
    expect(previewFor(answered, { n: 2 })).toEqual({ answer: "two", error: null, waiting: false });
    expect(previewFor(answered, { n: 3 })).toEqual({ answer: null, error: null, waiting: true });
    expect(previewFor(answered, null)).toEqual({ answer: null, error: null, waiting: false });
    const failed = { answer: null, sent: { n: 2 }, failed: true, error: "busy" };
    expect(previewFor(failed, { n: 2 })).toEqual({ answer: null, error: "busy", waiting: false });
  });
});
