// A look at the bar stuck to a side panel's bottom (a preview's lines over Cancel and Save), shared
// by the browser tests and the window tests: the room its kept place holds beyond the lines it
// shows, and the fields that stay under it with the panel scrolled to its end.
globalThis.tallyroostStuckBar ??= (() => {
  // The empty room the kept place in the bar of the open panel holds, in pixels.
  function emptyRoom() {
    const place = document.querySelector(".slide-panel .sticky-actions .kept-place");
    if (place === null) return 0;
    const lines = [...place.querySelector(".kept-place-shown").children].map((line) =>
      line.getBoundingClientRect(),
    );
    const shown =
      lines.length === 0 ? 0 : Math.max(...lines.map((b) => b.bottom)) - Math.min(...lines.map((b) => b.top));
    return place.getBoundingClientRect().height - shown;
  }

  // The labels of the fields the bar still covers with the panel scrolled to its end, the panel's
  // scroll put back after.
  function fieldsUnder() {
    const body = document.querySelector(".slide-panel .panel-body");
    const before = body.scrollTop;
    body.scrollTop = body.scrollHeight;
    const top = body.querySelector(".sticky-actions").getBoundingClientRect().top;
    const under = [...body.querySelectorAll(".field")]
      .filter((f) => f.getBoundingClientRect().bottom > top + 0.5)
      .map((f) => f.querySelector(".field-label")?.textContent);
    body.scrollTop = before;
    return under;
  }

  return { emptyRoom, fieldsUnder };
})();
