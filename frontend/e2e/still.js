// Whether what the user acts on stays where it stood while the page answers, looked at inside the
// page as it stands. The file is run in the page as it is, before a call of its functions, by the
// browser tests (harness.mjs, `checkStill`); it may run in the program's own window as well.
//
// Once `watch` is called, each press of the pointer marks the control under it and each key the
// focused control; `markAt` marks one more (the control the pointer rests on while a preview
// comes).
// In every frame from then on, once it is laid out to be painted, each marked control still shown
// is measured against where it stood when it was marked (what the page sets right before the
// paint is never seen, and is not counted); `faults` names each that moved by more than 2 px, at its farthest, while the
// user did not scroll (the wheel, a key that scrolls, a press on a scroll bar), and ends the watch.
// Where the control pressed goes away (a save closing its panel, a dialog closing, a form gone
// with its button), the look goes on from where it stood: what then stands under the pointer (or,
// without one, in the control's place) is marked in the frame the control went, and each box
// that scrolls it must stay at the scroll it had at the press: the screen as the user left it.
// A page that refused what was sent and scrolled to show the field to mend, its focus in it, or
// that scrolled to show whole a drop-down the press opened (moving what it opens from away from
// its side), has moved the controls on purpose.
//
// Once `twice` is called in a watch, its next press is the first of a double click or of a key
// pressed twice; `secondComes` and `secondWent`, called right before and after the second press,
// frame what that did: unless it lands on the control the first press acted on, while that still
// stands there and can be pressed, it must do nothing, and `faults` names what it did meanwhile:
// the keyboard's place moved, a choice made (an input or a change), a control's state changed
// (pressed, open, checked, chosen), a text selected, a box opened or closed (a backdrop's cancel
// among them), a change sent to the program to store.
globalThis.tallyroostStill ??= (() => {
  const LIMIT = 2;
  const CONTROL =
    'a[href], button, input, select, textarea, label, [role="radio"], [role="switch"], [role="button"], [tabindex]';
  const SCROLL_KEYS = new Set(["PageUp", "PageDown", "Home", "End", "ArrowUp", "ArrowDown", " "]);
  let marked = [];
  // The scroll of each box that scrolls up and down, at the last press or key.
  let scrollsAtPress = new Map();
  // Boxes watched since the control pressed went: {box, what, from, far}.
  let screens = [];
  let pointerAt = null;
  let scrolled = false;
  let pageScrolled = false;
  let dropDownBefore = false;
  let listening = false;
  // A speck that changes its size in every frame, unseen: its watch is told of each frame once it
  // is laid out, after everything the page does before painting it.
  let speck = null;
  let frames = null;
  // The look at a second press (see `twice`): armed, the presses seen, the control the first
  // acted on, and what the second did.
  let twiceArmed = false;
  let pressesSeen = 0;
  let firstControl = null;
  let second = null;

  const nameOf = (el) => {
    const text = (el.getAttribute("aria-label") || el.textContent || el.getAttribute("placeholder") || "")
      .trim()
      .replace(/\s+/g, " ")
      .slice(0, 40);
    return `${el.tagName.toLowerCase()}${text ? ` "${text}"` : ""}`;
  };
  const drawn = (el) => el.isConnected && el.getClientRects().length > 0;
  // How far a box's side moved along one axis: as far as its start moved, or, for a box that grew
  // or shrank (a button whose words changed), as far as the edge that moved least: one that kept
  // an edge where it was did not move.
  const shift = (start, size, now, nowSize) =>
    Math.abs(size - nowSize) < 0.5
      ? Math.abs(now - start)
      : Math.min(Math.abs(now - start), Math.abs(now + nowSize - start - size));

  function mark(el, why, pressed = false) {
    if (!(el instanceof Element) || !drawn(el)) return;
    const control = el.closest(CONTROL) ?? el;
    if (marked.some((m) => m.el === control)) return;
    const box = control.getBoundingClientRect();
    marked.push({
      el: control,
      why,
      x: box.x,
      y: box.y,
      width: box.width,
      height: box.height,
      far: null,
      pressed,
      gone: false,
    });
  }

  const scrollsY = (el) => /auto|scroll|overlay/.test(getComputedStyle(el).overflowY);

  // The scroll of every box that can scroll up and down, as the user left it.
  function takeScrolls() {
    scrollsAtPress = new Map();
    const root = document.scrollingElement;
    if (root) scrollsAtPress.set(root, root.scrollTop);
    for (const el of document.body.querySelectorAll("*")) {
      if (el.scrollHeight > el.clientHeight && scrollsY(el)) scrollsAtPress.set(el, el.scrollTop);
    }
  }

  // The boxes that scroll `el` up and down, and the window.
  function boxesOf(el) {
    const boxes = [];
    for (let up = el.parentElement; up !== null && up !== document.body; up = up.parentElement) {
      if (scrollsAtPress.has(up)) boxes.push(up);
    }
    if (document.scrollingElement) boxes.push(document.scrollingElement);
    return boxes;
  }

  // The control pressed has gone: the look goes on from what stands in its place.
  function goneFrom(m) {
    m.gone = true;
    const at = pointerAt ?? { x: m.x + m.width / 2, y: m.y + m.height / 2 };
    const there = document.elementFromPoint(at.x, at.y);
    if (there === null) return;
    const what = `${nameOf(m.el)} (${m.why}) went`;
    mark(there, `${pointerAt === null ? "in the place where" : "under the pointer after"} ${what}`);
    for (const box of boxesOf(there)) {
      if (screens.some((s) => s.box === box)) continue;
      screens.push({ box, what, from: scrollsAtPress.get(box) ?? 0, far: null });
    }
  }

  // A key that scrolls the box it is pressed in, where no field takes it.
  function scrollsBy(event) {
    if (!SCROLL_KEYS.has(event.key)) return false;
    const target = event.target;
    if (!(target instanceof Element)) return true;
    return !target.closest(
      'input, select, textarea, [role="radio"], [role="slider"], [contenteditable="true"]',
    );
  }

  // The boxes open (panels, dialogs, questions, drop-downs, menus), named, in order.
  const BOXES =
    '.slide-panel, [role="dialog"], [role="alertdialog"], .drop-down, .month-picker-menu, [role="listbox"], [role="menu"]';
  const openBoxes = () =>
    [...document.querySelectorAll(BOXES)]
      .filter(drawn)
      .map((box) => nameOf(box).slice(0, 50))
      .join(" | ");
  // Commands that only read: anything else sent is a change to store.
  const READS = /^(project|this_month|explain_amount)$|^(list|get|preview|startup|check)_|_check$/;
  let sending = null;
  function watchCommands() {
    if (sending !== null || typeof window.fetch !== "function") return;
    const send = window.fetch;
    sending = send;
    window.fetch = (input, init) => {
      const command = /\/invoke\/([^/?#]+)$/.exec(String(input))?.[1];
      if (
        command !== undefined &&
        second?.open &&
        !second.turnedOff &&
        !READS.test(decodeURIComponent(command))
      )
        second.did.push(`sent ${decodeURIComponent(command)} to store`);
      return send(input, init);
    };
  }
  // What a control's state says: pressed, open, checked, chosen.
  const STATES = ["aria-pressed", "aria-expanded", "aria-checked", "aria-selected", "aria-current"];
  const controlOf = (el) => (el instanceof Element ? (el.closest(CONTROL) ?? el) : null);
  const pressable = (el) =>
    el !== null && el.isConnected && drawn(el) && !el.closest(':disabled, [aria-disabled="true"]');

  // The first press while armed names the control it acts on (the control pressed, or the
  // focused one a key went to).
  function countPress(target) {
    if (!twiceArmed || pressesSeen > 0) return;
    pressesSeen = 1;
    firstControl = controlOf(target);
  }
  // The second press is about to come, at (x, y) of the window, or by a key without a point: the
  // look at what it does opens. Told by whoever presses, not by its events, which the page may
  // stop before this look hears them.
  function secondComes(at) {
    if (!twiceArmed) return;
    pressesSeen = 2;
    // A key on the page's body, once the first press turned off or took away the control it went
    // to (the engine then leaves the keyboard on the body), is that control pressed again.
    const focused = document.activeElement;
    const onBody =
      at === null &&
      (focused === null || focused === document.body) &&
      firstControl !== null &&
      !pressable(firstControl);
    const control = onBody
      ? firstControl
      : controlOf(at === null ? focused : document.elementFromPoint(at.x, at.y));
    second = {
      open: true,
      on: control,
      // Landing on the control the first press acted on, where it still stands and can be pressed,
      // it may act again.
      same: control !== null && control === firstControl && pressable(control),
      // Landing on the control the first press acted on, turned off by the work it began: what
      // that work does meanwhile (a panel closing, the focus handed back) is the first press's.
      // The second may only not move the keyboard into the box around the control, as an engine
      // does for a press on a turned-off button.
      turnedOff: control !== null && control === firstControl && !pressable(control),
      active: document.activeElement,
      selected: String(getSelection() ?? ""),
      boxes: openBoxes(),
      did: [],
      states: new MutationObserver(() => undefined),
    };
    second.states.observe(document.body, { subtree: true, attributes: true, attributeFilter: STATES });
  }
  // What the second press left changed once its events have run.
  function closeSecond(s) {
    if (!s.open) return;
    s.open = false;
    if (s.turnedOff) {
      s.states.disconnect();
      const active = document.activeElement;
      if (active !== s.active && active !== null && active !== document.body && active.contains(s.on))
        s.did.push(`moved the keyboard from ${s.active ? nameOf(s.active) : "nothing"} to ${nameOf(active)}`);
      return;
    }
    for (const record of s.states.takeRecords()) {
      const what = `changed ${record.attributeName} of ${nameOf(record.target)}`;
      if (!s.did.includes(what)) s.did.push(what);
    }
    s.states.disconnect();
    const active = document.activeElement;
    if (active !== s.active)
      s.did.push(
        `moved the keyboard from ${s.active ? nameOf(s.active) : "nothing"} to ${active ? nameOf(active) : "nothing"}`,
      );
    const selected = String(getSelection() ?? "");
    if (selected !== s.selected && selected.trim() !== "") s.did.push(`selected "${selected.slice(0, 30)}"`);
    const boxes = openBoxes();
    if (boxes !== s.boxes) s.did.push(`changed the boxes open from [${s.boxes}] to [${boxes}]`);
  }
  // The second press's events have run: what it changed is read a frame later.
  function secondWent() {
    const s = second;
    if (s === null || !s.open) return Promise.resolve();
    return new Promise((done) =>
      requestAnimationFrame(() =>
        setTimeout(() => {
          closeSecond(s);
          done();
        }, 0),
      ),
    );
  }
  // The press being dispatched is a second press away from the control the first acted on.
  const elsewhere = () => second !== null && second.open && !second.same && pressesSeen === 2;
  const onChoice = (event) => {
    if (second?.open) second.did.push(`made a choice (${event.type} on ${nameOf(event.target)})`);
  };
  const PRESS_KEYS = new Set(["Enter", " "]);

  const onPointerDown = (event) => {
    const target = event.target;
    // A press on a box's scroll bar (beside its content) scrolls it.
    if (
      target instanceof Element &&
      event.offsetX > target.clientWidth &&
      target.scrollHeight > target.clientHeight
    )
      scrolled = true;
    pointerAt = { x: event.clientX, y: event.clientY };
    countPress(target);
    takeScrolls();
    // A second press elsewhere is looked at for what it does, not for where what it hit moves.
    if (!elsewhere()) mark(target, "pressed", true);
  };
  const onPointerMove = (event) => {
    pointerAt = { x: event.clientX, y: event.clientY };
  };
  const onKeyDown = (event) => {
    if (PRESS_KEYS.has(event.key) && !event.repeat) countPress(document.activeElement);
    if (scrollsBy(event)) scrolled = true;
    takeScrolls();
    if (!elsewhere()) mark(document.activeElement, `given ${event.key === " " ? "Space" : event.key}`, true);
  };
  const onWheel = () => {
    scrolled = true;
  };
  const onScroll = () => {
    pageScrolled = true;
  };
  const REFUSED = '.field-missing, .field-invalid, [aria-invalid="true"]';

  function measure() {
    for (const m of [...marked]) {
      if (m.pressed && !m.gone && !drawn(m.el)) goneFrom(m);
      if (!drawn(m.el)) continue;
      const box = m.el.getBoundingClientRect();
      const moved = Math.max(shift(m.x, m.width, box.x, box.width), shift(m.y, m.height, box.y, box.height));
      if (m.far === null || moved > m.far.moved) m.far = { moved, x: box.x, y: box.y };
    }
    for (const s of screens) {
      if (!s.box.isConnected) continue;
      const moved = Math.abs(s.box.scrollTop - s.from);
      if (s.far === null || moved > s.far.moved) s.far = { moved, to: s.box.scrollTop };
    }
  }

  function stop() {
    frames?.disconnect();
    speck?.remove();
    frames = null;
    speck = null;
    if (!listening) return;
    listening = false;
    window.removeEventListener("pointerdown", onPointerDown, true);
    window.removeEventListener("pointermove", onPointerMove, true);
    window.removeEventListener("keydown", onKeyDown, true);
    window.removeEventListener("wheel", onWheel, true);
    document.removeEventListener("scroll", onScroll, true);
    document.removeEventListener("input", onChoice, true);
    document.removeEventListener("change", onChoice, true);
  }

  // Starts a look afresh.
  function watch() {
    stop();
    marked = [];
    screens = [];
    scrollsAtPress = new Map();
    pointerAt = null;
    scrolled = false;
    pageScrolled = false;
    dropDownBefore = document.querySelector(".drop-down") !== null;
    twiceArmed = false;
    pressesSeen = 0;
    firstControl = null;
    second = null;
    listening = true;
    document.addEventListener("input", onChoice, true);
    document.addEventListener("change", onChoice, true);

    document.addEventListener("scroll", onScroll, true);
    window.addEventListener("pointerdown", onPointerDown, true);
    window.addEventListener("pointermove", onPointerMove, true);
    window.addEventListener("keydown", onKeyDown, true);
    window.addEventListener("wheel", onWheel, true);
    speck = document.createElement("div");
    speck.setAttribute("aria-hidden", "true");
    speck.style.cssText =
      "position:fixed;left:0;top:0;width:1px;height:1px;visibility:hidden;pointer-events:none";
    document.documentElement.append(speck);
    speck.animate([{ width: "1px" }, { width: "2px" }], { duration: 34, iterations: Infinity });
    frames = new ResizeObserver(measure);
    frames.observe(speck);
  }

  // Marks the control at (x, y) of the window: the one the pointer rests on.
  function markAt(x, y) {
    mark(document.elementFromPoint(x, y), "under the pointer");
  }

  // A drop-down the press opened, shown whole by its box scrolling on purpose: what it opens from
  // moved away from its side (up for one below it, down for one above it), never towards it.
  function shows(dropDown, m) {
    const at = dropDown.getBoundingClientRect();
    const own = m.el.getBoundingClientRect();
    const below = at.top >= own.bottom - LIMIT;
    return below ? m.far.y < m.y : m.far.y > m.y;
  }

  // The next two presses of this watch are a double click, or a key pressed twice.
  function twice() {
    watchCommands();
    twiceArmed = true;
    pressesSeen = 0;
    firstControl = null;
    second = null;
  }

  // What the second press did where it had to do nothing.
  function secondFaults() {
    if (!twiceArmed) return [];
    if (second === null) return [`the second press never came`];
    closeSecond(second);
    if (second.same || second.did.length === 0) return [];
    const on = second.on === null ? "nothing" : nameOf(second.on);
    const first = firstControl === null ? "nothing" : nameOf(firstControl);
    return [`the second press, on ${on} after ${first}, ${second.did.join(", ")}`];
  }

  // Sentences naming each marked control that moved, and what a second press did where it had to
  // do nothing; ends the look.
  function faults() {
    measure();
    const again = secondFaults();
    stop();
    if (scrolled) return again;
    if (pageScrolled && document.activeElement?.closest(REFUSED)) return again;
    const opened = pageScrolled && !dropDownBefore ? document.querySelector(".drop-down") : null;
    const boxName = (box) =>
      box === document.scrollingElement
        ? "the window"
        : `${box.tagName.toLowerCase()}${box.className ? `.${String(box.className).split(/\s+/)[0]}` : ""}`;
    return [
      ...again,
      ...marked
        .filter((m) => m.far !== null && m.far.moved > LIMIT && !(opened !== null && shows(opened, m)))
        .map(
          (m) =>
            `${nameOf(m.el)} (${m.why}) moved from ${Math.round(m.x)},${Math.round(m.y)} to ${Math.round(m.far.x)},${Math.round(m.far.y)}`,
        ),
      // A box scrolled to show whole a drop-down the press opened has scrolled on purpose.
      ...(opened !== null
        ? []
        : screens
            .filter((s) => s.far !== null && s.far.moved > LIMIT)
            .map(
              (s) =>
                `${boxName(s.box)} scrolled from ${Math.round(s.from)} to ${Math.round(s.far.to)} as ${s.what}`,
            )),
    ];
  }

  return { watch, markAt, twice, secondComes, secondWent, faults };
})();
