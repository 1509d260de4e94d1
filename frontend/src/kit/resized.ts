// Watches of a box's and the window's size.

export interface Size {
  width: number;
  height: number;
}

export interface SizeWatch {
  // Watches `box` too (once, however often given). `size`: its size as it now stands, so that a
  // report of that same size runs nothing (ResizeObserver reports every box it is given at once).
  watch: (box: Element, size?: Size) => void;
  stop: () => void;
}

// The size of the box a ResizeObserver reports, border included where the engine gives it.
function reported(entry: ResizeObserverEntry): Size {
  const border = entry.borderBoxSize?.[0];
  return border
    ? { width: border.inlineSize, height: border.blockSize }
    : { width: entry.contentRect.width, height: entry.contentRect.height };
}

const differ = (a: Size | undefined, b: Size) =>
  a === undefined || Math.abs(a.width - b.width) > 0.5 || Math.abs(a.height - b.height) > 0.5;

// Runs `run` whenever the window or a watched box changes size (and on a box's first report, unless
// it has the size it was watched with); answers the watch.
export function watchSizes(run: () => void): SizeWatch {
  const known = new Map<Element, Size | undefined>();
  const sized =
    typeof ResizeObserver === "undefined"
      ? null
      : new ResizeObserver((entries) => {
          let changed = false;
          for (const entry of entries) {
            const size = reported(entry);
            if (differ(known.get(entry.target), size)) changed = true;
            known.set(entry.target, size);
          }
          if (changed) run();
        });
  window.addEventListener("resize", run);
  return {
    watch: (box, size) => {
      if (!known.has(box)) sized?.observe(box);
      known.set(box, size);
    },
    stop: () => {
      sized?.disconnect();
      window.removeEventListener("resize", run);
    },
  };
}

// Runs `run` whenever `box` or the window changes size (and once the box is first measured);
// answers how to stop.
export function whenResized(box: Element, run: () => void): () => void {
  const sizes = watchSizes(run);
  sizes.watch(box);
  return sizes.stop;
}
