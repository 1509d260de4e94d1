// How long opening a drop-down takes, looked at inside the page: from the click or key press that
// opens it, as the page sees it, to the drop-down in the page and placed (the page's own work for
// the press: drawing it and placing it), and to the end of the frame that first shows it (that
// frame's own work, and what a scroll to show it costs the engine to draw, included). Run in the
// page as it is by the measurement of the drop-downs in Chromium (measure-drop-downs.mjs) and in
// the program's own window (tests/tools/measure_window_drop_downs.cc), so that both engines are
// timed alike.
globalThis.tallyroostOpenTime ??= (() => {
  let taken = null;

  // Starts timing the next opening of the drop-down `selector`.
  function arm(selector) {
    taken = null;
    let start = null;
    // Read as the page sees the press: an engine may stamp the event with the time it came in.
    const began = () => {
      start = performance.now();
      removeEventListener("click", began, true);
      removeEventListener("keydown", began, true);
    };
    addEventListener("click", began, true);
    addEventListener("keydown", began, true);
    // Told once the page has put it in and its effects, the placement among them, have run.
    const seen = new MutationObserver(() => {
      if (start === null || document.querySelector(selector) === null) return;
      seen.disconnect();
      const placed = performance.now() - start;
      requestAnimationFrame(() => {
        // A message sent from the frame's start is read once the frame is drawn.
        const after = new MessageChannel();
        after.port1.onmessage = () => {
          taken = { placed, drawn: performance.now() - start };
        };
        after.port2.postMessage(null);
      });
    });
    seen.observe(document, { subtree: true, childList: true });
  }

  // The milliseconds the last opening took to be placed and drawn ({placed, drawn}), once it is
  // drawn; null until then.
  return { arm, taken: () => taken };
})();
