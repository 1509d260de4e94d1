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
}

// The months in view, the zoom reset, the pan arrows and the hint under the chart.
export function ChartFooter(props: ChartFooterProps) {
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
            type="button"
            className="pan-btn"
            disabled={props.panLeftDisabled}
            onClick={props.onPanLeft}
          >
            ‹
          </button>
          <button
            type="button"
            className="pan-btn"
            disabled={props.panRightDisabled}
            onClick={props.onPanRight}
          >
            ›
          </button>
        </span>
      )}
      <span className="chart-hint">Click month to open Cash Flow · drag to zoom</span>
    </div>
  );
}
