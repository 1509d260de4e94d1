export {
  OWN_ACCOUNT_TYPES,
  accountNameOf,
  defaultAccountLabel,
  defaultAccountOf,
  transferAmountText,
} from "./accounts";
export type { Account, Transfer, TransferChange } from "./accounts";
export * from "./sentences";
export * from "./form";
export * from "./changes";
export * from "./lasting";
export { PREVIEW_WAIT_MS, TransferForm } from "./TransferForm";
export type { TransferFormProps } from "./TransferForm";
export { TransferNoteLines, TransferPreviewPlace, highlightNegativeMoney } from "./notes";
export type { NoteLine } from "./notes";
