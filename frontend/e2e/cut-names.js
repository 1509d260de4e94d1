// How the page draws the names it cuts, looked at inside the page as it stands. The file is run in
// the page as it is, before a call of one of its functions, by the browser tests in Chromium
// (helpers.mjs) and by the window tests in WebKitGTK (tests/desktop/window_test.cc), so that both
// engines are held to the same rules.
globalThis.tallyroostCutNames = {
  // Resolves once the names have stopped changing (a name is cut, or a table fitted, a frame or two
  // after it is drawn), or after `limit` ms.
  async settled(limit = 5000) {
    const until = performance.now() + limit;
    const look = () =>
      Array.from(
        document.querySelectorAll(".long-name, .data-table"),
        (el) => `${el.className} ${el.getAttribute("style")} ${el.getBoundingClientRect().width}`,
      ).join("|");
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    let last = look();
    let still = 0;
    while (still < 3 && performance.now() < until) {
      await frame();
      const now = look();
      still = now === last ? still + 1 : 0;
      last = now;
    }
  },

  // Each word (a run of letters and digits) in the boxes matched by `selector` whose text lies on
  // more than one line, a line hidden below its clipping box not counted.
  brokenWords(selector) {
    const broken = new Set();
    // The box that hides what runs out of `el`, if any.
    const clip = (el) => {
      for (let up = el; up !== null && up !== document.body; up = up.parentElement) {
        if (getComputedStyle(up).overflowY !== "visible") return up.getBoundingClientRect();
      }
      return null;
    };
    const seen = new Set();
    for (const box of document.querySelectorAll(selector)) {
      const walker = document.createTreeWalker(box, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
        if (seen.has(node)) continue;
        seen.add(node);
        const hides = clip(node.parentElement);
        for (const match of node.data.matchAll(/[\p{L}\p{N}]+/gu)) {
          const range = document.createRange();
          range.setStart(node, match.index);
          range.setEnd(node, match.index + match[0].length);
          const lines = new Set(
            [...range.getClientRects()]
              .filter((r) => r.width > 0 && r.height > 0)
              .filter((r) => hides === null || (r.top + r.bottom) / 2 < hides.bottom)
              .map((r) => Math.round(r.top)),
          );
          if (lines.size > 1) {
            const cell = node.parentElement.closest("td, th") ?? node.parentElement;
            const where = `${cell.tagName.toLowerCase()} "${cell.textContent.trim().slice(0, 40)}"`;
            broken.add(`"${match[0].slice(0, 40)}" breaks over ${lines.size} lines in ${where}`);
          }
        }
      }
    }
    return [...broken];
  },

  // Each name matched by `selector` that is cut short without "…" at its cut or without its whole
  // text as its title. A name whose text runs out of its box sideways must be set on one line that
  // ends in an ellipsis: every engine draws "…" there, while WebKit draws none where a word runs out
  // of a box of two lines. A name cut after its last line must be clamped, which ends it in "…".
  cutWithoutEllipsis(selector = ".long-name, .long-word") {
    const faults = [];
    for (const el of document.querySelectorAll(selector)) {
      const style = getComputedStyle(el);
      const text = el.textContent;
      const what = `"${text.slice(0, 40)}" (${Math.round(el.clientWidth)} px)`;
      const whole = el.getAttribute("title") === text;
      if (el.scrollWidth > el.clientWidth + 1) {
        const oneLine =
          style.whiteSpace === "nowrap" &&
          style.textOverflow === "ellipsis" &&
          style.overflowX !== "visible" &&
          style.display !== "-webkit-box";
        if (!oneLine) faults.push(`${what} runs out of its box sideways without "…"`);
        else if (!whole) faults.push(`${what} is cut without its whole text as its title`);
      } else if (el.scrollHeight > el.clientHeight + 1) {
        if (style.webkitLineClamp === "none") faults.push(`${what} is cut after its lines without "…"`);
        else if (!whole) faults.push(`${what} is cut without its whole text as its title`);
      }
    }
    return faults;
  },
};
