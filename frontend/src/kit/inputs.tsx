import { useLayoutEffect, useRef } from "react";
import type { InputHTMLAttributes } from "react";
import { fitGraphemes, pastedNumberText, sanitizeNumberText, typedNumberText } from "../format";
import type { NumberKind } from "../format";
import { classNames } from "./Button";
import { useFieldLabelId } from "./Field";

type NativeInputProps = Omit<
  InputHTMLAttributes<HTMLInputElement>,
  "value" | "onChange" | "type" | "className"
>;

export interface TextInputProps extends NativeInputProps {
  value: string | number | null | undefined;
  onChange: (text: string) => void;
  type?: string;
  className?: string;
}

// A `maxLength` counts characters as they are seen: the browser's own limit counts UTF-16 code
// units and would cut a joined emoji inside itself, leaving half of it behind.
export function TextInput({ value, onChange, type = "text", className, maxLength, ...rest }: TextInputProps) {
  const labelId = useFieldLabelId();
  const held = String(value ?? "");
  return (
    <input
      aria-labelledby={rest["aria-label"] === undefined ? labelId : undefined}
      {...rest}
      type={type}
      className={classNames("input", className)}
      value={value ?? ""}
      onChange={(event) =>
        onChange(
          maxLength === undefined ? event.target.value : fitGraphemes(held, event.target.value, maxLength),
        )
      }
    />
  );
}

export interface NumberInputProps extends Omit<NativeInputProps, "inputMode"> {
  value: string | number | null | undefined;
  onChange: (text: string) => void;
  kind?: NumberKind;
  className?: string;
}

// A text field that holds what a number of its kind may hold as typed. A paste is read as one
// typed: a plain amount ("$1,234.56", "−50") as the text typed for it, any other text as pasted,
// for the form to refuse in words rather than keep some other number of it.
export function NumberInput({ value, onChange, kind = "money", className, ...rest }: NumberInputProps) {
  const held = String(value ?? "");
  // Where the caret goes after a paste, once the field holds the new text.
  const caret = useRef<{ field: HTMLInputElement; text: string; at: number } | null>(null);
  useLayoutEffect(() => {
    const pasted = caret.current;
    caret.current = null;
    if (pasted !== null && pasted.field === document.activeElement && pasted.field.value === pasted.text)
      pasted.field.setSelectionRange(pasted.at, pasted.at);
  });
  return (
    <TextInput
      {...rest}
      // A key the field would drop is not typed at all: over selected text (a stored amount a panel
      // selected for replacing) it would otherwise wipe the text and leave nothing in its place.
      onKeyDown={(event) => {
        const { key } = event;
        const printable = key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey;
        if (printable && sanitizeNumberText(key, kind) === "") event.preventDefault();
        rest.onKeyDown?.(event);
      }}
      onPaste={(event) => {
        rest.onPaste?.(event);
        if (event.defaultPrevented) return;
        const field = event.currentTarget;
        const piece = pastedNumberText(event.clipboardData.getData("text/plain"), kind);
        const start = field.selectionStart ?? field.value.length;
        const end = field.selectionEnd ?? start;
        event.preventDefault();
        const text = field.value.slice(0, start) + piece + field.value.slice(end);
        caret.current = { field, text, at: start + piece.length };
        onChange(text);
      }}
      inputMode={kind === "integer" ? "numeric" : "decimal"}
      className={className}
      value={value}
      onChange={(text) => onChange(typedNumberText(held, text, kind))}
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
