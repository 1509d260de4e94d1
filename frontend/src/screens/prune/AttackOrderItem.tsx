// One row of the attack order: its place, the card, and the handle that drags it by pointer or
// by keyboard (Space to lift, arrows to move, Space to drop).
import { useSortable } from "@dnd-kit/sortable";
import { CSS } from "@dnd-kit/utilities";
import { formatMoney } from "../../format";
import { SortHandle } from "../../shared/SortableList";
import { balanceOf } from "./cards";
import type { PruneCard } from "./cards";

export function AttackOrderItem({ card, index }: { card: PruneCard; index: number }) {
  const sortable = useSortable({ id: String(card.account.id) });
  const { setNodeRef, transform, transition, isDragging } = sortable;
  return (
    <li
      ref={setNodeRef}
      className="strategy-order-item"
      data-card={card.account.id}
      style={{
        transform: CSS.Transform.toString(transform),
        transition,
        opacity: isDragging ? 0.5 : 1,
        zIndex: isDragging ? 10 : undefined,
      }}
    >
      <span className="strategy-order-number mono">{index + 1}</span>
      <span className="strategy-order-text">
        <span className="strategy-order-name">{card.account.name}</span>
        <span className="strategy-order-detail mono">
          {formatMoney(balanceOf(card))} · {formatMoney(card.bill.display_amount)}/mo
        </span>
      </span>
      <SortHandle sortable={sortable} className="strategy-order-handle" />
    </li>
  );
}
