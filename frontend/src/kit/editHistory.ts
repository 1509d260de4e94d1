// Undo and redo by their keys (Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y) belong to the text field with the
// focus. The program's window undoes and redoes the keys the page leaves alone, and the engine's
// undo reaches back into whatever field was last edited: outside a text field the keys are taken
// here, so that no field changes unseen.

// What undo and redo keys are: the letter with Ctrl alone (Shift too for the second redo).
export function isEditHistoryKey(
  event: Pick<KeyboardEvent, "key" | "ctrlKey" | "shiftKey" | "altKey" | "metaKey">,
) {
  if (!event.ctrlKey || event.altKey || event.metaKey) return false;
  const key = event.key.toLowerCase();
  return key === "z" || (key === "y" && !event.shiftKey);
}

const TEXT_TYPES = new Set(["", "text", "search", "url", "tel", "email", "password", "number"]);

// A field the user types text into, which keeps its own undo.
export function isTextField(element: EventTarget | null): boolean {
  if (element instanceof HTMLTextAreaElement) return !element.readOnly && !element.disabled;
  if (element instanceof HTMLInputElement)
    return TEXT_TYPES.has(element.type) && !element.readOnly && !element.disabled;
  return element instanceof HTMLElement && element.isContentEditable;
}

function onKeyDown(event: KeyboardEvent): void {
  if (isEditHistoryKey(event) && !isTextField(event.target)) event.preventDefault();
}

// Installed once for the page (main.tsx). Answers how to take it off (for tests).
export function watchEditHistoryKeys(): () => void {
  window.addEventListener("keydown", onKeyDown);
  return () => window.removeEventListener("keydown", onKeyDown);
}
