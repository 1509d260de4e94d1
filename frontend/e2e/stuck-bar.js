// A look at the bar stuck to a side panel's bottom (a preview's lines over Cancel and Save), shared
// by the browser tests and the window tests: the room its kept place holds beyond the lines it
// shows, the fields that stay under it with the panel scrolled to its end, and the edge it draws
// over a field it covers.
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

  // Scrolls the open panel as far as puts the label of its field `label` just above the bar, the
  // field's box under it: as a user who scrolled a little finds it.
  function peekAbove(label) {
    const body = document.querySelector(".slide-panel .panel-body");
    const bar = body.querySelector(".sticky-actions").getBoundingClientRect();
    const field = [...body.querySelectorAll(".field")].find(
      (f) => f.querySelector(".field-label")?.textContent === label,
    );
    body.scrollTop += field.getBoundingClientRect().top - bar.top + 12;
  }

  // The fields the bar's top edge stands over (a label above it, the box under it), whether that
  // edge is drawn (a border or a shadow) and whether the bar hides what lies under it.
  function edge() {
    const bar = document.querySelector(".slide-panel .sticky-actions");
    const top = bar.getBoundingClientRect().top;
    const covered = [...bar.closest(".panel-body").querySelectorAll(".field")]
      .filter((f) => {
        const box = f.getBoundingClientRect();
        return box.top < top && box.bottom > top + 0.5;
      })
      .map((f) => f.querySelector(".field-label")?.textContent);
    const style = getComputedStyle(bar);
    const alpha = (colour) => {
      const parts = /rgba?\(([^)]*)\)/.exec(colour)?.[1].split(",") ?? [];
      return parts.length === 4 ? Number(parts[3]) : parts.length === 3 ? 1 : 0;
    };
    const border =
      parseFloat(style.borderTopWidth) >= 1 &&
      style.borderTopStyle !== "none" &&
      alpha(style.borderTopColor) > 0;
    return {
      covered,
      drawn: border || style.boxShadow !== "none",
      solid: alpha(style.backgroundColor) === 1,
    };
  }

  return { emptyRoom, fieldsUnder, peekAbove, edge };
})();
