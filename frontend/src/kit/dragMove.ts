// A text dragged from one field and dropped in another lands whole, in both engines, and is copied:
// the field it came from keeps it. Each field has its own undo, and a move would need the undo of
// both to give it back; a copy is undone in the field it landed in alone, and nothing is lost.
//
// WebKitGTK goes on extending the selection by the pointer's first moves after a drag has begun,
// and then deletes that selection from the source instead of the text dragged ("4" of "1,234.56"):
// the selection the drag began with is kept until the drop. It also sends the source's change and
// the target's only once the move is done, the source's first: a form drawn again on the source's
// change gives the target back its old text before its own change is read, so that the text lands
// nowhere. The source's change is read once the target's is.

interface Dragged {
  field: HTMLInputElement | HTMLTextAreaElement;
  start: number;
  end: number;
  direction: "forward" | "backward" | "none";
}

let dragged: Dragged | null = null;
// Where the text under way was dropped, until the move is done.
let droppedOn: EventTarget | null = null;

function isTextField(target: EventTarget | null): target is HTMLInputElement | HTMLTextAreaElement {
  return target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement;
}

function onDragStart(event: DragEvent): void {
  const field = event.target;
  dragged = null;
  if (!isTextField(field) || field.selectionStart === null || field.selectionEnd === null) return;
  if (field.selectionStart === field.selectionEnd) return;
  dragged = {
    field,
    start: field.selectionStart,
    end: field.selectionEnd,
    direction: field.selectionDirection ?? "none",
  };
}

function onSelectionChange(): void {
  const held = dragged;
  if (held === null || droppedOn !== null || document.activeElement !== held.field) return;
  if (held.field.selectionStart !== held.start || held.field.selectionEnd !== held.end)
    held.field.setSelectionRange(held.start, held.end, held.direction);
}

function onDrop(event: DragEvent): void {
  droppedOn = event.target;
  // Done once the engine has made the move and sent its changes.
  window.setTimeout(() => {
    droppedOn = null;
    dragged = null;
  });
}

// The source's part of a move into another field is not made: the text is copied.
function onBeforeInput(event: Event): void {
  const input = event as InputEvent;
  if (input.inputType !== "deleteByDrag" || droppedOn === null || droppedOn === input.target) return;
  if (isTextField(droppedOn)) event.preventDefault();
}

function onDragEnd(): void {
  dragged = null;
}

// True while a move's change of `field` is the source's, the text dropped in another field: its
// reading waits for the target's.
export function movedAway(field: EventTarget, inputType: string | undefined): boolean {
  return inputType === "deleteByDrag" && droppedOn !== null && droppedOn !== field;
}

// Installed once for the page (main.tsx). Answers how to take it off (for tests).
export function watchDragMoves(): () => void {
  window.addEventListener("dragstart", onDragStart, true);
  window.addEventListener("drop", onDrop, true);
  window.addEventListener("dragend", onDragEnd, true);
  window.addEventListener("beforeinput", onBeforeInput, true);
  document.addEventListener("selectionchange", onSelectionChange);
  return () => {
    window.removeEventListener("dragstart", onDragStart, true);
    window.removeEventListener("drop", onDrop, true);
    window.removeEventListener("dragend", onDragEnd, true);
    window.removeEventListener("beforeinput", onBeforeInput, true);
    document.removeEventListener("selectionchange", onSelectionChange);
    dragged = null;
    droppedOn = null;
  };
}
