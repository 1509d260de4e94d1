// Where an open drop-down, menu, calendar or tool tip stands against the part of the window in
// which it can be seen, looked at inside the page as it stands. The file is run in the page as it
// is, before a call of its function, by the browser tests in Chromium (harness.mjs) and by the
// window tests in WebKitGTK (tests/desktop/window_dropdowns_test.cc), so that both engines are held
// to the one look.
globalThis.tallyroostInView ??= (() => {
  const span = (b) =>
    `${Math.round(b.left)},${Math.round(b.top)} to ${Math.round(b.right)},${Math.round(b.bottom)}`;
  const nameOf = (el) => `${el.tagName.toLowerCase()}${[...el.classList].map((c) => `.${c}`).join("")}`;
  // The part of `box` that shows its content: inside its border, beside its scroll bars.
  const shownPart = (box) => {
    const outer = box.getBoundingClientRect();
    const top = outer.top + box.clientTop;
    const left = outer.left + box.clientLeft;
    return { top, left, bottom: top + box.clientHeight, right: left + box.clientWidth };
  };
  // Half a pixel for the engines' rounding.
  const outside = (b, room) =>
    b.top < room.top - 0.5 ||
    b.left < room.left - 0.5 ||
    b.bottom > room.bottom + 0.5 ||
    b.right > room.right + 0.5;

  const meets = (a, b) =>
    a.top < b.bottom - 0.5 && a.bottom > b.top + 0.5 && a.left < b.right && a.right > b.left;
  const scrolls = (style) => /auto|scroll/.test(style.overflowY);

  // The rows of actions stuck to the bottom of the box `box` that scrolls (a side panel's Cancel /
  // Save with a form's preview lines, a dialog's buttons): each sticky box whose own scrolling box
  // is `box`, standing at its lower edge while its content is taller than it shows, whether stuck
  // there or scrolled to its place at the content's end, and a dialog's row of buttons always. A
  // short form's last row, which ends a box that has nothing to scroll, is not one.
  const stuckRows = (box, shown) => {
    if (box.scrollHeight <= box.clientHeight + 1 && box.getAttribute("aria-modal") !== "true") return [];
    return [...box.querySelectorAll("*")].filter((row) => {
      if (getComputedStyle(row).position !== "sticky") return false;
      let holder = row.parentElement;
      while (holder !== box && !scrolls(getComputedStyle(holder))) holder = holder.parentElement;
      return holder === box && row.getBoundingClientRect().bottom >= shown.bottom - 0.5;
    });
  };

  // Sentences naming each part of the visible room that the element `el` does not stand inside:
  // the window; every box around it that clips what overflows it, up to a box fixed to the window
  // (a side panel's body, a dialog, the screen's area), and above a row of actions stuck to the
  // bottom of such a box; below the title of the side panel or dialog it is in, that title in
  // sight; right of the
  // sidebar, when it is in neither; for a drop-down, off what it opens from (the other controls of
  // its picker or menu), which stands in view by the same look. None when it stands wholly in view.
  function faults(el) {
    if (el === null || !el.isConnected) return ["it is not shown"];
    const box = el.getBoundingClientRect();
    if (box.width === 0 && box.height === 0) return ["it is not drawn"];
    const found = [];
    const window = { top: 0, left: 0, right: innerWidth, bottom: innerHeight };
    if (outside(box, window))
      found.push(`it stands at ${span(box)}, outside the ${innerWidth}x${innerHeight} window`);
    for (let up = el.parentElement; up !== null && up !== document.documentElement; up = up.parentElement) {
      const style = getComputedStyle(up);
      if (style.overflowX !== "visible" || style.overflowY !== "visible") {
        const shown = shownPart(up);
        if (outside(box, shown))
          found.push(`it stands at ${span(box)}, cut by ${nameOf(up)}, which shows ${span(shown)}`);
        if (scrolls(style))
          for (const row of stuckRows(up, shown)) {
            if (row.contains(el)) continue;
            const b = row.getBoundingClientRect();
            const seen = {
              top: b.top,
              bottom: Math.min(b.bottom, shown.bottom),
              left: b.left,
              right: b.right,
            };
            if (meets(box, seen))
              found.push(
                `it stands at ${span(box)}, over ${nameOf(row)} stuck to the bottom of ${nameOf(up)} at ${span(seen)}`,
              );
          }
      }
      if (style.position === "fixed") break;
    }
    const holder = el.closest(".slide-panel, [aria-modal='true']");
    const title =
      holder === null
        ? null
        : holder.matches(".slide-panel")
          ? holder.querySelector(".panel-header")
          : document.getElementById(holder.getAttribute("aria-labelledby") ?? "");
    if (title !== null) {
      const under = title.getBoundingClientRect();
      // The title stays in sight: a dialog scrolled to show what opened keeps it, as a panel does.
      const seen = shownPart(holder);
      if (outside(under, seen))
        found.push(
          `its title ${JSON.stringify(title.textContent.trim().slice(0, 40))} stands at ${span(under)}, out of ${nameOf(holder)}'s sight at ${span(seen)}`,
        );
      if (meets(box, under))
        found.push(
          `it stands at ${span(box)}, over the title ${JSON.stringify(title.textContent.trim().slice(0, 40))} at ${span(under)}`,
        );
    }
    const sidebar = document.querySelector(".sidebar");
    if (holder === null && sidebar !== null) {
      const beside = sidebar.getBoundingClientRect();
      if (box.left < beside.right - 0.5)
        found.push(`it stands at ${span(box)}, under the sidebar (to ${Math.round(beside.right)})`);
    }
    if (el.matches(".drop-down"))
      for (const own of el.parentElement.children) {
        const at = own.getBoundingClientRect();
        if (own === el || at.width === 0) continue;
        if (meets(box, at))
          found.push(`it stands at ${span(box)}, over ${nameOf(own)} at ${span(at)}, which it opens from`);
        // What it opens from stays in sight with it, clear of a row stuck over it.
        for (const fault of faults(own)) found.push(`what it opens from, ${nameOf(own)}: ${fault}`);
      }
    return found;
  }

  return { faults };
})();
