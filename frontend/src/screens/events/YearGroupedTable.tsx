// The data table split into collapsible groups, one per year. The collapsed years last while the
// table is shown.
import { useMemo, useState } from "react";
import type { ReactNode } from "react";
import { DataTable } from "../../kit";
import type { Column } from "../../kit";
import { eventCountText, yearGroups } from "./events";

export interface YearGroupedTableProps<T> {
  columns: readonly Column<T>[];
  rows: readonly T[];
  emptyMessage: ReactNode;
  onRowClick?: (row: T) => void;
  // The list's name for where the focus goes when a row leaves (see the kit's focusReturn).
  focusList?: string;
}

export function YearGroupedTable<T extends { planned_month?: string | null; planned_date?: string | null }>({
  columns,
  rows,
  emptyMessage,
  onRowClick,
  focusList,
}: YearGroupedTableProps<T>) {
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(new Set());
  const groups = useMemo(() => yearGroups(rows), [rows]);
  if (rows.length === 0) return <p className="table-empty">{emptyMessage}</p>;

  const allCollapsed = groups.every((g) => collapsed.has(g.year));
  const toggle = (year: string) =>
    setCollapsed((previous) => {
      const next = new Set(previous);
      if (next.has(year)) next.delete(year);
      else next.add(year);
      return next;
    });

  return (
    <div className="grouped-table" data-focus-list={focusList}>
      <div className="grouped-table-tools">
        <button
          type="button"
          className="grouped-table-all"
          onClick={() => setCollapsed(allCollapsed ? new Set() : new Set(groups.map((g) => g.year)))}
        >
          {allCollapsed ? "Expand all" : "Collapse all"}
        </button>
      </div>
      {groups.map((group) => {
        const open = !collapsed.has(group.year);
        return (
          <div key={group.year} className="grouped-table-year">
            <button
              type="button"
              className="grouped-table-year-header"
              aria-expanded={open}
              onClick={() => toggle(group.year)}
            >
              <span className="grouped-table-chevron" aria-hidden="true">
                {open ? "▼" : "▶"}
              </span>
              <span className="grouped-table-year-label">{group.year}</span>
              <span className="grouped-table-count">{eventCountText(group.rows.length)}</span>
            </button>
            {open && <DataTable columns={columns} rows={group.rows} onRowClick={onRowClick} />}
          </div>
        );
      })}
    </div>
  );
}
