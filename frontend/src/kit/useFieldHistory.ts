// Gives a text field its own undo and redo (`FieldHistory`): Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y, and
// the engine's own undo and redo from a menu, step through the texts this field showed and nothing
// else. The engine's history is never used: it would reach into other fields.
import { useEffect, useLayoutEffect, useRef } from "react";
import type { RefObject } from "react";
import { flushSync } from "react-dom";
import { isEditHistoryKey } from "./editHistory";
import { FieldHistory } from "./fieldHistory";
import type { ChangeFrom, ChangeKind } from "./fieldHistory";

type TextField = HTMLInputElement | HTMLTextAreaElement;

// Fields whose text is changing by the user's hand, with the kind of the change when the field's
// own reading of it says so.
const changing = new WeakMap<EventTarget, ChangeKind | null>();

// How each field with a history steps back or forth through it.
const steppers = new WeakMap<EventTarget, (back: boolean) => void>();

// Passes a change the user made in `field` to its form, and has the form draw it at once, so that
// the field's history takes the text it then shows as a step. A text the form puts in otherwise
// begins the history again.
export function userChange(
  field: TextField | null,
  change: () => void,
  kind: ChangeKind | null = null,
): void {
  if (field === null || changing.has(field)) {
    change();
    return;
  }
  changing.set(field, kind);
  try {
    flushSync(change);
  } finally {
    changing.delete(field);
  }
}

// The kind of change an input event announces.
export function changeKind(inputType: string, data: string | null, composing: boolean): ChangeKind {
  if (composing || inputType === "insertCompositionText" || inputType === "insertFromComposition")
    return "composing";
  if (inputType === "insertText" && data !== null && Array.from(data).length === 1) return "typed";
  if (inputType === "deleteContentBackward" || inputType === "deleteContentForward") return "deleted";
  return "whole";
}

function selectionOf(field: TextField | null, text: string) {
  if (field === null || field.value !== text) return { start: text.length, end: text.length };
  const end = field.selectionEnd ?? text.length;
  return { start: field.selectionStart ?? end, end };
}

// `shown` is the text the field shows; `restore` gives the form a text of the field's history
// back, as it is.
export function useFieldHistory(field: RefObject<TextField>, shown: string, restore: (text: string) => void) {
  const history = useRef<FieldHistory | null>(null);
  if (history.current === null)
    history.current = new FieldHistory({ text: shown, start: 0, end: shown.length });
  // How the change under way began, as its input event announced it.
  const began = useRef<{ kind: ChangeKind; from: ChangeFrom } | null>(null);
  const latestRestore = useRef(restore);
  latestRestore.current = restore;

  useLayoutEffect(() => {
    const steps = history.current as FieldHistory;
    const own = field.current;
    if (steps.current.text === shown) return;
    const entry = { text: shown, ...selectionOf(own, shown) };
    if (own !== null && changing.has(own)) {
      const start = began.current;
      steps.record(entry, changing.get(own) ?? start?.kind ?? "whole", start?.from ?? null);
    } else steps.reset(entry);
    began.current = null;
  }, [field, shown]);

  useEffect(() => {
    const own = field.current;
    if (own === null) return undefined;
    const element: HTMLElement = own;
    const steps = history.current as FieldHistory;
    const step = (back: boolean) => {
      steps.select(own.selectionStart ?? 0, own.selectionEnd ?? 0);
      const entry = back ? steps.undo() : steps.redo();
      if (entry === null) return;
      flushSync(() => latestRestore.current(entry.text));
      if (own.value === entry.text) own.setSelectionRange(entry.start, entry.end);
    };
    const keyDown = (event: KeyboardEvent) => {
      if (event.isComposing || !isEditHistoryKey(event)) return;
      event.preventDefault();
      step(event.key.toLowerCase() === "z" && !event.shiftKey);
    };
    const beforeInput = (event: Event) => {
      const input = event as InputEvent;
      if (input.inputType === "historyUndo" || input.inputType === "historyRedo") {
        // The engine sends its undo to the field its own history last changed: it belongs to the
        // field with the focus, and to no other.
        event.preventDefault();
        const focused = document.activeElement;
        if (focused !== null) steppers.get(focused)?.(input.inputType === "historyUndo");
        return;
      }
      const end = own.selectionEnd ?? own.value.length;
      began.current = {
        kind: changeKind(input.inputType, input.data, input.isComposing),
        from: { start: own.selectionStart ?? end, end },
      };
    };
    // Each composition is a step of its own, however many changes it makes.
    const compositionStart = () => steps.close();
    steppers.set(own, step);
    element.addEventListener("keydown", keyDown);
    element.addEventListener("beforeinput", beforeInput);
    element.addEventListener("compositionstart", compositionStart);
    return () => {
      steppers.delete(own);
      element.removeEventListener("keydown", keyDown);
      element.removeEventListener("beforeinput", beforeInput);
      element.removeEventListener("compositionstart", compositionStart);
    };
  }, [field]);
}
