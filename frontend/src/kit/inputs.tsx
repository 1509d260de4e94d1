import { forwardRef, useCallback, useEffect, useLayoutEffect, useRef } from "react";
import type { ChangeEvent, InputHTMLAttributes } from "react";
import { enteredNumberText, fitGraphemes, graphemes, pastedNumberText, sanitizeNumberText } from "../format";
import type { NumberKind } from "../format";
import { classNames } from "./Button";
import { movedAway } from "./dragMove";
import { useFieldLabelId } from "./Field";
import { useFieldHistory, userChange } from "./useFieldHistory";

type NativeInputProps = Omit<
  InputHTMLAttributes<HTMLInputElement>,
  "value" | "onChange" | "type" | "className"
>;

export interface TextInputProps extends NativeInputProps {
  value: string | number | null | undefined;
  onChange: (text: string) => void;
  type?: string;
  className?: string;
  // Gives the form a text of the field's own history back as it is, where `onChange` would read it
  // as a change (a number field's reading of what was typed).
  onRestore?: (text: string) => void;
}

// Passes a field's change to its form as the user's, once the form may read it: the source's part
// of a move waits for the target's.
function passChange(event: ChangeEvent<HTMLInputElement | HTMLTextAreaElement>, pass: () => void): void {
  const changed = event.target;
  if (movedAway(changed, (event.nativeEvent as InputEvent).inputType))
    window.setTimeout(() => userChange(changed, pass));
  else userChange(changed, pass);
}

// A `maxLength` counts characters as they are seen: the browser's own limit counts UTF-16 code
// units and would cut a joined emoji inside itself, leaving half of it behind.
export const TextInput = forwardRef<HTMLInputElement, TextInputProps>(function TextInput(
  { value, onChange, onRestore, type = "text", className, maxLength, ...rest },
  ref,
) {
  const labelId = useFieldLabelId();
  const held = String(value ?? "");
  const own = useRef<HTMLInputElement | null>(null);
  const setRef = useCallback(
    (field: HTMLInputElement | null) => {
      own.current = field;
      if (typeof ref === "function") ref(field);
      else if (ref !== null) ref.current = field;
    },
    [ref],
  );
  // The form may put another text in while the whole of the field's own is selected for typing over
  // (a panel's stored figure arriving after it opened): the new text is selected whole too. The
  // engine would leave the caret at its end, and a key pressed before the panel selects it again
  // would add to the figure instead of replacing it. Read before the field is given the new text.
  const field = own.current;
  const replacingWhole =
    field !== null &&
    field === document.activeElement &&
    field.value !== held &&
    field.value !== "" &&
    field.selectionStart === 0 &&
    field.selectionEnd === field.value.length;
  const selectWhole = useRef(false);
  selectWhole.current = replacingWhole;
  useFieldHistory(own, held, onRestore ?? onChange);
  useLayoutEffect(() => {
    const shown = own.current;
    if (selectWhole.current && shown !== null && shown.value === held && shown === document.activeElement)
      shown.select();
    selectWhole.current = false;
  });
  return (
    <input
      ref={setRef}
      aria-labelledby={rest["aria-label"] === undefined ? labelId : undefined}
      {...rest}
      type={type}
      className={classNames("input", className)}
      value={value ?? ""}
      onChange={(event) => {
        const text =
          maxLength === undefined ? event.target.value : fitGraphemes(held, event.target.value, maxLength);
        passChange(event, () => onChange(text));
      }}
    />
  );
});

export interface TextAreaProps extends Omit<
  InputHTMLAttributes<HTMLTextAreaElement>,
  "value" | "onChange" | "className"
> {
  value: string | null | undefined;
  onChange: (text: string) => void;
  className?: string;
  rows?: number;
}

// A text of several lines, with its own undo and redo as every text field has.
export function TextArea({ value, onChange, className, ...rest }: TextAreaProps) {
  const labelId = useFieldLabelId();
  const held = value ?? "";
  const own = useRef<HTMLTextAreaElement>(null);
  useFieldHistory(own, held, onChange);
  return (
    <textarea
      ref={own}
      aria-labelledby={rest["aria-label"] === undefined ? labelId : undefined}
      {...rest}
      className={classNames("input", className)}
      value={held}
      onChange={(event) => {
        const text = event.target.value;
        passChange(event, () => onChange(text));
      }}
    />
  );
}

export interface NumberInputProps extends Omit<NativeInputProps, "inputMode"> {
  value: string | number | null | undefined;
  onChange: (text: string) => void;
  kind?: NumberKind;
  className?: string;
}

// The kinds of change that bring a text in whole, whatever its length.
const WHOLE_INPUTS = new Set([
  "insertFromPaste",
  "insertFromPasteAsQuotation",
  "insertFromDrop",
  "insertFromYank",
  "insertReplacementText",
]);

