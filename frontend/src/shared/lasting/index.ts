export * from "./lasting";
export * from "./amountChanges";
export { LastingAmountChoice, LastingChangeChoice, useLastingAmount } from "./LastingChangeChoice";
export type {
  LastingAmount,
  LastingAmountChoiceProps,
  LastingChangeChoiceProps,
} from "./LastingChangeChoice";
