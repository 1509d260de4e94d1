// Small display pieces shared by the screens.
import { useEffect, useState } from "react";
import type { Key, ReactNode } from "react";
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

export function DataTable<T>({
  columns,
  rows,
  onRowClick,
  emptyMessage = "No data",
  focusList,
}: DataTableProps<T>) {
  if (rows.length === 0) return <p className="table-empty">{emptyMessage}</p>;
  return (
    <div className="table-wrap" data-focus-list={focusList}>
      <table className="data-table">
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

// A name the user typed, however long: cut with an ellipsis at the end of its box, after one line or
// two, with the whole name as its title. Two lines also break a word too long for the box.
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
    <span className={classNames("long-name", lines === 2 && "long-name-2", className)} title={name}>
      {name}
    </span>
  );
}

export type BadgeVariant = "neutral" | "success" | "warning" | "danger" | "info";

export function Badge({ children, variant = "neutral" }: { children?: ReactNode; variant?: BadgeVariant }) {
  return <span className={`badge badge-${variant}`}>{children}</span>;
}
