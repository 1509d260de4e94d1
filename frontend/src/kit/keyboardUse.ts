// Whether the keyboard or a pointer was used last, kept on the document's root as `data-keys` while
// it is the keyboard, so that the style sheet rings whatever the keyboard put the focus on. The
// engines do not agree on `:focus-visible`: WebKit sets none after an arrow key in a radio group
// nor on a date field. A press of the mouse takes the mark off: after a click only a text field
// shows a ring (the style sheet's rule; WebKit would also ring a select the mouse opened).
function onKeyDown(event: KeyboardEvent): void {
  // Shortcuts with Ctrl, Alt or Meta move no focus.
  if (event.ctrlKey || event.altKey || event.metaKey || "keys" in document.documentElement.dataset) return;
  document.documentElement.dataset.keys = "";
}

// The keyboard was used last (not a pointer): what it asked for is brought into view.
export function byKeys(): boolean {
  return "keys" in document.documentElement.dataset;
}

function onPointerDown(): void {
  if ("keys" in document.documentElement.dataset) delete document.documentElement.dataset.keys;
}

// Installed once for the page (main.tsx); until the first press a focus the page itself moves
// counts as the keyboard's, as it does for the engines. Answers how to take it off (for tests).
export function watchKeyboardUse(): () => void {
  document.documentElement.dataset.keys = "";
  window.addEventListener("keydown", onKeyDown, true);
  window.addEventListener("pointerdown", onPointerDown, true);
  return () => {
    window.removeEventListener("keydown", onKeyDown, true);
    window.removeEventListener("pointerdown", onPointerDown, true);
    delete document.documentElement.dataset.keys;
  };
}
