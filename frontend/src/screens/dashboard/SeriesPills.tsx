// The row of line pills above the Dashboard chart and the picker that chooses which pills show
// and which lines are highlighted.
import { LinePills } from "../../shared/chart";
import { togglePill } from "./series";
import type { SeriesOption } from "./series";
import { GearMenu } from "./GearMenu";
import { LongName } from "../../kit";

export interface SeriesPillsProps {
  options: readonly SeriesOption[];
  hidden: readonly string[];
  active: readonly string[];
  onChange: (active: string[]) => void;
}

export function SeriesPills({ options, hidden, active, onChange }: SeriesPillsProps) {
  return (
    <LinePills
      pills={options.filter((o) => !hidden.includes(o.id))}
      isOn={(id) => active.includes(id)}
      onToggle={(id) => onChange(togglePill(active, id))}
    />
  );
}

export interface SeriesPillPickerProps {
  options: readonly SeriesOption[];
  hidden: readonly string[];
  onToggle: (id: string, shown: boolean) => void;
  highlighted: readonly string[];
  onHighlight: (id: string, on: boolean) => void;
}

export function SeriesPillPicker({
  options,
  hidden,
  onToggle,
  highlighted,
  onHighlight,
}: SeriesPillPickerProps) {
  return (
    <GearMenu family="pill-picker" title="Choose which names to show above the chart">
      <div className="pill-picker-head">
        <span>Show</span>
        <span className="pill-picker-head-name" />
        <span title="A thicker line with the area under it shaded">Highlight</span>
      </div>
      {options.map((o) => (
        <div key={o.id} className="pill-picker-row">
          <input
            type="checkbox"
            className="pill-picker-show"
            aria-label={`Show ${o.label}`}
            checked={!hidden.includes(o.id)}
            onChange={(event) => onToggle(o.id, event.target.checked)}
          />
          <span className="pill-picker-name">
            <span className="series-dot" style={{ background: o.color }} aria-hidden="true" />
            <LongName text={o.label} />
          </span>
          <input
            type="checkbox"
            className="pill-picker-highlight"
            aria-label={`Highlight ${o.label}`}
            title={`Highlight ${o.label}`}
            checked={highlighted.includes(o.id)}
            onChange={(event) => onHighlight(o.id, event.target.checked)}
          />
        </div>
      ))}
    </GearMenu>
  );
}
