import { useLayoutEffect, useRef } from "react";
import { formatMonthLong } from "../../format";

export interface ChartFooterProps {
  first: string | undefined;
  last: string | undefined;
  zoomed: boolean;
  onResetZoom: () => void;
  showPanArrows: boolean;
  panLeftDisabled: boolean;
  panRightDisabled: boolean;
  onPanLeft: () => void;
  onPanRight: () => void;
  // The line at the bar's right end that says what the chart answers to.
  hint: string;
}

// The bar under a chart: the months in view, the zoom reset, the pan arrows and the hint.
export function ChartFooter(props: ChartFooterProps) {
  const earlier = useRef<HTMLButtonElement>(null);
  const later = useRef<HTMLButtonElement>(null);
  // The pan button just pressed. A press that reaches the first or last range disables it, which
  // would drop the focus to the page's body: the other button, usable then, takes it instead.
  const pressed = useRef<HTMLButtonElement | null>(null);
  useLayoutEffect(() => {
    const button = pressed.current;
    pressed.current = null;
    if (button === null || !button.disabled) return;
    const other = button === earlier.current ? later.current : earlier.current;
    const active = document.activeElement;
    const lost = active === null || active === document.body || active === button;
    if (other !== null && !other.disabled && lost) other.focus();
  });
  const press = (button: HTMLButtonElement | null, pan: () => void) => {
    pressed.current = button;
    pan();
  };
  return (
    <div className="chart-footer">
      <span className="chart-span mono">
        {formatMonthLong(props.first)} – {formatMonthLong(props.last)}
      </span>
      {props.zoomed && (
        <button type="button" className="chart-reset-zoom" onClick={props.onResetZoom}>
          × Reset zoom
        </button>
      )}
      {props.showPanArrows && (
        <span className="pan-pill">
          <button
            ref={earlier}
            type="button"
            className="pan-btn"
            aria-label="Earlier"
            title="Earlier"
            disabled={props.panLeftDisabled}
            onClick={() => press(earlier.current, props.onPanLeft)}
          >
            ‹
          </button>
          <button
            ref={later}
            type="button"
            className="pan-btn"
            aria-label="Later"
            title="Later"
            disabled={props.panRightDisabled}
            onClick={() => press(later.current, props.onPanRight)}
          >
            ›
          </button>
        </span>
      )}
      <span className="chart-hint">{props.hint}</span>
    </div>
  );
}
