// How the names of a `DataTable` share its width. Each word of a name sets how narrow its column may
// be, and a name of a few words that fits on two lines of at most LONGEST_WORD characters sets room
// for those two lines, so that it never needs a third line that would be cut. When those words and
// lines make the table wider than its box, the columns of the longest names give up the width it
// lacks one by one, and their names are cut with "…" where their column falls. A column whose names
// are cut (given up, or holding a word over LONGEST_WORD characters, which never sets a width) then
// takes the width that the other columns have beyond their names on one line, up to what its names
// need. Measured after every drawing and whenever the box changes size (the window, a font that
// loads late): each fit starts from the table as drawn, so a fit that changes nothing draws nothing.
import { twoLineSplit } from "./longName";

// Set on the cells of a column that gave up its width.
const CUT = "data-table-cut";
// Set on the table while its names are measured on one line.
const MEASURED = "data-table-measured";

// How `spare` pixels are shared among columns that each want `wants[i]` more: in equal parts, a
// column that wants less than its part leaving the rest to the others; whole pixels each.
export function shareSpare(spare: number, wants: readonly number[]): number[] {
  const columns = wants.map((want) => ({ want, share: 0 }));
  let left = Math.max(0, spare);
  let open = columns.filter((column) => column.want > 0);
  while (left >= 1 && open.length > 0) {
    const part = left / open.length;
    for (const column of open) {
      const given = Math.min(part, column.want - column.share);
      column.share += given;
      left -= given;
    }
    const still = open.filter((column) => column.want - column.share >= 1);
    if (still.length === open.length) break;
    open = still;
  }
  return columns.map((column) => Math.floor(column.share));
}

interface Name {
  el: HTMLElement;
  column: number;
  // Never sets its column's width: a word over LONGEST_WORD characters (`long-name-unbroken`).
  unbroken: boolean;
  // Its width on one line.
  natural: number;
  // The width of the longer of its two lines, when it fits on two short lines.
  twoLines: number | null;
}

function rangeWidth(node: Node, start: number, end: number): number {
  const range = document.createRange();
  range.setStart(node, start);
  range.setEnd(node, end);
  return range.getBoundingClientRect().width;
}

// The table's two-line names, each measured on one line.
function measureNames(table: HTMLTableElement): Name[] {
  const els = Array.from(table.tBodies).flatMap((body) =>
    Array.from(body.querySelectorAll<HTMLElement>("td .long-name-2")),
  );
  table.setAttribute(MEASURED, "");
  const names = els.map((el) => {
    const text = el.firstChild;
    const data = text?.nodeType === Node.TEXT_NODE ? (text.textContent ?? "") : "";
    const split = text ? twoLineSplit(data) : null;
    return {
      el,
      column: el.closest("td")?.cellIndex ?? -1,
      unbroken: el.classList.contains("long-name-unbroken"),
      natural: text ? rangeWidth(text, 0, data.length) : el.scrollWidth,
      twoLines:
        text && split !== null
          ? Math.max(rangeWidth(text, 0, split.end), rangeWidth(text, split.start, data.length))
          : null,
    };
  });
  table.removeAttribute(MEASURED);
  return names;
}

const setMinWidth = (el: HTMLElement, width: number) =>
  el.style.setProperty("min-width", `${Math.ceil(width)}px`);

// The box keeps its height while the table is fitted: its names lie on one line while they are
// measured, which makes the table shorter for a moment, and a page scrolled near its end would be
// pulled up by that moment and left there. It keeps the height it was last drawn with
// (`drawnHeight`, as its size watch saw it; null before it was first drawn, when the page cannot
// have been scrolled within it): reading its height here would lay the page out once more.
export function fitTable(box: HTMLElement, table: HTMLTableElement, drawnHeight: number | null) {
  if (drawnHeight === null) {
    fitNames(box, table);
    return;
  }
  const held = box.style.getPropertyValue("min-height");
  box.style.setProperty("min-height", `${drawnHeight}px`);
  try {
    fitNames(box, table);
  } finally {
    if (held === "") box.style.removeProperty("min-height");
    else box.style.setProperty("min-height", held);
  }
}

function fitNames(box: HTMLElement, table: HTMLTableElement) {
  for (const cell of table.querySelectorAll(`.${CUT}`)) cell.classList.remove(CUT);
  for (const el of table.querySelectorAll<HTMLElement>(".long-name-2")) el.style.removeProperty("min-width");
  const names = measureNames(table);
  if (names.length === 0) return;
  for (const name of names) {
    if (!name.unbroken && name.twoLines !== null) setMinWidth(name.el, name.twoLines + 1);
  }

  const columns = [...new Set(names.map((name) => name.column))];
  const cut = new Set<number>();
  const lack = () => box.scrollWidth - box.clientWidth;
  if (lack() > 1) {
    // The longest names first: they are the likeliest to be cut in any case.
    const longest = (column: number) =>
      Math.max(0, ...names.filter((n) => n.column === column && !n.unbroken).map((n) => n.natural));
    for (const column of [...columns].sort((a, b) => longest(b) - longest(a))) {
      const own = names.filter((name) => name.column === column);
      const keep = Math.max(...own.map((name) => name.el.getBoundingClientRect().width)) - lack() - 1;
      cut.add(column);
      for (const row of Array.from(table.rows)) row.cells[column]?.classList.add(CUT);
      for (const { el } of own) {
        el.style.removeProperty("min-width");
        if (keep > parseFloat(getComputedStyle(el).minWidth)) setMinWidth(el, keep);
      }
      if (lack() <= 1) break;
    }
  }

  // What the cut columns may take: the table's width beyond every column on one line.
  const cutNames = names.filter((name) => name.unbroken || cut.has(name.column));
  if (cutNames.length === 0) return;
  table.style.setProperty("width", "max-content");
  const spare = box.clientWidth - table.getBoundingClientRect().width - 1;
  const taking = columns
    .filter((column) => cutNames.some((name) => name.column === column))
    .map((column) => {
      const own = cutNames.filter((name) => name.column === column);
      const base = own[0]?.el.getBoundingClientRect().width ?? 0;
      return { own, base, want: Math.max(...own.map((name) => name.natural)) - base };
    });
  table.style.removeProperty("width");
  if (spare < 1) return;
  const shares = shareSpare(
    spare,
    taking.map(({ want }) => want),
  );
  taking.forEach(({ own, base }, i) => {
    const share = shares[i] ?? 0;
    if (share > 0) for (const name of own) setMinWidth(name.el, base + share);
  });
}
