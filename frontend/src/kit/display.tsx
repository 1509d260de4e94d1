// Small display pieces shared by the screens.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import type { CSSProperties, Key, ReactNode, RefObject } from "react";
import { flushSync } from "react-dom";
import { classNames } from "./Button";
import { hasUnbrokenWord, longWordParts, lookAgain, watchWordCut } from "./longName";
import { usePanelLoading } from "./panelFocus";
import { fitTable } from "./tableFit";

export { hasUnbrokenWord } from "./longName";

export type NotificationKind = "success" | "error";

// The notice's room from the window's right edge and between it and an open side panel.
const NOTICE_MARGIN = 24;
// Narrower than this beside a panel, the notice keeps its own corner (it lets clicks through).
const NOTICE_LEAST = 200;

// Where the notice stands while a side panel is open: left of the widest one, clear of its
// buttons at its bottom right. Null while none is open. Panels are drawn into the document's body.
function useBesidePanel(): CSSProperties | null {
  const [place, setPlace] = useState<CSSProperties | null>(null);
  useLayoutEffect(() => {
    const look = () => {
      const panels = [...document.body.children].filter((child) => child.classList.contains("slide-panel"));
      const width = Math.max(0, ...panels.map((panel) => (panel as HTMLElement).offsetWidth));
      const right = width + NOTICE_MARGIN;
      const room = window.innerWidth - right - NOTICE_MARGIN;
      setPlace(width === 0 || room < NOTICE_LEAST ? null : { right, maxWidth: Math.min(420, room) });
    };
    look();
    const watch = new MutationObserver(look);
    watch.observe(document.body, { childList: true });
    window.addEventListener("resize", look);
    return () => {
      watch.disconnect();
      window.removeEventListener("resize", look);
    };
  }, []);
  return place;
}

// The notice at the window's bottom right. It holds no control: every click goes through it to
// what lies beneath, and it stands beside an open side panel rather than over its buttons (a
// dialog is drawn over it).
export function Notification({ message, kind = "success" }: { message: ReactNode; kind?: NotificationKind }) {
  const beside = useBesidePanel();
  return (
    <div className={`notification notification-${kind}`} role="status" style={beside ?? undefined}>
      <span className="notification-icon" aria-hidden="true">
        {kind === "success" ? "✓" : "✕"}
      </span>
      <span className="notification-message">{message}</span>
    </div>
  );
}

export interface EmptyStateProps {
  icon?: ReactNode;
  title?: ReactNode;
  description?: ReactNode;
  action?: ReactNode;
}

export function EmptyState({ icon, title, description, action }: EmptyStateProps) {
  return (
    <div className="empty-state">
      {icon !== undefined && (
        <div className="empty-icon" aria-hidden="true">
          {icon}
        </div>
      )}
      {title !== undefined && <h3 className="empty-title">{title}</h3>}
      {description !== undefined && <p className="empty-desc">{description}</p>}
      {action !== undefined && <div className="empty-action">{action}</div>}
    </div>
  );
}

export function SectionHeader({ title, action }: { title: ReactNode; action?: ReactNode }) {
  return (
    <div className="section-header">
      <h2 className="section-title">{title}</h2>
      {action !== undefined && <div className="section-action">{action}</div>}
    </div>
  );
}

export interface Column<T> {
  key: string;
  label: ReactNode;
  align?: "left" | "right" | "center";
  render?: (item: T) => ReactNode;
}

export interface DataTableProps<T> {
  columns: readonly Column<T>[];
  rows: readonly T[];
  onRowClick?: (item: T) => void;
  emptyMessage?: ReactNode;
  // The list's name for where the focus goes when a row leaves (see focusReturn).
  focusList?: string;
}

function cellOf<T>(item: T, column: Column<T>): ReactNode {
  if (column.render) return column.render(item);
  const value = (item as Record<string, unknown>)[column.key];
  return value === null || value === undefined ? "" : String(value);
}

// The height of a watched box, its border included, as the size watch reports it.
function borderBoxHeight(entry: ResizeObserverEntry): number {
  const size = entry.borderBoxSize as ResizeObserverSize[] | ResizeObserverSize | undefined;
  const first = Array.isArray(size) ? size[0] : size;
  return first?.blockSize ?? entry.target.getBoundingClientRect().height;
}

// Fits the table's names to its box (tableFit.ts) after every drawing and whenever the box changes size.
function useTableFit(shown: boolean): [RefObject<HTMLDivElement>, RefObject<HTMLTableElement>] {
  const wrap = useRef<HTMLDivElement>(null);
  const table = useRef<HTMLTableElement>(null);
  // The box's height as last drawn, as its size watch reports it (no extra layout to read it).
  const drawnHeight = useRef<number | null>(null);
  const fit = useCallback(() => {
    // Only where the page is laid out: a browser, which also reports size changes.
    if (wrap.current !== null && table.current !== null && typeof ResizeObserver === "function")
      fitTable(wrap.current, table.current, drawnHeight.current);
  }, []);
  useLayoutEffect(fit);
  useEffect(() => {
    const box = wrap.current;
    if (box === null || typeof ResizeObserver !== "function") return;
    // Measured on the next frame, not while the observer reports, so a change it makes is
    // reported in turn rather than looping.
    let frame = 0;
    const observer = new ResizeObserver((entries) => {
      const drawn = entries.at(-1);
      if (drawn !== undefined) drawnHeight.current = borderBoxHeight(drawn);
      cancelAnimationFrame(frame);
      frame = requestAnimationFrame(fit);
    });
    observer.observe(box);
    return () => {
      observer.disconnect();
      cancelAnimationFrame(frame);
    };
  }, [fit, shown]);
  return [wrap, table];
}

