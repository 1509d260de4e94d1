import { describe, expect, it } from "vitest";
import {
  END_MONTH_CHOICES,
  endButtonLabel,
  endDialogTitle,
  endMonthChoices,
  endNoun,
  endStopsSentence,
  endUnchanged,
  initialEndMonth,
  lastMonthSentence,
} from "./endMonths";
import type { EndItem } from "./endMonths";

const NOW = "2026-12-01";

const item = (over: Partial<EndItem> = {}): EndItem => ({
  label: "Salary",
  start_month: null,
  end_month: null,
  ...over,
});

describe("endMonthChoices", () => {
  it.each<[string, EndItem, string, string]>([
    [
      "income begun two years ago starts now",
      item({ start_month: "2024-12-01" }),
      "2026-12-01",
      "2031-11-01",
    ],
    [
      "bill starting next year starts at its start",
      item({ start_month: "2027-04-01" }),
      "2027-04-01",
      "2032-03-01",
    ],
    ["a start without its day", item({ start_month: "2027-04" }), "2027-04-01", "2032-03-01"],
    ["no start starts now", item(), "2026-12-01", "2031-11-01"],
    ["an end among the months adds none", item({ end_month: "2028-06-01" }), "2026-12-01", "2031-11-01"],
  ])("%s", (_case, it_, first, last) => {
    const months = endMonthChoices(it_, NOW);
    expect(months).toHaveLength(END_MONTH_CHOICES);
    expect(months[0]).toBe(first);
    expect(months.at(-1)).toBe(last);
    expect(new Set(months).size).toBe(months.length);
  });

  it.each<[string, string]>([
    ["beyond 60 months", "2033-01-01"],
    ["already past", "2025-03-01"],
  ])("puts an end month %s first and preselects it", (_case, end) => {
    const income = item({ start_month: "2024-12-01", end_month: end });
    const months = endMonthChoices(income, NOW);
    expect(months).toHaveLength(END_MONTH_CHOICES + 1);
    expect(months[0]).toBe(end);
    expect(months[1]).toBe(NOW);
    expect(initialEndMonth(income, NOW)).toBe(end);
    expect(endUnchanged(income, end)).toBe(true);
    expect(endUnchanged(income, NOW)).toBe(false);
    expect(endUnchanged(income, null)).toBe(false);
  });

  it("preselects the first offered month when there is no end", () => {
    expect(initialEndMonth(item({ start_month: "2027-04-01" }), NOW)).toBe("2027-04-01");
    expect(initialEndMonth(item({ end_month: "2028-06" }), NOW)).toBe("2028-06-01");
  });
});

describe("the end dialog's texts", () => {
  it.each<[EndItem, string]>([
    [item({ label: "Rent" }), 'End "Rent"'],
    [item({ label: "Rent", end_month: "2027-03-01" }), 'Change the end of "Rent"'],
  ])("title of %j", (it_, title) => {
    expect(endDialogTitle(it_)).toBe(title);
  });

  it.each<[string | null, boolean, string]>([
    ["2027-03-01", false, "End after March 2027"],
    [null, false, "Keep it going"],
    ["2027-03-01", true, "Saving…"],
  ])("button for %s (saving %s)", (choice, saving, label) => {
    expect(endButtonLabel(choice, saving)).toBe(label);
  });

  it("names the noun and the last month", () => {
    expect(endNoun("bill")).toBe("bill");
    expect(endNoun("income")).toBe("income");
    expect(endNoun("other")).toBe("income");
    expect(lastMonthSentence("2027-03-01")).toBe("March 2027 is the last month it is planned.");
    expect(endStopsSentence("bill")).toBe(
      "Tallyroost stops planning this bill after that month. Past months stay in Cash Flow, with the items you checked off.",
    );
  });

  it("keeps the button disabled while the choice is the present end", () => {
    expect(endUnchanged(item(), null)).toBe(true);
    expect(endUnchanged(item(), NOW)).toBe(false);
    expect(endUnchanged(item({ end_month: "2027-03" }), "2027-03-01")).toBe(true);
    expect(endUnchanged(item({ end_month: "2027-03-01" }), null)).toBe(false);
  });
});
