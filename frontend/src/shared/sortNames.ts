// What a sortable list says of its rows: each handle is named with its row and place, and a move
// by keyboard is announced the same way, so that a screen reader hears which row moves where.
import type { Announcements } from "@dnd-kit/core";

// "Store Card, 1 of 3": a row and its place, counted from 1.
export function placeName(name: string, index: number, count: number): string {
  return `${name}, ${index + 1} of ${count}`;
}

export function handleName(name: string, index: number, count: number): string {
  return `Drag to reorder: ${placeName(name, index, count)}`;
}

// The rows of a list and what each is called.
export interface SortRows {
  ids: readonly string[];
  nameOf: (id: string) => string;
}

// The announcements of a move within the rows `rows()` gives. Places are counted in the list as it
// stood at the pick-up, so a row over another row would take that row's place, and the drop is
// said alike whether or not the list has already taken its new order. Right after the pick-up the
// row is over its own place: that is no move, and saying it would cut off "Picked up".
export function moveAnnouncements(rows: () => SortRows): Announcements {
  let ids: readonly string[] = [];
  let picked = false;
  const place = (id: string | number) => `${ids.indexOf(String(id)) + 1} of ${ids.length}`;
  const name = (id: string | number) => rows().nameOf(String(id));
  return {
    onDragStart: ({ active }) => {
      ids = rows().ids;
      picked = true;
      return `Picked up ${name(active.id)}, ${place(active.id)}.`;
    },
    onDragOver: ({ active, over }) => {
      const first = picked;
      picked = false;
      if (over === null) return `${name(active.id)}, outside the list.`;
      if (first && over.id === active.id) return undefined;
      return `${name(active.id)}, moved to ${place(over.id)}.`;
    },
    onDragEnd: ({ active, over }) =>
      over === null
        ? `${name(active.id)}, dropped outside the list; it stays at ${place(active.id)}.`
        : `${name(active.id)}, dropped at ${place(over.id)}.`,
    onDragCancel: ({ active }) => `Move cancelled; ${name(active.id)} stays at ${place(active.id)}.`,
  };
}
