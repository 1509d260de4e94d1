// @vitest-environment jsdom
import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { Button, rowButtonName } from "./Button";

describe("a button repeated on every row", () => {
  it.each<[string, string, string | undefined, string]>([
    ["Edit", "Rent", undefined, "Edit Rent"],
    ["Remove", "Bonus pay", undefined, "Remove Bonus pay"],
    ["Adjustments", "Salary", "for", "Adjustments for Salary"],
    ["Update balance", "Checking", "of", "Update balance of Checking"],
    ["Close…", "Checking", undefined, "Close Checking…"],
    ["End…", "Rent — March 2027", undefined, "End Rent — March 2027…"],
  ])("%s of %s (joined by %s) reads %s", (words, row, join, name) => {
    expect(rowButtonName(words, row, join)).toBe(name);
  });

  it("is named after its row, starting with the words it shows", () => {
    render(
      <>
        <Button row="Rent">Edit</Button>
        <Button row="Salary" rowJoin="for">
          Adjustments
        </Button>
        <Button>Save</Button>
      </>,
    );
    expect(screen.getByRole("button", { name: "Edit Rent" }).textContent).toBe("Edit");
    expect(screen.getByRole("button", { name: "Adjustments for Salary" }).textContent).toBe("Adjustments");
    expect(screen.getByRole("button", { name: "Save" }).getAttribute("aria-label")).toBeNull();
  });
});
