// How a form sends its save: busy while the call runs; a refusal is shown in the form, which keeps
// its values and can be sent again. On success it stays busy, because the form closes.
import { useState } from "react";
import { errorMessage } from "../api/errors";

export interface FormSave {
  saving: boolean;
  error: string | null;
  setError: (error: string | null) => void;
  // Runs `call`; answers whether it went through.
  save: (call: () => Promise<unknown>) => Promise<boolean>;
}

export function useFormSave(): FormSave {
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const save = async (call: () => Promise<unknown>) => {
    setSaving(true);
    setError(null);
    try {
      await call();
      return true;
    } catch (failure) {
      setError(errorMessage(failure));
      setSaving(false);
      return false;
    }
  };
  return { saving, error, setError, save };
}
