// Where the keyboard goes, recorded inside the page as it stands. The window tests
// (tests/desktop/window_keyboard_test.cc) run this file in the program's own window (WebKitGTK),
// press Tab or Shift+Tab many times in one go through the X server, as a user would, and read the
// log once: after each press, the control that holds the focus, whether it shows the page's ring,
// whether it lies with its ring wholly in the window, and whether the page still has the keyboard.
globalThis.tallyroostFocusWalk ??= (() => {
  // What a browser may stop on with Tab, before the checks of `expected` below.
  const CONTROLS =
    'a[href], button, input:not([type="hidden"]), select, textarea, summary, [contenteditable="true"], [tabindex]';
  let log = [];
  let within = "body";
  let marks = 0;

  // One name for each stop: a named radio group is one stop, whichever of its radios has the focus.
  const idOf = (el) => {
    if (el.matches('input[type="radio"]') && el.name !== "") return `radio group "${el.name}"`;
    el.dataset.walkId ??= String((marks += 1));
    return `#${el.dataset.walkId}`;
  };

  const nameOf = (el) => {
    const text =
      el.getAttribute("aria-label") ||
      el.closest("label")?.textContent?.trim() ||
      el.textContent?.trim() ||
      el.getAttribute("title") ||
      el.getAttribute("placeholder") ||
      el.outerHTML.slice(0, 60);
    return `${el.tagName.toLowerCase()} "${text.slice(0, 60)}"`;
  };

  // A switch's hidden box draws its ring on the track beside it.
  const drawnOf = (el) => (el.matches(".toggle input") ? (el.nextElementSibling ?? el) : el);

  const accent = () => {
    const probe = document.createElement("span");
    probe.style.color = "var(--amber)";
    document.body.append(probe);
    const colour = getComputedStyle(probe).color;
    probe.remove();
    return colour;
  };

  // The page's ring: 2 px in the accent colour, off the control's edge. Read whatever made it show
  // (WebKit sets no :focus-visible after an arrow key nor on a date field).
  const ringOf = (el) => {
    const drawn = drawnOf(el);
    // Where a ring eases in, as it will stand.
    for (const easing of drawn.getAnimations()) if (easing instanceof CSSTransition) easing.finish();
    const style = getComputedStyle(drawn);
    const ring =
      style.outlineStyle === "solid" &&
      style.outlineWidth === "2px" &&
      style.outlineColor === accent() &&
      parseFloat(style.outlineOffset) > 0;
    return { ring, reach: ring ? parseFloat(style.outlineOffset) + 2 : 0 };
  };

  // What the focus is on now, and what is wrong with it as a stop inside `within`.
  const look = () => {
    const el = document.activeElement;
    if (!document.hasFocus()) return { id: null, faults: ["the page lost the keyboard"] };
    if (el === null || el === document.body || el === document.documentElement) {
      return { id: null, faults: ["the focus is on the page's body"] };
    }
    const name = nameOf(el);
    const faults = [];
    if (!el.closest(within)) faults.push(`${name} is outside ${within}`);
    const drawn = drawnOf(el);
    const box = drawn.getBoundingClientRect();
    const shown =
      box.width > 0 &&
      box.height > 0 &&
      drawn.checkVisibility({ opacityProperty: true, visibilityProperty: true });
    if (!shown) faults.push(`${name} is not drawn`);
    const { ring, reach } = ringOf(el);
    if (!ring) faults.push(`${name} shows no ring`);
    const [left, top, right, bottom] = [
      box.left - reach,
      box.top - reach,
      box.right + reach,
      box.bottom + reach,
    ];
    if (left < 0 || top < 0 || right > innerWidth || bottom > innerHeight) {
      const at = [left, top, right, bottom].map(Math.round);
      faults.push(
        `${name} lies at ${at[0]},${at[1]} to ${at[2]},${at[3]}, outside the ${innerWidth}x${innerHeight} window`,
      );
    } else if (shown) {
      const hit = document.elementFromPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
      if (hit !== null && !drawn.contains(hit)) faults.push(`${name} is covered by ${nameOf(hit)}`);
    }
    return { id: idOf(el), name, faults };
  };

  // Each press is looked at once its move is over: once the control is scrolled into view, which
  // WebKit does on a timer of its own, after the next frame; at the latest when the next key
  // comes, before it moves the focus on.
  let pending = null;
  const settle = () => {
    if (pending === null) return;
    log[pending] = look();
    pending = null;
  };
  const later = (turns, then) => setTimeout(() => (turns > 1 ? later(turns - 1, then) : then()), 0);
  const onKeyDown = (event) => {
    settle();
    if (event.code !== "Tab") return;
    pending = log.length;
    log.push(null);
    const at = pending;
    later(2, () =>
      requestAnimationFrame(() =>
        later(2, () => {
          if (pending === at) settle();
        }),
      ),
    );
  };

  return {
    // Starts a new log of the stops inside `selector`.
    start(selector = "body") {
      within = selector;
      log = [];
      pending = null;
      window.removeEventListener("keydown", onKeyDown, true);
      window.addEventListener("keydown", onKeyDown, true);
      return true;
    },

    // The log of `presses` presses, once the last has been looked at (the page may take the keys
    // a while after they were sent), or as it stands after `limit` ms: one entry a press.
    async log(presses, limit = 10000) {
      const until = performance.now() + limit;
      while ((log.length < presses || pending !== null) && performance.now() < until) {
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      return log;
    },

    // The stops Tab should reach inside the element of `selector`, in order: every control that is
    // drawn, enabled and not taken out of the Tab order, a radio group once.
    expected(selector = "body") {
      const box = document.querySelector(selector);
      if (box === null) return { ids: [], names: [] };
      const ids = [];
      const names = [];
      for (const el of box.querySelectorAll(CONTROLS)) {
        if (el.tabIndex < 0 || el.matches(":disabled") || el.closest("[inert]")) continue;
        if (!el.checkVisibility({ visibilityProperty: true })) continue;
        if (el.matches("summary") && el.parentElement.querySelector(":scope > summary") !== el) continue;
        const id = idOf(el);
        if (ids.includes(id)) continue;
        ids.push(id);
        names.push(nameOf(el));
      }
      return { ids, names };
    },

    // Puts the focus on the first stop of `selector` (the checked radio of a group); answers its id.
    focusFirst(selector = "body") {
      const [first] = this.expected(selector).ids;
      const el = first.startsWith("radio group")
        ? (document.querySelector(`${selector} input[type="radio"][name="${first.slice(13, -1)}"]:checked`) ??
          document.querySelector(`${selector} input[type="radio"][name="${first.slice(13, -1)}"]`))
        : document.querySelector(`[data-walk-id="${first.slice(1)}"]`);
      el.focus();
      return document.activeElement === el ? first : null;
    },

    look,
  };
})();
