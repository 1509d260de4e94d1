// Chooses and orders the balance table's columns: the visible ones as a drag-sortable list, the
// hidden accounts below a divider.
import { arrayMove, useSortable } from "@dnd-kit/sortable";
import { CSS } from "@dnd-kit/utilities";
import type { Account } from "./accounts";
import { visibleColumns } from "./balanceTable";
import { SortHandle, SortableList } from "../../shared/SortableList";
import { GearMenu } from "./GearMenu";
import { LongName } from "../../kit";

// The visible ids in their new order go back into the places visible ids held, so hidden
// accounts keep theirs.
export function reorderVisible(
  order: readonly string[],
  hidden: readonly string[],
  from: string,
  to: string,
): string[] {
  const hiddenSet = new Set(hidden);
  const visible = order.filter((id) => !hiddenSet.has(id));
  const a = visible.indexOf(from);
  const b = visible.indexOf(to);
  if (a < 0 || b < 0 || a === b) return [...order];
  const moved = arrayMove(visible, a, b);
  let next = 0;
  return order.map((id) => (hiddenSet.has(id) ? id : (moved[next++] ?? id)));
}

// Unticking hides a column, unless it is the last one shown; ticking shows it again at the end.
export function toggleColumn(
  order: readonly string[],
  hidden: readonly string[],
  id: string,
): { order: string[]; hidden: string[] } {
  if (hidden.includes(id)) {
    return { order: [...order.filter((o) => o !== id), id], hidden: hidden.filter((h) => h !== id) };
  }
  const visibleCount = order.filter((o) => !hidden.includes(o)).length;
  if (visibleCount <= 1) return { order: [...order], hidden: [...hidden] };
  return { order: [...order], hidden: [...hidden, id] };
}

function SortableRow({ account, onUntick }: { account: Account; onUntick: () => void }) {
  const sortable = useSortable({ id: String(account.id) });
  const { setNodeRef, transform, transition, isDragging } = sortable;
  return (
    <div
      ref={setNodeRef}
      className={isDragging ? "col-picker-row col-picker-dragging" : "col-picker-row"}
      style={{ transform: CSS.Transform.toString(transform), transition }}
      data-column={account.id}
    >
      <label className="col-picker-label">
        <input type="checkbox" checked onChange={onUntick} />
        <LongName text={account.name} />
      </label>
      <SortHandle sortable={sortable} className="col-picker-handle" />
    </div>
  );
}

export interface TableColumnPickerProps {
  accounts: readonly Account[];
  order: readonly string[];
  hidden: readonly string[];
  onChange: (order: string[], hidden: string[]) => void;
}

export function TableColumnPicker({ accounts, order, hidden, onChange }: TableColumnPickerProps) {
  const visible = visibleColumns(accounts, { order, hidden });
  const hiddenAccounts = accounts.filter((a) => hidden.includes(String(a.id)));

  const toggle = (id: string) => {
    const next = toggleColumn(order, hidden, id);
    onChange(next.order, next.hidden);
  };
  const move = (moved: string, onto: string) => {
    onChange(reorderVisible(order, hidden, moved, onto), [...hidden]);
  };

  return (
    <GearMenu family="col-picker" title="Choose table columns">
      <div className="col-picker-head">Table columns</div>
      <SortableList
        ids={visible.map((a) => String(a.id))}
        nameOf={(id) => visible.find((a) => String(a.id) === id)?.name ?? ""}
        onMove={move}
      >
        {visible.map((account) => (
          <SortableRow key={account.id} account={account} onUntick={() => toggle(String(account.id))} />
        ))}
      </SortableList>
      {hiddenAccounts.length > 0 && <div className="col-picker-divider" role="separator" />}
      {hiddenAccounts.map((account) => (
        <div key={account.id} className="col-picker-row col-picker-hidden">
          <label className="col-picker-label">
            <input type="checkbox" checked={false} onChange={() => toggle(String(account.id))} />
            <LongName text={account.name} />
          </label>
        </div>
      ))}
    </GearMenu>
  );
}