// The engine's own undo and redo: they bring back a text the field held, which is taken as it is.
const HISTORY_INPUTS = new Set(["historyUndo", "historyRedo"]);

// The field's text and selection as a change began, whether the change brings a text in whole, and
// whether it brings back a text the field held before.
interface ChangeStart {
  text: string;
  start: number;
  end: number;
  whole: boolean;
  restore?: boolean;
}

function changeStart(field: HTMLInputElement, whole: boolean): ChangeStart {
  const end = field.selectionEnd ?? field.value.length;
  return { text: field.value, start: field.selectionStart ?? end, end, whole };
}

// The text a change announces it puts in, when the engine says it.
function announcedText(event: InputEvent): string | null {
  return event.data ?? event.dataTransfer?.getData("text/plain") ?? null;
}

// Ends the engine's run of typing in `field`: the engines join typed text to the typing before it in
// one step of undo, and a selection set anew begins the next step.
function endTyping(field: HTMLInputElement): void {
  const { selectionStart, selectionEnd, selectionDirection } = field;
  if (selectionStart === null || selectionEnd === null) return;
  field.setSelectionRange(selectionStart, selectionStart);
  field.setSelectionRange(selectionStart, selectionEnd, selectionDirection ?? undefined);
}

// Puts `text` over the selection of `field` as the engine puts typed text in, as a step of undo of
// its own: undo takes it back whole and redo brings it once, as for the engine's own paste. Answers
// false where the engine cannot.
function insertAsPasted(field: HTMLInputElement, text: string): boolean {
  if (typeof document.execCommand !== "function") return false;
  endTyping(field);
  const inserted = document.execCommand("insertText", false, text);
  if (inserted) endTyping(field);
  return inserted;
}

// A text field that holds what a number of its kind may hold as typed. Each change is read as it
// is announced: one character typed (a key, or an on-screen keyboard's insert without one) is
// filtered as a key is, and one the field would drop is not put in at all; a text that comes in
// whole (pasted by any key or button, dropped, an input method's commit, dictation) is read as a
// paste: a plain amount ("$1,234.56", "−50") as the text typed for it, any other text as it came,
// for the form to refuse in words rather than keep some other number of it. A paste the field
// rewrites goes in rewritten, in place of the engine's own, so that undo and redo take it back and
// bring it again as the field shows it. Where a change does not say what it puts in (a
// middle-button paste brings the selection, which no event's data holds), the field reads the
// piece the change put in once it is in.
export function NumberInput({ value, onChange, kind = "money", className, ...rest }: NumberInputProps) {
  const held = String(value ?? "");
  const fieldRef = useRef<HTMLInputElement>(null);
  // Where the caret goes after a text read whole, once the field holds the new text.
  const caret = useRef<{ field: HTMLInputElement; text: string; at: number } | null>(null);
  useLayoutEffect(() => {
    const entered = caret.current;
    caret.current = null;
    if (entered !== null && entered.field === document.activeElement && entered.field.value === entered.text)
      entered.field.setSelectionRange(entered.at, entered.at);
  });
  // Where the change under way began; for an input method, where its composition began.
  const began = useRef<ChangeStart | null>(null);
  // An input method composing (its text stays as it is until committed), or just committed and not
  // yet read: Chromium reports the last change before the composition's end, WebKit after it.
  const composition = useRef<"composing" | "committed" | null>(null);
  const take = (next: string) => {
    if (composition.current === "composing") {
      onChange(next);
      return;
    }
    const start = began.current;
    const committed = composition.current === "committed";
    began.current = null;
    composition.current = null;
    if (start?.restore) {
      onChange(next);
      return;
    }
    // A start seen for a change that never came (one the page cancelled) tells nothing of this one;
    // a composition began from the field before it, whatever the field held while composing.
    const from = start !== null && (committed || start.text === held) ? start : null;
    const entered = enteredNumberText(from?.text ?? held, next, kind, from, from?.whole);
    const field = fieldRef.current;
    if (entered.caret !== null && field !== null)
      caret.current = { field, text: entered.text, at: entered.caret };
    onChange(entered.text);
  };
  const latestTake = useRef(take);
  latestTake.current = take;
  const latestKind = useRef(kind);
  latestKind.current = kind;
  useEffect(() => {
    const field = fieldRef.current;
    if (field === null) return undefined;
    let reading: number | undefined;
    // The field's own insert of a rewritten text is under way.
    let rewriting = false;
    // A middle button pressed on the field: its paste brings the selection, whatever its event says.
    let middlePress = false;
    const beforeInput = (event: Event) => {
      if (composition.current !== null) return;
      const input = event as InputEvent;
      const type = input.inputType;
      const announced = announcedText(input);
      const whole =
        rewriting || WHOLE_INPUTS.has(type) || (announced !== null && graphemes(announced).length > 1);
      began.current = { ...changeStart(field, whole), restore: HISTORY_INPUTS.has(type) };
      const fromSelection = type === "insertFromPaste" && middlePress;
      middlePress = false;
      if (rewriting || announced === null || announced === "" || !type.startsWith("insert") || fromSelection)
        return;
      const fieldKind = latestKind.current;
      if (!whole) {
        if (sanitizeNumberText(announced, fieldKind) === "") {
          event.preventDefault();
          began.current = null;
        }
        return;
      }
      // A drop's place is the engine's own to find; it is read once it is in.
      if (type === "insertFromDrop") return;
      const taken = pastedNumberText(announced.replace(/(\r\n|[\r\n])+$/, ""), fieldKind);
      if (taken === announced) return;
      event.preventDefault();
      began.current = null;
      rewriting = true;
      let inserted = false;
      try {
        userChange(field, () => (inserted = insertAsPasted(field, taken)), "whole");
      } finally {
        rewriting = false;
      }
      if (inserted) return;
      // Without the engine's insert (a page without editing commands) the text goes in as set.
      const start = field.selectionStart ?? field.value.length;
      const end = field.selectionEnd ?? start;
      field.setRangeText(taken, start, end, "end");
      began.current = { ...changeStart(field, true), restore: true };
      userChange(field, () => latestTake.current(field.value), "whole");
    };
    const pointerDown = (event: PointerEvent) => {
      middlePress = event.button === 1;
    };
    const compositionStart = () => {
      window.clearTimeout(reading);
      composition.current = "composing";
      began.current = changeStart(field, true);
    };
    const compositionEnd = () => {
      composition.current = "committed";
      // Read once the engine has put the committed text in, unless its change comes first.
      reading = window.setTimeout(() => {
        if (composition.current === "committed")
          userChange(field, () => latestTake.current(field.value), "composing");
      });
    };
    field.addEventListener("beforeinput", beforeInput);
    field.addEventListener("pointerdown", pointerDown);
    field.addEventListener("compositionstart", compositionStart);
    field.addEventListener("compositionend", compositionEnd);
    return () => {
      window.clearTimeout(reading);
      field.removeEventListener("beforeinput", beforeInput);
      field.removeEventListener("pointerdown", pointerDown);
      field.removeEventListener("compositionstart", compositionStart);
      field.removeEventListener("compositionend", compositionEnd);
    };
  }, []);
  return (
    <TextInput
      {...rest}
      ref={fieldRef}
      // A key the field would drop is not typed at all: over selected text (a stored amount a panel
      // selected for replacing) it would otherwise wipe the text and leave nothing in its place. A
      // key that goes to an input method is its own to compose.
      onKeyDown={(event) => {
        const { key } = event;
        const printable = key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey;
        const composing = event.nativeEvent.isComposing || event.keyCode === 229;
        if (printable && !composing && sanitizeNumberText(key, kind) === "") event.preventDefault();
        rest.onKeyDown?.(event);
      }}
      inputMode={kind === "integer" ? "numeric" : "decimal"}
      className={className}
      value={value}
      onChange={take}
      onRestore={onChange}
    />
  );
}

