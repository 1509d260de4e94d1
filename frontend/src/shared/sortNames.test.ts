import { describe, expect, it } from "vitest";
import type { Active, Over } from "@dnd-kit/core";
import { handleName, moveAnnouncements } from "./sortNames";
import type { SortRows } from "./sortNames";

const NAMES: Record<string, string> = { "7": "Store Card", "3": "Travel", "9": "Rewards" };
const rowsIn = (ids: string[]): SortRows => ({ ids, nameOf: (id) => NAMES[id] ?? "" });
// Only the ids matter to what is said.
const active = (id: string) => ({ id }) as unknown as Active;
const over = (id: string | null) => (id === null ? null : ({ id } as unknown as Over));

// The announcements of a move of the card `id` in the list 7, 3, 9, once it is picked up.
function pickedUp(id: string) {
  const heard = moveAnnouncements(() => rowsIn(["7", "3", "9"]));
  heard.onDragStart({ active: active(id) });
  return heard;
}

describe("handleName", () => {
  it.each<[string, number, number, string]>([
    ["Store Card", 0, 3, "Drag to reorder: Store Card, 1 of 3"],
    ["Travel", 2, 3, "Drag to reorder: Travel, 3 of 3"],
  ])("%s at %i of %i is %s", (name, index, count, text) => {
    expect(handleName(name, index, count)).toBe(text);
  });
});

describe("moveAnnouncements", () => {
  it("names the card and its place when it is picked up", () => {
    const heard = moveAnnouncements(() => rowsIn(["7", "3", "9"]));
    expect(heard.onDragStart({ active: active("3") })).toBe("Picked up Travel, 2 of 3.");
  });

  it.each<[string, string, (string | null)[], (string | undefined)[]]>([
    ["over the last card: its place", "7", ["9"], ["Store Card, moved to 3 of 3."]],
    [
      "over its own place: nothing right after the pick-up, its place when it comes back",
      "7",
      ["7", "3", "7"],
      [undefined, "Store Card, moved to 2 of 3.", "Store Card, moved to 1 of 3."],
    ],
    ["over nothing", "9", [null], ["Rewards, outside the list."]],
  ])("a move %s", (_, moved, onto, texts) => {
    const heard = pickedUp(moved);
    expect(onto.map((id) => heard.onDragOver({ active: active(moved), over: over(id) }))).toEqual(texts);
  });

  it.each<[string, string, string | null, string]>([
    ["on another card: that card's place", "9", "7", "Rewards, dropped at 1 of 3."],
    ["outside the list: where it stays", "3", null, "Travel, dropped outside the list; it stays at 2 of 3."],
  ])("a drop %s", (_, moved, onto, text) => {
    expect(pickedUp(moved).onDragEnd({ active: active(moved), over: over(onto) })).toBe(text);
  });

  it("counts the drop in the list as it stood at the pick-up, though the list has already taken its new order", () => {
    let rows = rowsIn(["7", "3", "9"]);
    const heard = moveAnnouncements(() => rows);
    heard.onDragStart({ active: active("7") });
    rows = rowsIn(["3", "7", "9"]);
    expect(heard.onDragEnd({ active: active("7"), over: over("3") })).toBe("Store Card, dropped at 2 of 3.");
  });

  it("says where a card stays when the move is cancelled", () => {
    expect(pickedUp("9").onDragCancel({ active: active("9"), over: over("7") })).toBe(
      "Move cancelled; Rewards stays at 3 of 3.",
    );
  });
});
