// Small display pieces shared by the screens.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import type { Key, ReactNode, RefObject } from "react";
import { classNames } from "./Button";

export type NotificationKind = "success" | "error";

export function Notification({ message, kind = "success" }: { message: ReactNode; kind?: NotificationKind }) {
  return (
    <div className={`notification notification-${kind}`} role="status">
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

// The names of a table keep their words whole, each word setting how narrow its column may be.
// When those words make the table wider than its box (its columns are then as narrow as their
// words), the names of the widest column give up their width, then those of the next, until the
// table fits: they are cut with "…" where their column falls. Measured after every drawing and
// whenever the box changes size (the window, a font that loads late).
const CUT = "data-table-cut";

function fitTable(box: HTMLElement, table: HTMLTableElement) {
  for (const cell of table.querySelectorAll(`.${CUT}`)) cell.classList.remove(CUT);
  const over = () => box.scrollWidth > box.clientWidth + 1;
  if (!over()) return;
  const widths = Array.from(table.rows[0]?.cells ?? [], (cell) => cell.getBoundingClientRect().width);
  const named = widths
    .map((width, column) => ({ width, column }))
    .filter(({ column }) => table.querySelector(`tbody td:nth-child(${column + 1}) .long-name-2`) !== null)
    .sort((a, b) => b.width - a.width);
  for (const { column } of named) {
    for (const row of Array.from(table.rows)) row.cells[column]?.classList.add(CUT);
    if (!over()) return;
  }
}

function useTableFit(shown: boolean): [RefObject<HTMLDivElement>, RefObject<HTMLTableElement>] {
  const wrap = useRef<HTMLDivElement>(null);
  const table = useRef<HTMLTableElement>(null);
  const fit = useCallback(() => {
    if (wrap.current !== null && table.current !== null) fitTable(wrap.current, table.current);
  }, []);
  useLayoutEffect(fit);
  useEffect(() => {
    const box = wrap.current;
    if (box === null || typeof ResizeObserver !== "function") return;
    // Measured on the next frame, not while the observer reports, so a change it makes is
    // reported in turn rather than looping.
    let frame = 0;
    const observer = new ResizeObserver(() => {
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
  useEffect(() => {
    if (reveal) setOpen(true);
  }, [reveal]);
  return (
    <div className="advanced-options">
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

export function Spinner({ size = "md" }: { size?: "sm" | "md" | "lg" }) {
  return <span className={`spinner spinner-${size}`} role="status" aria-label="Loading" />;
}

// The most characters a word of a name may have and still decide how wide a table's column is;
// longer words (names run together, pasted references) are cut in the room the column has.
const LONGEST_WORD = 20;

// Whether `text` holds a word longer than LONGEST_WORD characters.
export function hasUnbrokenWord(text: string): boolean {
  return text.split(/\s+/).some((word) => Array.from(word).length > LONGEST_WORD);
}

// A name the user typed, however long: cut with an ellipsis at the end of its box, after one line or
// two, with the whole name as its title. Two lines wrap between words only; a word too long for the
// box is cut with the ellipsis too.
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
  return (
    <span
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

export type BadgeVariant = "neutral" | "success" | "warning" | "danger" | "info";

export function Badge({ children, variant = "neutral" }: { children?: ReactNode; variant?: BadgeVariant }) {
  return <span className={`badge badge-${variant}`}>{children}</span>;
}
