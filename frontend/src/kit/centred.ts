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

// Keeps `box` (of fixed position) centred on whole pixels; answers how to stop.
export function keepCentred(box: HTMLElement): () => void {
  const place = () => placeCentred(box);
  place();
  return whenResized(box, place);
}

// A ref for a box of fixed position that keeps it centred on whole pixels while it is drawn (the
// style sheet centres it by translate until then).
export function useCentredBox(): (box: HTMLElement | null) => void {
  const stop = useRef<(() => void) | null>(null);
  return useCallback((box: HTMLElement | null) => {
    stop.current?.();
    stop.current = box === null ? null : keepCentred(box);
  }, []);
}
