import { createContext, useContext, useId } from "react";
import type { ReactNode } from "react";

// The id of the enclosing field's label, so the kit's inputs are named by it.
const FieldLabelContext = createContext<string | undefined>(undefined);

export function useFieldLabelId(): string | undefined {
  return useContext(FieldLabelContext);
}

export interface FieldProps {
  label?: ReactNode;
  hint?: ReactNode;
  error?: ReactNode;
  children?: ReactNode;
  required?: boolean;
}

export function Field({ label, hint, error, children, required = false }: FieldProps) {
  const labelId = useId();
  const hasError = error !== undefined && error !== null && error !== "" && error !== false;
  return (
    <div className={hasError ? "field field-invalid" : "field"}>
      {label !== undefined && (
        <label className="field-label" id={labelId}>
          {label}
          {required && <span className="field-required">*</span>}
        </label>
      )}
      <FieldLabelContext.Provider value={label !== undefined ? labelId : undefined}>
        {children}
      </FieldLabelContext.Provider>
      {hasError ? (
        <p className="field-error" role="alert">
          {error}
        </p>
      ) : hint ? (
        <p className="field-hint">{hint}</p>
      ) : null}
    </div>
  );
}
