// The buttons above a chart that choose how many months it shows (null: all of them).
import { SegmentedButtons } from "../../kit";
import type { SegmentedOption } from "../../kit";

export interface RangeGroupProps {
  options: ReadonlyArray<SegmentedOption<number | null>>;
  value: number | null;
  onChange: (months: number | null) => void;
}

export function RangeGroup({ options, value, onChange }: RangeGroupProps) {
  return (
    <div className="range-group" role="group" aria-label="Months shown">
      <SegmentedButtons
        options={options}
        value={value}
        onChange={onChange}
        buttonClassName="range-btn"
        activeClassName="range-active"
      />
    </div>
  );
}
