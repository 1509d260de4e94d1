// Texts as a person sees them: a character is a grapheme cluster, so an emoji joined from several
// code points (a family, a flag, a skin tone) counts as one and is never cut inside itself.

const segmenter = new Intl.Segmenter(undefined, { granularity: "grapheme" });

export function graphemes(text: string): string[] {
  return Array.from(segmenter.segment(text), (part) => part.segment);
}

// How many characters two versions of a text share at their start and, after that, at their end:
// what lies between in the newer one is what an edit put in.
function sharedEnds(before: readonly string[], after: readonly string[]): [number, number] {
  let head = 0;
  while (head < after.length && head < before.length && after[head] === before[head]) head += 1;
  let tail = 0;
  while (
    tail < after.length - head &&
    tail < before.length - head &&
    after[after.length - 1 - tail] === before[before.length - 1 - tail]
  )
    tail += 1;
  return [head, tail];
}

// What lies where an edit was made.
export interface InsertedText {
  // The text before and after the inserted piece, as the field held it.
  head: string;
  piece: string;
  tail: string;
}

// What an edit that turned `previous` into `next` put in. Where the field's selection as the edit
// began is known, the piece is what replaced it ("22" typed over the "2" of "12" is "22", not one
// "2" added); otherwise it is what lies between the characters both texts share at their ends.
export function insertedText(
  previous: string,
  next: string,
  selection?: { start: number; end: number } | null,
): InsertedText {
  if (selection) {
    const head = previous.slice(0, selection.start);
    const tail = previous.slice(selection.end);
    if (next.length >= head.length + tail.length && next.startsWith(head) && next.endsWith(tail))
      return { head, piece: next.slice(head.length, next.length - tail.length), tail };
  }
  const before = graphemes(previous);
  const after = graphemes(next);
  const [head, tail] = sharedEnds(before, after);
  return {
    head: after.slice(0, head).join(""),
    piece: after.slice(head, after.length - tail).join(""),
    tail: after.slice(after.length - tail).join(""),
  };
}

// What a field limited to `max` characters holds when an edit turns `previous` into `next`: the
// edit as made while it fits; otherwise what was typed or pasted is taken only as far as it fits,
// in whole characters, and the rest of the text stays as it was. A text already longer (held from
// before the limit) may still be changed or shortened, never lengthened.
export function fitGraphemes(previous: string, next: string, max: number): string {
  const parts = graphemes(next);
  const before = graphemes(previous);
  const room = Math.max(max, before.length);
  if (parts.length <= room) return next;
  const [head, tail] = sharedEnds(before, parts);
  const added = parts.slice(head, parts.length - tail).slice(0, Math.max(0, room - head - tail));
  const fitted = [...parts.slice(0, head), ...added, ...parts.slice(parts.length - tail)].join("");
  // Characters that join across the edit (two halves of a flag) may count otherwise once together.
  return graphemes(fitted).length <= room ? fitted : previous;
}
