// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { centredStart, keepCentred } from "./centred";

describe("a box centred on whole pixels", () => {
  it.each([
    // room, size, start
    [1366, 480, 443],
    [1366, 481, 443],
    [768, 301.6, 233],
    [901, 380, 261],
    [600, 568, 16],
    [300, 380, 0],
  ])("in %d px a box of %d px starts at %d", (room, size, start) => {
    expect(centredStart(room, size)).toBe(start);
  });

  it("is placed by its left and top, and placed again when the window changes size", () => {
    const box = document.createElement("div");
    box.style.width = "481px";
    box.style.height = "301px";
    document.body.append(box);
    const room = document.documentElement;
    const size = (width: number, height: number) => {
      Object.defineProperty(room, "clientWidth", { value: width, configurable: true });
      Object.defineProperty(room, "clientHeight", { value: height, configurable: true });
    };
    size(1366, 768);
    const stop = keepCentred(box);
    expect([box.style.left, box.style.top, box.style.translate]).toEqual(["443px", "234px", "none"]);
    size(901, 601);
    window.dispatchEvent(new Event("resize"));
    expect([box.style.left, box.style.top]).toEqual(["210px", "150px"]);
    stop();
    size(1280, 800);
    window.dispatchEvent(new Event("resize"));
    expect(box.style.left).toBe("210px");
    box.remove();
  });

  it("holding its place, keeps its first place and height while its content grows, and is placed anew only for a new window size", () => {
    const box = document.createElement("div");
    document.body.append(box);
    // The box takes the height of its content until the page sets one.
    let content = 301;
    Object.defineProperty(box, "offsetHeight", { get: () => content, configurable: true });
    Object.defineProperty(box, "offsetWidth", { get: () => 480, configurable: true });
    const room = document.documentElement;
    const size = (width: number, height: number) => {
      Object.defineProperty(room, "clientWidth", { value: width, configurable: true });
      Object.defineProperty(room, "clientHeight", { value: height, configurable: true });
    };
    size(1366, 768);
    const stop = keepCentred(box, true);
    expect([box.style.left, box.style.top, box.style.height]).toEqual(["443px", "234px", "301px"]);
    // The answer comes in, taller than the room kept for it: the box stays as it was.
    content = 420;
    expect([box.style.top, box.style.height]).toEqual(["234px", "301px"]);
    // A new window size places it at the height of its content now.
    size(901, 601);
    window.dispatchEvent(new Event("resize"));
    expect([box.style.top, box.style.height]).toEqual(["91px", "420px"]);
    stop();
    box.remove();
  });
});
