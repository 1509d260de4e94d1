// How a name the user typed is cut to its box (`LongName`): the rules as plain functions, and the one
// watcher that cuts a two-line name sideways when a word of it is wider than its box.

// The most characters a word of a name may have and still decide how wide a table's column is;
// longer words (names run together, pasted references) are cut in the room the column has.
export const LONGEST_WORD = 20;

const length = (text: string) => Array.from(text).length;

// Whether `text` holds a word longer than LONGEST_WORD characters.
export function hasUnbrokenWord(text: string): boolean {
  return text.split(/\s+/).some((word) => length(word) > LONGEST_WORD);
}

// A sentence cut into its runs of words of at most LONGEST_WORD characters (`long` false) and its
// longer words (`long` true), which a box may be too narrow for; joined, they are the sentence.
export function longWordParts(text: string): { text: string; long: boolean }[] {
  const parts: { text: string; long: boolean }[] = [];
  let from = 0;
  for (const word of text.matchAll(/\S+/g)) {
    if (length(word[0]) <= LONGEST_WORD) continue;
    if (word.index > from) parts.push({ text: text.slice(from, word.index), long: false });
    parts.push({ text: word[0], long: true });
    from = word.index + word[0].length;
  }
  if (from < text.length || parts.length === 0) parts.push({ text: text.slice(from), long: false });
  return parts;
}

// Where a name of several words is set on two lines of at most LONGEST_WORD characters each: the end
// of its first line and the start of its second, split where the longer line is shortest (the
// longer first line on a tie). Null for a single word, or a name too long for two such lines.
export function twoLineSplit(text: string): { end: number; start: number } | null {
  let best: { end: number; start: number; longer: number } | null = null;
  for (const gap of text.matchAll(/\s+/g)) {
    const end = gap.index;
    const start = end + gap[0].length;
    const first = text.slice(0, end).trim();
    const second = text.slice(start).trim();
    if (first === "" || second === "") continue;
    const longer = Math.max(length(first), length(second));
    if (longer <= LONGEST_WORD && (best === null || longer <= best.longer)) best = { end, start, longer };
  }
  return best === null ? null : { end: best.end, start: best.start };
}

// Whether a two-line name is drawn cut sideways, on one line that ends in "…", after a look at its
// box: the width its box was last seen cut at, or null while it is drawn on two lines. Two lines
// are cut when a word runs out of the box (`overflows`, read as drawn); a cut name goes back to two
// lines only once its box is wider than it was cut at and its longest word (`longest`) fits, so a
// box that the cut itself changes never flips back and forth.
export function nextCut(
  cutAt: number | null,
  width: number,
  overflows: () => boolean,
  longest: () => number,
): number | null {
  if (cutAt === null) return overflows() ? width : null;
  if (width <= cutAt + 0.5) return cutAt;
  return longest() > width + 0.5 ? width : null;
}

// Set on a two-line name drawn cut sideways on one line.
export const WORD_CUT = "data-word-cut";

const cutWidths = new WeakMap<Element, number>();
const waiting = new Set<HTMLElement>();
let frame = 0;
let observer: ResizeObserver | null = null;

// The widest word of `el`'s text, as drawn.
function longestWord(el: HTMLElement): number {
  let widest = 0;
  const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
    const text = node.textContent ?? "";
    for (const word of text.matchAll(/\S+/g)) {
      const range = document.createRange();
      range.setStart(node, word.index);
      range.setEnd(node, word.index + word[0].length);
      widest = Math.max(widest, range.getBoundingClientRect().width);
    }
  }
  return widest;
}

// Every name waiting for a look is measured first, then drawn anew, so the page lays out once.
function lookAtWaiting() {
  frame = 0;
  const seen = Array.from(waiting, (el) => {
    if (!el.isConnected) return { el, cutAt: null };
    const cutAt = nextCut(
      el.hasAttribute(WORD_CUT) ? (cutWidths.get(el) ?? 0) : null,
      el.getBoundingClientRect().width,
      () => el.scrollWidth > el.clientWidth + 1,
      () => longestWord(el),
    );
    return { el, cutAt };
  });
  waiting.clear();
  for (const { el, cutAt } of seen) {
    if (cutAt === null) {
      cutWidths.delete(el);
      el.removeAttribute(WORD_CUT);
    } else {
      cutWidths.set(el, cutAt);
      el.setAttribute(WORD_CUT, "");
    }
  }
}

// Looks at `el` on the next frame: not while a size change is reported, so that the change a cut
// makes is reported in turn rather than looping.
function lookSoon(el: HTMLElement) {
  waiting.add(el);
  if (frame === 0) frame = requestAnimationFrame(lookAtWaiting);
}

// Cuts the two-line name `el` sideways whenever a word of it is wider than its box, looking again
// whenever the box changes size; gives what stops the watch. The browsers draw "…" where one line
// runs out of its box, but not where a word runs out of a box of two lines.
export function watchWordCut(el: HTMLElement): () => void {
  if (typeof ResizeObserver !== "function") return () => {};
  observer ??= new ResizeObserver((entries) => {
    for (const entry of entries) lookSoon(entry.target as HTMLElement);
  });
  observer.observe(el);
  return () => {
    observer?.unobserve(el);
    waiting.delete(el);
    cutWidths.delete(el);
    el.removeAttribute(WORD_CUT);
  };
}

// Looks at `el` again after its text changed, which need not change its size: a cut name is
// measured anew whatever its width.
export function lookAgain(el: HTMLElement) {
  if (typeof ResizeObserver !== "function") return;
  if (cutWidths.has(el)) cutWidths.set(el, 0);
  lookSoon(el);
}
