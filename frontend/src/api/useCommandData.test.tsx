// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { deferred } from "../testing/deferred";
import { useCommandData } from "./useCommandData";

describe("useCommandData", () => {
  it("loads when first shown and keeps only the newest answer", async () => {
    const answers = [deferred<string>(), deferred<string>()];
    let call = 0;
    const { result, rerender } = renderHook(
      ({ id }) => useCommandData(() => answers[call++]!.promise, [id]),
      {
        initialProps: { id: 1 },
      },
    );
    expect(result.current).toMatchObject({ data: null, loading: true, error: null });
    rerender({ id: 2 });
    await act(async () => answers[1]!.resolve("second"));
    await act(async () => answers[0]!.resolve("first, late"));
    expect(result.current).toMatchObject({ data: "second", loading: false, error: null });
  });

  it("a quiet reload keeps what is shown, a visible one shows loading", async () => {
    let next = deferred<number>();
    const { result } = renderHook(() => useCommandData(() => next.promise, []));
    await act(async () => next.resolve(1));
    next = deferred<number>();
    act(() => void result.current.reload("quiet"));
    expect(result.current).toMatchObject({ data: 1, loading: false });
    act(() => void result.current.reload("visible"));
    expect(result.current).toMatchObject({ data: 1, loading: true });
    await act(async () => next.resolve(2));
    expect(result.current).toMatchObject({ data: 2, loading: false });
  });

  it("reports a failure as text and keeps the last answer", async () => {
    let next = deferred<number>();
    const { result } = renderHook(() => useCommandData(() => next.promise, []));
    await act(async () => next.resolve(1));
    next = deferred<number>();
    const reloading = result.current.reload();
    await act(async () => {
      next.reject(new Error("The disk is full."));
      await reloading;
    });
    expect(result.current).toMatchObject({ data: 1, error: "The disk is full.", loading: false });
  });

  it("drops an answer that arrives after the screen went away", async () => {
    const answer = deferred<number>();
    const errors = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const { result, unmount } = renderHook(() => useCommandData(() => answer.promise, []));
    unmount();
    await act(async () => answer.resolve(5));
    expect(result.current.data).toBeNull();
    expect(errors).not.toHaveBeenCalled();
    errors.mockRestore();
  });
});
