// Runs `run` whenever `box` or the window changes size (and once the box is first measured);
// answers how to stop.
export function whenResized(box: Element, run: () => void): () => void {
  const sized = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(() => run());
  sized?.observe(box);
  window.addEventListener("resize", run);
  return () => {
    sized?.disconnect();
    window.removeEventListener("resize", run);
  };
}
