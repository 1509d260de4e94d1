import { CheckboxRow } from "../../kit";
import { UPDATE_CHECK_LABEL } from "./texts";

// The box that allows the update check at start (the introduction and the welcome screen).
export function UpdateCheckBox({
  className,
  checked,
  onChange,
}: {
  className: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}) {
  return (
    <CheckboxRow className={className} label={UPDATE_CHECK_LABEL} checked={checked} onChange={onChange} />
  );
}
