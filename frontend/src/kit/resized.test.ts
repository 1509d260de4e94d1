// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { watchSizes, whenResized } from "./resized";

// A stand-in for the engine's ResizeObserver: `report` delivers a size for a watched box, as the
// engine does once it is watched and whenever it changes size.
class FakeObserver {
  static last: FakeObserver;
  watched = new Set<Element>();
  constructor(private readonly callback: ResizeObserverCallback) {
    FakeObserver.last = this;
  }
  observe(box: Element) {
    this.watched.add(box);
  }
  disconnect() {
    this.watched.clear();
  }
  report(box: Element, width: number, height: number) {
    if (!this.watched.has(box)) return;
    const entry = { target: box, borderBoxSize: [{ inlineSize: width, blockSize: height }] };
    this.callback([entry as unknown as ResizeObserverEntry], this as unknown as ResizeObserver);
  }
}

describe("watchSizes", () => {
  beforeEach(() => vi.stubGlobal("ResizeObserver", FakeObserver));
  afterEach(() => vi.unstubAllGlobals());

  it("runs nothing when a box is first reported at the size it was watched with, then on each change", () => {
    const run = vi.fn();
    const sizes = watchSizes(run);
    const box = document.createElement("div");
    sizes.watch(box, { width: 240, height: 219.4 });
    FakeObserver.last.report(box, 240, 219.4);
    expect(run).not.toHaveBeenCalled();
    FakeObserver.last.report(box, 240, 300);
    expect(run).toHaveBeenCalledTimes(1);
    // Placed again at the size it now has: a report of it runs nothing more.
    sizes.watch(box, { width: 240, height: 190 });
    FakeObserver.last.report(box, 240, 190);
    expect(run).toHaveBeenCalledTimes(1);
    sizes.stop();
  });

  it("runs on the window's resize until stopped, and for a box watched without a size on its first report", () => {
    const run = vi.fn();
    const box = document.createElement("div");
    const stop = whenResized(box, run);
    FakeObserver.last.report(box, 100, 50);
    window.dispatchEvent(new Event("resize"));
    expect(run).toHaveBeenCalledTimes(2);
    stop();
    window.dispatchEvent(new Event("resize"));
    FakeObserver.last.report(box, 100, 80);
    expect(run).toHaveBeenCalledTimes(2);
  });
});
