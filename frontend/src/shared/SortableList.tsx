// A list whose rows move by pointer or by keyboard (Space to lift, arrows to move, Space to drop);
// each row draws itself with dnd-kit's useSortable under the id it is listed with here, and its
// handle with `SortHandle`. The caller names the rows; handles and announcements use the names.
import {
  DndContext,
  KeyboardSensor,
  PointerSensor,
  closestCenter,
  useDndContext,
  useSensor,
  useSensors,
} from "@dnd-kit/core";
import type { DragCancelEvent, DragEndEvent, DragStartEvent } from "@dnd-kit/core";
import {
  SortableContext,
  sortableKeyboardCoordinates,
  useSortable,
  verticalListSortingStrategy,
} from "@dnd-kit/sortable";
import { createContext, useContext, useEffect, useRef, useState } from "react";
import type { MutableRefObject, ReactNode } from "react";
import { bringFocusIntoView, useEscapeLetThrough, useMovingOnPurpose } from "../kit";
import { keepInList, scrollHelps } from "./sortView";
import { handleName, moveAnnouncements } from "./sortNames";
import type { SortRows } from "./sortNames";

export interface SortableListProps {
  ids: readonly string[];
  // What the row listed under `id` is called ("Store Card").
  nameOf: (id: string) => string;
  // A row dropped on another row's place; a drop on itself or outside the list is not reported.
  onMove: (moved: string, onto: string) => void;
  children?: ReactNode;
}

const RowNames = createContext<(id: string) => string>(String);

const MODIFIERS = [keepInList];

type Rows = ReturnType<typeof useDndContext>["droppableContainers"];

// Hands the list's rows, as the drag knows them, to the list.
function RowsOf({ into }: { into: MutableRefObject<Rows | null> }) {
  into.current = useDndContext().droppableContainers;
  return null;
}

export function SortableList({ ids, nameOf, onMove, children }: SortableListProps) {
  const sensors = useSensors(
    useSensor(PointerSensor),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );
  // The announcements keep what they heard of the move so far, so they are made once; they read
  // the rows through `rows`, which always holds the latest.
  const rows = useRef<SortRows>({ ids, nameOf });
  rows.current = { ids, nameOf };
  const [announcements] = useState(() => moveAnnouncements(() => rows.current));
  // Escape during a drag ends the drag alone: a list open in a drop-down stays open.
  const [dragging, setDragging] = useState(false);
  useEscapeLetThrough(dragging);
  // A row dragged by pointer towards an edge of a box that scrolls scrolls it only while rows of
  // the list lie out of view that way: a list already in view (one in a drop-down) stays in view.
  const rowsOf = useRef<Rows | null>(null);
  const moving = useRef<string | null>(null);
  // The dragged row moves on purpose: the page does not hold it in place, only the list holding
  // the rows.
  useMovingOnPurpose(dragging, () =>
    moving.current === null
      ? null
      : (rowsOf.current?.get(moving.current)?.node.current?.parentElement ?? null),
  );
  const pointerY = useRef<number | null>(null);
  useEffect(() => {
    if (!dragging) return;
    const follow = (event: PointerEvent) => {
      pointerY.current = event.clientY;
    };
    window.addEventListener("pointermove", follow, true);
    return () => window.removeEventListener("pointermove", follow, true);
  }, [dragging]);
  const [autoScroll] = useState(() => ({
    canScroll: (box: Element) => {
      const rows = (rowsOf.current?.toArray() ?? [])
        .filter((row) => String(row.id) !== moving.current)
        .flatMap((row) => (row.node.current ? [row.node.current.getBoundingClientRect()] : []));
      return scrollHelps(rows, box, pointerY.current);
    },
  }));
  // A row moved by keyboard keeps the focus on its handle, which must stay in sight wherever the
  // drop (or the rows around it) puts it.
  const ended = ({ activatorEvent }: DragCancelEvent) => {
    setDragging(false);
    if (activatorEvent instanceof KeyboardEvent) bringFocusIntoView();
  };
  const onDragEnd = (event: DragEndEvent) => {
    ended(event);
    const { active, over } = event;
    if (over === null || active.id === over.id) return;
    onMove(String(active.id), String(over.id));
  };
  const onDragStart = ({ active, activatorEvent }: DragStartEvent) => {
    moving.current = String(active.id);
    pointerY.current = activatorEvent instanceof MouseEvent ? activatorEvent.clientY : null;
    setDragging(true);
  };
  return (
    <DndContext
      sensors={sensors}
      collisionDetection={closestCenter}
      autoScroll={autoScroll}
      modifiers={MODIFIERS}
      onDragStart={onDragStart}
      onDragEnd={onDragEnd}
      onDragCancel={ended}
      accessibility={{ announcements }}
    >
      <RowsOf into={rowsOf} />
      <SortableContext items={[...ids]} strategy={verticalListSortingStrategy}>
        <RowNames.Provider value={nameOf}>{children}</RowNames.Provider>
      </SortableContext>
    </DndContext>
  );
}

export type Sortable = ReturnType<typeof useSortable>;

// The handle a row is moved by, named with the row and its place ("Drag to reorder: Store Card,
// 1 of 3"); `sortable` is the row's own useSortable.
export function SortHandle({ sortable, className }: { sortable: Sortable; className: string }) {
  const nameOf = useContext(RowNames);
  const { attributes, listeners, index, items } = sortable;
  return (
    <button
      type="button"
      className={className}
      {...attributes}
      {...listeners}
      aria-label={handleName(nameOf(String(items[index])), index, items.length)}
      title="Drag to reorder"
    >
      ⠿
    </button>
  );
}
