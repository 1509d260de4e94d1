// The history of one text field: the texts it showed, each with its selection, that undo and redo
// step through. Each field keeps its own, so undo never reaches into another field, and the page
// keeps it rather than the engine: the engine's own history breaks wherever the page sets the
// field's text itself (a paste read as an amount, a key the field drops, a form emptied after a
// save) and would then bring back or double text the field never showed.

export interface FieldEntry {
  text: string;
  start: number;
  end: number;
}

// How a change came: keys typed or deleted one at a time join the run of keys before them into one
// step; an input method's composition is one step however many changes it makes; anything that
// comes whole (a paste, a drop, a rewrite of the field) is a step of its own.
export type ChangeKind = "typed" | "deleted" | "composing" | "whole";

// Where the selection stood as a change began.
export interface ChangeFrom {
  start: number;
  end: number;
}

// More steps than anyone undoes by hand; the oldest go first.
const MOST_STEPS = 200;

export class FieldHistory {
  private entries: FieldEntry[];
  private at = 0;
  // The kind of the run of changes the last step holds, while the next change may join it.
  private run: ChangeKind | null = null;

  constructor(first: FieldEntry) {
    this.entries = [first];
  }

  get current(): FieldEntry {
    return this.entries[this.at] as FieldEntry;
  }

  // A change the user made: a step of its own, or the last step grown by it. Steps undone before it
  // are gone.
  record(entry: FieldEntry, kind: ChangeKind, from: ChangeFrom | null = null): void {
    this.entries.length = this.at + 1;
    if (this.joins(kind, from)) {
      this.entries[this.at] = entry;
      return;
    }
    this.entries.push(entry);
    if (this.entries.length > MOST_STEPS) this.entries.shift();
    this.at = this.entries.length - 1;
    this.run = kind === "whole" ? null : kind;
  }

  private joins(kind: ChangeKind, from: ChangeFrom | null): boolean {
    if (this.at === 0 || kind !== this.run) return false;
    if (kind === "composing") return true;
    const last = this.current;
    // A key joins the run only where the last one left the caret.
    return from !== null && from.start === from.end && last.start === last.end && from.start === last.end;
  }

  // A text the page put in (a form emptied after a save, a stored figure arriving): the field's
  // history begins again from it, so that undo never brings back what the form took away.
  reset(entry: FieldEntry): void {
    this.entries = [entry];
    this.at = 0;
    this.run = null;
  }

  // Ends the run of keys under way: the next change is a step of its own.
  close(): void {
    this.run = null;
  }

  // Keeps where the selection now stands in the text shown, for redo to bring back.
  select(start: number, end: number): void {
    const shown = this.current;
    this.entries[this.at] = { ...shown, start, end };
  }

  // The text to show after undo or redo, or null where there is no step that way.
  undo(): FieldEntry | null {
    if (this.at === 0) return null;
    this.run = null;
    this.at -= 1;
    return this.current;
  }

  redo(): FieldEntry | null {
    if (this.at === this.entries.length - 1) return null;
    this.run = null;
    this.at += 1;
    return this.current;
  }
}
