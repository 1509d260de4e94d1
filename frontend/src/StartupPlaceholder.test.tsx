// @vitest-environment jsdom
import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { makeUiError } from "./api";
import { StartupPlaceholder } from "./StartupPlaceholder";

describe("StartupPlaceholder", () => {
  it("shows the answer of startup_state", async () => {
    render(<StartupPlaceholder client={{ startupState: async () => ({ blocked: false }) }} />);
    expect(await screen.findByText('{"blocked":false}')).toBeTruthy();
  });

  it("shows an answer as text, never as markup", async () => {
    const answer = { blocked: false, note: "<img src=x onerror=alert(1)>" } as never;
    const { container } = render(<StartupPlaceholder client={{ startupState: async () => answer }} />);
    await screen.findByText(/onerror/);
    expect(container.querySelector("img")).toBeNull();
  });

  it("shows the friendly sentence of a failure", async () => {
    render(
      <StartupPlaceholder
        client={{ startupState: () => Promise.reject(makeUiError("invalid: month required")) }}
      />,
    );
    expect((await screen.findByRole("alert")).textContent).toBe("Choose a month.");
  });
});
