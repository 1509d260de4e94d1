import { describe, expect, it } from "vitest";
import type { Active, Over } from "@dnd-kit/core";
import { handleName, moveAnnouncements } from "./sortNames";

const NAMES: Record<string, string> = { "7": "Store Card", "3": "Travel", "9": "Rewards" };
const IDS = ["7", "3", "9"];
const rows = { ids: IDS, nameOf: (id: string) => NAMES[id] ?? "" };
// Each test hears a move of its own.
const fresh = () => moveAnnouncements(() => rows);
// Only the ids matter to what is said.
const active = (id: string) => ({ id }) as unknown as Active;
const over = (id: string | null) => (id === null ? null : ({ id } as unknown as Over));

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
    expect(fresh().onDragStart({ active: active("3") })).toBe("Picked up Travel, 2 of 3.");
  });

  it.each<[string, string, string | null, string]>([
    ["over the last card: its place", "7", "9", "Store Card, moved to 3 of 3."],
    ["over itself: its own place", "7", "7", "Store Card, moved to 1 of 3."],
    ["over nothing", "9", null, "Rewards, outside the list."],
  ])("a move %s", (_, moved, onto, text) => {
    expect(fresh().onDragOver({ active: active(moved), over: over(onto) })).toBe(text);
  });

  it.each<[string, string, string | null, string]>([
    ["on another card: that card's place", "9", "7", "Rewards, dropped at 1 of 3."],
    ["outside the list: where it stays", "3", null, "Travel, dropped outside the list; it stays at 2 of 3."],
  ])("a drop %s", (_, moved, onto, text) => {
    expect(fresh().onDragEnd({ active: active(moved), over: over(onto) })).toBe(text);
  });

  it("says nothing of the card over its own place right after the pick-up, but does when it comes back", () => {
    const heard = fresh();
    heard.onDragStart({ active: active("7") });
    expect(heard.onDragOver({ active: active("7"), over: over("7") })).toBeUndefined();
    expect(heard.onDragOver({ active: active("7"), over: over("3") })).toBe("Store Card, moved to 2 of 3.");
    expect(heard.onDragOver({ active: active("7"), over: over("7") })).toBe("Store Card, moved to 1 of 3.");
  });

  it("says where a card stays when the move is cancelled", () => {
    expect(fresh().onDragCancel({ active: active("9"), over: over("7") })).toBe(
      "Move cancelled; Rewards stays at 3 of 3.",
    );
  });
});
