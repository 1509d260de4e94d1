// @vitest-environment jsdom
import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NO_LINES_TEXT } from "../../chart";
import { addMonths } from "../../format";
import { HarvestChart } from "./HarvestChart";
import type { HarvestChartProps } from "./HarvestChart";

const points = (count: number, base: number) =>
  Array.from({ length: count }, (_, i) => ({ x: addMonths("2027-01-01", i), y: base + i * 10 }));

// One set of points for every render, so a render with the same props shows the same data.
const LIVE = points(24, 1000);
const LINES = [{ id: 7, label: "Retire", color: "#D97706", data: points(24, 500) }];

function props(patch: Partial<HarvestChartProps> = {}): HarvestChartProps {
  return {
    liveData: LIVE,
    sandboxLines: LINES,
    projecting: false,
    range: 12,
    panOffset: 0,
    milestones: [],
    onPanLeft: () => {},
    onPanRight: () => {},
    panLeftDisabled: true,
    panRightDisabled: false,
    showPanArrows: true,
    ...patch,
  };
}

// The chart drawn 700 px wide from the page's left edge: box units are pixels.
beforeEach(() => {
  vi.spyOn(Element.prototype, "getBoundingClientRect").mockReturnValue({
    left: 0,
    top: 0,
    width: 700,
    height: 220,
  } as DOMRect);
});
afterEach(() => vi.restoreAllMocks());

// Point i of 12 stands at 72 + i / 11 × 608.
function dragOver(from: number, to: number) {
  const svg = screen.getByRole("img");
  const at = (i: number) => 72 + (i / 11) * 608;
  fireEvent.mouseDown(svg, { button: 0, clientX: at(from) });
  fireEvent.mouseMove(svg, { clientX: at(to) });
  fireEvent.mouseUp(svg);
}

const span = () => document.querySelector(".chart-span")?.textContent;

describe("HarvestChart", () => {
  it("a drag over 3 points zooms to them; one over 2 points does not", () => {
    render(<HarvestChart {...props()} />);
    expect(span()).toBe("January 2027 – December 2027");
    dragOver(4, 5);
    expect(screen.queryByRole("button", { name: "× Reset zoom" })).toBeNull();
    dragOver(4, 6);
    expect(span()).toBe("May 2027 – July 2027");
    fireEvent.click(screen.getByRole("button", { name: "× Reset zoom" }));
    expect(span()).toBe("January 2027 – December 2027");
  });

  it.each<[string, Partial<HarvestChartProps>]>([
    ["the pan offset", { panOffset: 1 }],
    ["the range", { range: 24 }],
    ["the live data", { liveData: points(24, 2000) }],
  ])("a new %s drops the zoom, and going back does not bring it back", (_what, patch) => {
    const view = render(<HarvestChart {...props()} />);
    dragOver(2, 8);
    expect(screen.getByRole("button", { name: "× Reset zoom" })).toBeTruthy();
    view.rerender(<HarvestChart {...props(patch)} />);
    expect(screen.queryByRole("button", { name: "× Reset zoom" })).toBeNull();
    view.rerender(<HarvestChart {...props()} />);
    expect(screen.queryByRole("button", { name: "× Reset zoom" })).toBeNull();
    expect(span()).toBe("January 2027 – December 2027");
  });

  it("a render with the same data, range and offset keeps the zoom", () => {
    const view = render(<HarvestChart {...props()} />);
    dragOver(2, 8);
    view.rerender(<HarvestChart {...props({ projecting: true })} />);
    expect(span()).toBe("March 2027 – September 2027");
  });

  it("with Live and every sandbox line hidden, says no lines are on", () => {
    render(<HarvestChart {...props()} />);
    fireEvent.click(screen.getByRole("button", { name: "Live" }));
    expect(document.querySelector(".harvest-live-line")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Retire" }));
    expect(screen.getByText(NO_LINES_TEXT).className).toBe("chart-empty chart-empty-full");
  });

  it.each<[string, Partial<HarvestChartProps>, string]>([
    ["projecting with no data: a spinner", { liveData: null, projecting: true }, ".chart-loading"],
    ["one point only: the empty text", { liveData: points(1, 0) }, ".chart-empty"],
  ])("%s", (_case, patch, selector) => {
    render(<HarvestChart {...props(patch)} />);
    expect(document.querySelector(selector)).not.toBeNull();
  });

  it("the tooltip names the month, the live value and each shown line in its colour", () => {
    render(
      <HarvestChart
        {...props({ milestones: [{ planned_month: "2027-03-01", label: "Trip", emoji: null }] })}
      />,
    );
    fireEvent.mouseMove(screen.getByRole("img"), { clientX: 72 + (2 / 11) * 608 });
    const tooltip = screen.getByRole("tooltip");
    expect(tooltip.textContent).toBe("March 2027Live: $1,020.00Retire: $520.00🚩 Trip");
    expect((tooltip.querySelectorAll(".tooltip-row")[1] as HTMLElement).style.color).toBe("rgb(217, 119, 6)");
  });
});
