// One section of the checklist: its title, in the current month how much is still open, the add
// button of the sections that can add, and its rows.
import { Fragment } from "react";
import type { ReactNode } from "react";
import { rowOccurrence, sectionHeaderText } from "./checklist";
import type { ChecklistRow, Section } from "./checklist";

export interface ChecklistSectionProps {
  section: Section;
  showCounts: boolean;
  // Given for the sections whose add action is built.
  onAdd?: () => void;
  renderRow: (row: ChecklistRow) => ReactNode;
}

const ADD_TITLES: Record<string, string> = {
  transfer: "Add transfer",
  one_time_income: "Add one-time event",
  one_time_expense: "Add one-time event",
};

const EMPTY_ADD_TEXTS: Record<string, string> = {
  transfer: "Add a transfer",
  one_time_income: "Add a one-time income event",
  one_time_expense: "Add a one-time expense",
};

export function rowKey(row: ChecklistRow): string {
  return `${row.type}-${row.item.id}-${rowOccurrence(row)}`;
}

export function ChecklistSection({ section, showCounts, onAdd, renderRow }: ChecklistSectionProps) {
  const { rows, addKind, title } = section;
  const canAdd = addKind !== null && onAdd !== undefined;
  if (rows.length === 0 && !canAdd) return null;

  // Where the focus goes when a row leaves: the section's next row, or its add button.
  const list = `cashflow-${section.key}`;

  if (rows.length === 0 && addKind !== null) {
    return (
      <section className="checklist-section" aria-label={title} data-focus-row>
        <button type="button" className="checklist-add-empty" data-focus-add={list} onClick={onAdd}>
          {EMPTY_ADD_TEXTS[addKind]}
        </button>
      </section>
    );
  }

  return (
    <section className="checklist-section" aria-label={title} data-focus-row>
      <div className="checklist-head">
        <h2 className="checklist-title">{title}</h2>
        {showCounts && <span className="checklist-count">{sectionHeaderText(rows)}</span>}
        {canAdd && addKind !== null && (
          <button
            type="button"
            className="checklist-add"
            data-focus-add={list}
            title={ADD_TITLES[addKind]}
            aria-label={ADD_TITLES[addKind]}
            onClick={onAdd}
          >
            ＋
          </button>
        )}
      </div>
      <div className="checklist-rows" data-focus-list={list}>
        {rows.map((row) => (
          <Fragment key={rowKey(row)}>{renderRow(row)}</Fragment>
        ))}
      </div>
    </section>
  );
}
