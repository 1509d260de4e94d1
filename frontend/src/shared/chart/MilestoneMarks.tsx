// The milestone markers of a time chart: at each month in view that has milestones, a dashed line
// across the plot, a diamond on its bottom edge and a label under it. Labels of nearby months are
// moved apart, or cut with their whole text as the marker's title, so they never run together.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import type { RefObject } from "react";
import { MILESTONE_LABEL_MAX, milestoneGroupText, placeAxisLabels, polylinePoints } from "../../chart";
import type { ChartBox, MilestoneRow, PlacedLabel } from "../../chart";

export interface MilestoneMarkStyle {
  className: string;
  line: string;
  mark: string;
  text: string;
  fontFamily?: string;
  textOpacity?: number;
}

export interface MilestoneMarksProps {
  months: readonly string[];
  groups: ReadonlyMap<string, readonly MilestoneRow[]>;
  box: ChartBox;
  plotHeight: number;
  x: (index: number) => number;
  look: MilestoneMarkStyle;
}

const FONT_SIZE = 8;
// The least room between two labels, in chart units.
const LABEL_GAP = 4;

// Until the page can measure a text (and where it cannot, as in tests), a character counts as
// six tenths of the font size.
function estimatedWidth(text: string): number {
  return Array.from(text).length * FONT_SIZE * 0.6;
}

// Measures label texts in chart units with a hidden text of the labels' own font; measures again
// once the page's fonts have loaded.
function useTextWidth(): [RefObject<SVGTextElement>, (text: string) => number, number] {
  const probe = useRef<SVGTextElement>(null);
  const [version, setVersion] = useState(0);
  const cache = useMemo(() => new Map<string, number>(), [version]);
  useLayoutEffect(() => {
    if (typeof probe.current?.getComputedTextLength === "function") setVersion((v) => (v === 0 ? 1 : v));
  }, []);
  useEffect(() => {
    let live = true;
    document.fonts?.ready.then(() => live && setVersion((v) => v + 1)).catch(() => {});
    return () => {
      live = false;
    };
  }, []);
  const measure = (text: string) => {
    const known = cache.get(text);
    if (known !== undefined) return known;
    const element = probe.current;
    let width = estimatedWidth(text);
    if (version > 0 && element !== null && typeof element.getComputedTextLength === "function") {
      element.textContent = text;
      width = element.getComputedTextLength();
    }
    cache.set(text, width);
    return width;
  };
  return [probe, measure, version];
}

export function MilestoneMarks({ months, groups, box, plotHeight, x, look }: MilestoneMarksProps) {
  const [probe, measure, version] = useTextWidth();
  const marks = months.flatMap((month, i) => {
    const group = groups.get(month);
    return group === undefined ? [] : [{ month, at: x(i), text: milestoneGroupText(group) }];
  });
  const key = JSON.stringify(marks.map((m) => [m.at, m.text]));
  // Placed again only when the marks or the measurements change, not on every hover.
  const placed = useMemo<PlacedLabel[]>(
    () =>
      placeAxisLabels(
        marks.map((m) => ({ anchor: m.at, text: m.text })),
        measure,
        { min: -box.left, max: box.width - box.left, gap: LABEL_GAP },
        MILESTONE_LABEL_MAX,
      ),
    [key, version, box],
  );
  const textProps = {
    fontSize: FONT_SIZE,
    fontFamily: look.fontFamily,
    fill: look.text,
    opacity: look.textOpacity,
  };
  return (
    <>
      <text ref={probe} {...textProps} visibility="hidden" aria-hidden="true" x={0} y={0} />
      {marks.map(({ month, at }, i) => {
        const label = placed[i];
        return (
          <g key={month} className={look.className}>
            {label?.title != null && <title>{label.title}</title>}
            <line
              x1={at}
              x2={at}
              y1={0}
              y2={plotHeight}
              stroke={look.line}
              strokeWidth={1}
              strokeDasharray="3 3"
            />
            <polygon
              points={polylinePoints([
                [at, plotHeight - 5],
                [at + 4, plotHeight],
                [at, plotHeight + 5],
                [at - 4, plotHeight],
              ])}
              fill={look.mark}
              opacity={0.85}
            />
            {label !== undefined && label.shown !== "" && (
              <text {...textProps} x={label.x} y={plotHeight + 26} textAnchor="middle">
                {label.shown}
              </text>
            )}
          </g>
        );
      })}
    </>
  );
}
