// @vitest-environment jsdom
import { screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Account, Projection } from "../../api";
import { renderWithStore } from "../../testing/renderWithStore";
import { DashboardView } from "./DashboardView";
import { NO_PROJECTION_TEXT } from "./ProjectionChart";

const ACCOUNTS: Account[] = [{ id: 1, name: "Checking", type: "checking", current_balance: 500 }];
const MONTHS = {
  "2030-01-01": { account_balances: { "1": 500 }, net_worth: 500 },
  "2030-02-01": { account_balances: { "1": 600 }, net_worth: 600 },
};

function show(store: {
  projection?: Projection | null;
  projectionError?: string | null;
  projecting?: boolean;
}) {
  return renderWithStore(
    <DashboardView navigateTo={vi.fn()} />,
    {
      listMilestones: async () => [],
      listTransfers: async () => [],
      getAllBillSchedules: async () => [],
    },
    { accounts: ACCOUNTS, ...store },
  );
}

afterEach(() => localStorage.clear());

describe("the Dashboard's forecast", () => {
  it.each<[string, Projection | null]>([
    ["with no forecast held", null],
    // An earlier forecast no longer matches the plan once a run has failed.
    ["over an earlier forecast", { months: MONTHS } as unknown as Projection],
  ])("that failed shows the failure, never the invitation to add income and bills: %s", (_, projection) => {
    show({ projection, projectionError: "settings: sqlite: database is locked" });
    const alert = screen.getByRole("alert");
    expect(alert.textContent).toContain("Your forecast couldn't be worked out.");
    expect(alert.textContent).toContain("Press Refresh to try again.");
    expect(alert.textContent).toContain("Technical detail – settings: sqlite: database is locked");
    expect(screen.queryByText(NO_PROJECTION_TEXT)).toBeNull();
    expect(document.querySelector(".chart-svg")).toBeNull();
  });

  it("running again after a failure shows the spinner, then the new forecast", () => {
    const view = show({
      projection: null,
      projectionError: "settings: sqlite: database is locked",
      projecting: true,
    });
    expect(screen.queryByRole("alert")).toBeNull();
    view.rerender(<DashboardView navigateTo={vi.fn()} />, {
      projection: { months: MONTHS } as unknown as Projection,
      projectionError: null,
      projecting: false,
    });
    expect(screen.queryByRole("alert")).toBeNull();
    expect(document.querySelector(".chart-svg")).not.toBeNull();
  });
});
