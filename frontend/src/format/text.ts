// Texts as a person sees them: a character is a grapheme cluster, so an emoji joined from several
// code points (a family, a flag, a skin tone) counts as one and is never cut inside itself.

const segmenter = new Intl.Segmenter(undefined, { granularity: "grapheme" });

export function graphemes(text: string): string[] {
  return Array.from(segmenter.segment(text), (part) => part.segment);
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
  let head = 0;
  while (head < parts.length && head < before.length && parts[head] === before[head]) head += 1;
  let tail = 0;
  while (
    tail < parts.length - head &&
    tail < before.length - head &&
    parts[parts.length - 1 - tail] === before[before.length - 1 - tail]
  )
    tail += 1;
  const added = parts.slice(head, parts.length - tail).slice(0, Math.max(0, room - head - tail));
  const fitted = [...parts.slice(0, head), ...added, ...parts.slice(parts.length - tail)].join("");
  // Characters that join across the edit (two halves of a flag) may count otherwise once together.
  return graphemes(fitted).length <= room ? fitted : previous;
}
