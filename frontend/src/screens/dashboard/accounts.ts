// The account helpers live in shared/, for every screen that shows accounts.
export * from "../../shared/accounts";
