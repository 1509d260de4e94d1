// The row of pills above a chart, one per line: a shown line's pill is drawn in its colour, and a
// click shows or hides the line.
import type { CSSProperties } from "react";
import { LongName } from "../../kit";

export interface LinePill {
  id: string;
  label: string;
  color: string;
}

export interface LinePillsProps {
  pills: readonly LinePill[];
  isOn: (id: string) => boolean;
  onToggle: (id: string) => void;
}

export function LinePills({ pills, isOn, onToggle }: LinePillsProps) {
  return (
    <div className="series-selector">
      {pills.map((pill) => {
        const on = isOn(pill.id);
        const style: CSSProperties | undefined = on
          ? { borderColor: pill.color, color: pill.color }
          : undefined;
        return (
          <button
            key={pill.id}
            type="button"
            className={on ? "series-pill series-pill-active" : "series-pill"}
            style={style}
            aria-pressed={on}
            onClick={() => onToggle(pill.id)}
          >
            <span className="series-dot" style={{ background: pill.color }} aria-hidden="true" />
            <LongName text={pill.label} />
          </button>
        );
      })}
    </div>
  );
}
