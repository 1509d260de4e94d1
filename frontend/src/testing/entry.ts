// Text put into a field as a browser delivers it, in each way a person enters it: keys one by one,
// a paste (its event's data and the text the engine puts in may differ: a middle-button paste in
// the program's window brings the selection while the event holds the clipboard), and a text
// entered whole without a paste event (an input method's commit, dictation, a drop).
import { act, fireEvent } from "@testing-library/react";

// The field's text with `piece` put over its selection, and where the caret then stands.
function inserted(field: HTMLInputElement, piece: string): [string, number] {
  const start = field.selectionStart ?? field.value.length;
  const end = field.selectionEnd ?? start;
  return [field.value.slice(0, start) + piece + field.value.slice(end), start + piece.length];
}

// A change as the engine makes it: announced, then made, the caret after what it put in.
function change(field: HTMLInputElement, inputType: string, piece: string, isComposing = false): void {
  const allowed = fireEvent(
    field,
    new InputEvent("beforeinput", { inputType, data: piece, isComposing, bubbles: true, cancelable: true }),
  );
  if (!allowed) return;
  const [value, caret] = inserted(field, piece);
  fireEvent.change(field, { target: { value } });
  // A field that kept the engine's text keeps its caret; one given another text has its own.
  if (field.value === value) field.setSelectionRange(caret, caret);
}

// Keys pressed one by one; a key the field holds back puts nothing in.
export function pressKeys(field: HTMLInputElement, text: string): void {
  field.focus();
  for (const key of Array.from(text)) if (fireEvent.keyDown(field, { key })) change(field, "insertText", key);
}

// Characters put in one by one without a key press, as an on-screen keyboard puts them.
export function insertWithoutKeys(field: HTMLInputElement, text: string): void {
  field.focus();
  for (const piece of Array.from(text)) change(field, "insertText", piece);
}

// A text dragged from elsewhere and dropped over the selection.
export function dropText(field: HTMLInputElement, text: string): void {
  change(field, "insertFromDrop", text);
}

// The engines make a pasted text's line breaks blanks in a one-line field, dropping those at its end.
function oneLine(text: string): string {
  return text.replace(/(\r\n|[\r\n])+$/, "").replace(/\r\n|[\r\n]/g, " ");
}

// A paste over the selection: its event holds `data` (the clipboard); the engine puts in
// `text` (the selection, for a middle-button paste), unless the page holds the paste back.
export function pasteText(field: HTMLInputElement, text: string, data = text): void {
  field.focus();
  if (fireEvent.paste(field, { clipboardData: { getData: () => data } }))
    change(field, "insertFromPaste", oneLine(text));
}

// A text entered whole without a paste event, as dictation or Chromium's `insertText` delivers it.
export function enterWhole(field: HTMLInputElement, text: string): void {
  field.focus();
  change(field, "insertText", text);
}

// An input method's composition of `steps` over the selection, committed as the last step: Chromium
// reports each change before the composition ends; WebKit reports the committed one after it.
export async function compose(field: HTMLInputElement, steps: string[], engine: "chromium" | "webkit") {
  field.focus();
  const start = field.selectionStart ?? field.value.length;
  const end = field.selectionEnd ?? start;
  fireEvent.compositionStart(field);
  const committed = steps[steps.length - 1] ?? "";
  steps.forEach((step, index) => {
    const last = index === steps.length - 1;
    if (last && engine === "webkit") {
      fireEvent.compositionEnd(field, { data: committed });
      field.setSelectionRange(start, start + (steps[index - 1]?.length ?? 0));
      change(field, "insertFromComposition", step);
      return;
    }
    field.setSelectionRange(start, index === 0 ? end : start + (steps[index - 1]?.length ?? 0));
    change(field, "insertCompositionText", step, true);
  });
  if (engine === "chromium") fireEvent.compositionEnd(field, { data: committed });
  // The field reads the commit once the engine is done with it.
  await act(async () => new Promise((done) => setTimeout(done, 0)));
}
