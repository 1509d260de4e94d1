// A click Playwright pressed twice. Before a press, Playwright checks that it will land on its
// target; when something else stands there by the time it presses (a box still moving on a busy
// machine), it blocks that press inside the page and presses again at once at the same point. The
// page's one-press rule saw the blocked press first, so it takes the press that follows for a
// double click's second press on another control, and lets it go: the click did nothing, and
// Playwright says it was done. A user's press is never blocked like that, so the tests' click
// presses anew, once a double click's time has passed, where that happened.

// A double click's time on the page, and a little more.
const PRESS_AGAIN_AFTER_MS = 600;
const TRIES = 3;

// Runs in the page before its own scripts: counts the presses that come (the window's first
// listener, before the page's rule and Playwright's check) and those that reach the page (the
// document, after both).
function countPresses() {
  const counts = { came: 0, reached: 0 };
  Object.defineProperty(window, "__testPresses", { value: counts });
  const count = (key) => (event) => {
    if (event.isTrusted && event.button === 0) counts[key] += 1;
  };
  window.addEventListener("pointerdown", count("came"), true);
  document.addEventListener("pointerdown", count("reached"), true);
}

function pressCounts(page) {
  return page.evaluate(() => window.__testPresses ?? null).catch(() => null);
}

let installed = false;

// Counts presses in every page of `context`, and makes every locator's single click press anew
// where Playwright blocked its own press and the one it sent after it never reached the page.
export async function pressAnewWhereBlocked(context) {
  await context.addInitScript(countPresses);
  if (installed) return;
  installed = true;
  const blank = context.pages()[0] ?? (await context.newPage());
  const proto = Object.getPrototypeOf(blank.locator("body"));
  const click = proto.click;
  proto.click = async function (options = {}) {
    if (options.trial || (options.clickCount ?? 1) !== 1) return click.call(this, options);
    const page = this.page();
    for (let tries = 1; ; tries += 1) {
      const before = await pressCounts(page);
      const answer = await click.call(this, options);
      const after = await pressCounts(page);
      const blocked =
        before !== null &&
        after !== null &&
        after.came - before.came >= 2 &&
        after.reached === before.reached;
      if (!blocked || tries === TRIES) return answer;
      await new Promise((resolve) => setTimeout(resolve, PRESS_AGAIN_AFTER_MS));
    }
  };
}
