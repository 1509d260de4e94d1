// A box centred in the window on whole pixels. Centred by `translate(-50%, -50%)`, a box of odd
// width or height lands on half a pixel, and WebKitGTK then draws its text blurred; so the box is
// placed by its left and top, worked out from its size whenever it or the window changes size.
import { useCallback, useRef } from "react";
import { whenResized } from "./resized";

// Where a box of `size` starts when centred in `room`, on a whole pixel.
export function centredStart(room: number, size: number): number {
  return Math.max(0, Math.round((room - size) / 2));
}

// The box's own size, as laid out (a transform, such as its pop-in, does not change it).
function laidOutSize(box: HTMLElement): { width: number; height: number } {
  const style = getComputedStyle(box);
  return {
    width: parseFloat(style.width) || box.offsetWidth,
    height: parseFloat(style.height) || box.offsetHeight,
  };
}

export function placeCentred(box: HTMLElement): void {
  const { width, height } = laidOutSize(box);
  const room = document.documentElement;
  box.style.left = `${centredStart(room.clientWidth, width)}px`;
  box.style.top = `${centredStart(room.clientHeight, height)}px`;
  box.style.translate = "none";
}

// Centres `box` at the height it takes now, and holds that height: what comes into it later
// scrolls inside it instead of growing it.
function placeHeld(box: HTMLElement): void {
  box.style.height = "";
  placeCentred(box);
  box.style.height = `${laidOutSize(box).height}px`;
}

// Keeps `box` (of fixed position) centred on whole pixels; answers how to stop. A box that `holds`
// its place (one whose content comes in after it opens, its room kept from the start) is centred
// once at the size it first takes and keeps that place and height while its content changes: its
// title and its buttons do not move under the pointer. Only a new window size places it anew.
export function keepCentred(box: HTMLElement, holds = false): () => void {
  if (!holds) {
    const place = () => placeCentred(box);
    place();
    return whenResized(box, place);
  }
  const place = () => placeHeld(box);
  place();
  window.addEventListener("resize", place);
  return () => window.removeEventListener("resize", place);
}

// A ref for a box of fixed position that keeps it centred on whole pixels while it is drawn (the
// style sheet centres it by translate until then); see `keepCentred` for `holds`.
export function useCentredBox(holds = false): (box: HTMLElement | null) => void {
  const stop = useRef<(() => void) | null>(null);
  return useCallback(
    (box: HTMLElement | null) => {
      stop.current?.();
      stop.current = box === null ? null : keepCentred(box, holds);
    },
    [holds],
  );
}