export interface SelectOption {
  value: string | number;
  label: string;
}

export interface SelectInputProps {
  value: string | number | null | undefined;
  onChange: (value: string) => void;
  options: readonly SelectOption[];
  disabled?: boolean;
  placeholder?: string;
  className?: string;
  id?: string;
  "aria-label"?: string;
}

export function SelectInput({
  value,
  onChange,
  options,
  disabled,
  placeholder,
  className,
  ...rest
}: SelectInputProps) {
  const labelId = useFieldLabelId();
  const chosen = options.find((option) => String(option.value) === String(value ?? ""));
  // A long name is cut at the box's edge; the whole of the chosen one is the title of a wrapper that
  // draws no box, so that the select's own name stays its label.
  return (
    <span className="select-title" title={chosen?.label ?? placeholder}>
      <select
        aria-labelledby={rest["aria-label"] === undefined ? labelId : undefined}
        {...rest}
        className={classNames("input", className)}
        value={value ?? ""}
        disabled={disabled}
        onChange={(event) => onChange(event.target.value)}
      >
        {placeholder !== undefined && <option value="">{placeholder}</option>}
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
    </span>
  );
}

export interface ToggleProps {
  checked: boolean | number | null | undefined;
  onChange: (value: 1 | 0) => void;
  label?: string;
  disabled?: boolean;
}

// Reports 1 and 0, the database's flag values, rather than a boolean.
export function Toggle({ checked, onChange, label, disabled }: ToggleProps) {
  return (
    <label className={classNames("toggle", disabled && "toggle-disabled")}>
      <input
        type="checkbox"
        checked={Boolean(checked)}
        disabled={disabled}
        onChange={(event) => onChange(event.target.checked ? 1 : 0)}
      />
      <span className="toggle-track" aria-hidden="true">
        <span className="toggle-thumb" />
      </span>
      {label !== undefined && <span className="toggle-label">{label}</span>}
    </label>
  );
}