export function DataTable<T>({
  columns,
  rows,
  onRowClick,
  emptyMessage = "No data",
  focusList,
}: DataTableProps<T>) {
  const [wrap, table] = useTableFit(rows.length > 0);
  if (rows.length === 0) return <p className="table-empty">{emptyMessage}</p>;
  return (
    <div ref={wrap} className="table-wrap" data-focus-list={focusList}>
      <table ref={table} className="data-table">
        <thead>
          <tr>
            {columns.map((column) => (
              <th key={column.key} style={{ textAlign: column.align ?? "left" }}>
                {column.label}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((item, index) => {
            const id = (item as { id?: unknown }).id;
            const key: Key = typeof id === "string" || typeof id === "number" ? id : index;
            return (
              <tr
                key={key}
                data-focus-row
                className={onRowClick ? "clickable" : undefined}
                onClick={onRowClick ? () => onRowClick(item) : undefined}
              >
                {columns.map((column) => (
                  <td key={column.key} style={{ textAlign: column.align ?? "left" }}>
                    {cellOf(item, column)}
                  </td>
                ))}
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}

export function MoreOptions({
  label,
  children,
  defaultOpen = false,
  reveal = false,
}: {
  label: string;
  children?: ReactNode;
  defaultOpen?: boolean;
  // True while the fold holds a value that would be sent: the fold opens so it can be seen.
  reveal?: boolean;
}) {
  const [open, setOpen] = useState(defaultOpen || reveal);
  const box = useRef<HTMLDivElement>(null);
  const revealing = useRef(reveal);
  revealing.current = reveal;
  useEffect(() => {
    if (reveal) setOpen(true);
  }, [reveal]);
  // Folded away by hand, what it holds opens again when the form is sent, ahead of the form's own
  // checks: a value refused or sent is one the user can see.
  useEffect(() => {
    const form = box.current?.closest("form");
    if (!form) return;
    const onSubmit = () => {
      if (revealing.current) flushSync(() => setOpen(true));
    };
    form.addEventListener("submit", onSubmit, true);
    return () => form.removeEventListener("submit", onSubmit, true);
  }, []);
  return (
    <div className="advanced-options" ref={box}>
      <button type="button" className="advanced-toggle" aria-expanded={open} onClick={() => setOpen(!open)}>
        {`More options: ${label} ${open ? "▾" : "▸"}`}
      </button>
      {open && <div className="advanced-body">{children}</div>}
    </div>
  );
}

const FLOWERS = ["🌸", "🌼", "🌷", "🌸", "🌼"];

export function FlowerBurst({ active, fixed = false }: { active: boolean; fixed?: boolean }) {
  if (!active) return null;
  return (
    <div className={classNames("flower-burst", fixed && "flower-burst-fixed")} aria-hidden="true">
      {FLOWERS.map((flower, i) => (
        <span key={i} className={`flower-particle flower-particle-${i}`}>
          {flower}
        </span>
      ))}
    </div>
  );
}

// A panel showing a spinner is still loading what it shows (see `usePanelLoading`).
export function Spinner({ size = "md" }: { size?: "sm" | "md" | "lg" }) {
  usePanelLoading(true);
  return <span className={`spinner spinner-${size}`} role="status" aria-label="Loading" />;
}

// Watches a two-line name's box while `on`, so that a word too long for it is cut with "…".
function useWordCut(on: boolean, text: string): RefObject<HTMLSpanElement> {
  const ref = useRef<HTMLSpanElement>(null);
  useLayoutEffect(() => {
    const el = ref.current;
    return on && el !== null ? watchWordCut(el) : undefined;
  }, [on]);
  useLayoutEffect(() => {
    if (on && ref.current !== null) lookAgain(ref.current);
  }, [on, text]);
  return ref;
}

// A name the user typed, however long: cut with an ellipsis at the end of its box, after one line or
// two, with the whole name as its title. Two lines wrap between words only; a word too long for the
// box cuts the name on one line with the ellipsis where the box ends.
export function LongName({
  text,
  lines = 1,
  className,
}: {
  text: string | null | undefined;
  lines?: 1 | 2;
  className?: string;
}) {
  const name = text ?? "";
  const ref = useWordCut(lines === 2, name);
  return (
    <span
      ref={ref}
      className={classNames(
        "long-name",
        lines === 2 && "long-name-2",
        hasUnbrokenWord(name) && "long-name-unbroken",
        className,
      )}
      title={name}
    >
      {name}
    </span>
  );
}

// A sentence naming things the user typed, such as an item's note: it wraps between words, and a word
// of more than LONGEST_WORD characters (an account named without a space, say) is cut with "…" where
// the box ends rather than broken over lines, with the whole word as its title.
export function LongWords({ text, className }: { text: string; className?: string }) {
  return (
    <span className={className}>
      {longWordParts(text).map((part, i) =>
        part.long ? (
          <span key={i} className="long-word" title={part.text}>
            {part.text}
          </span>
        ) : (
          part.text
        ),
      )}
    </span>
  );
}

export type BadgeVariant = "neutral" | "success" | "warning" | "danger" | "info";

export function Badge({ children, variant = "neutral" }: { children?: ReactNode; variant?: BadgeVariant }) {
  return <span className={`badge badge-${variant}`}>{children}</span>;
}
