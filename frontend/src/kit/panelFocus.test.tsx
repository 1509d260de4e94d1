// @vitest-environment jsdom
import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it } from "vitest";
import { Spinner } from "./display";
import { SlidePanel } from "./overlays";
import { usePanelLoading } from "./panelFocus";

type Way = "the panel's loading" | "a spinner in its body" | "its content's report";
const WAYS: Way[] = ["the panel's loading", "a spinner in its body", "its content's report"];

// The amount field whose text the user may type over; `stored` is the text once it has arrived.
function Amount({ stored }: { stored: string | null }) {
  const [typed, setTyped] = useState<string | null>(null);
  return (
    <input
      aria-label="January amount"
      value={typed ?? stored ?? ""}
      onChange={(e) => setTyped(e.target.value)}
    />
  );
}

function Reporting({ stored }: { stored: string | null }) {
  usePanelLoading(stored === null);
  return <Amount stored={stored} />;
}

// A panel whose stored value arrives after it opens, shown in each way a panel can be waiting.
function Late({ way, stored, focus }: { way: Way; stored: string | null; focus?: "first" | "none" }) {
  return (
    <SlidePanel
      title="Seasonal amounts"
      onClose={() => {}}
      focus={focus}
      loading={way === "the panel's loading" && stored === null}
    >
      {way === "a spinner in its body" ? (
        stored === null ? (
          <Spinner />
        ) : (
          <Amount stored={stored} />
        )
      ) : way === "its content's report" ? (
        <Reporting stored={stored} />
      ) : (
        <Amount stored={stored} />
      )}
      <button type="button">Save changes</button>
    </SlidePanel>
  );
}

function amount(): HTMLInputElement {
  return screen.getByRole<HTMLInputElement>("textbox", { name: "January amount" });
}

function selection(input: HTMLInputElement): [number | null, number | null] {
  return [input.selectionStart, input.selectionEnd];
}

// What the user does before the values arrive.
const ACTS: Record<string, () => void> = {
  nothing: () => {},
  typed: () => {
    const target = document.activeElement as HTMLElement;
    fireEvent.keyDown(target, { key: "3" });
    if (target instanceof HTMLInputElement) fireEvent.change(target, { target: { value: "3" } });
  },
  "pressed the pointer": () => fireEvent.pointerDown(screen.getByRole("button", { name: "Save changes" })),
  "moved the focus": () => screen.getByRole("button", { name: "Save changes" }).focus(),
};

describe("a panel whose stored values arrive after it opens", () => {
  it.each(WAYS)(
    "waiting by %s, gives its first field the focus with the stored text selected, unless the user acted first",
    (way) => {
      for (const [what, does] of Object.entries(ACTS)) {
        const { rerender, unmount } = render(<Late way={way} stored={null} />);
        act(does);
        const before = document.activeElement;
        rerender(<Late way={way} stored="260.00" />);
        const field = amount();
        if (what === "nothing") {
          expect(document.activeElement, what).toBe(field);
          expect(field.value).toBe("260.00");
          expect(selection(field), what).toEqual([0, 6]);
        } else {
          // Left where the user left it; a field focused from the start is not selected again, so
          // typing goes on where the user left off.
          expect(document.activeElement, what).toBe(before);
          if (before === field) expect(selection(field), what).not.toEqual([0, field.value.length]);
        }
        unmount();
      }
      // Asked to focus no field, the panel keeps the focus itself.
      const { rerender } = render(<Late way={way} stored={null} focus="none" />);
      rerender(<Late way={way} stored="260.00" focus="none" />);
      expect(document.activeElement).toBe(screen.getByRole("dialog", { name: "Seasonal amounts" }));
    },
  );
});
