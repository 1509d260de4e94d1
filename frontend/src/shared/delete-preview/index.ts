export { DeletePreviewDialog } from "./DeletePreviewDialog";
export type { DeletePreviewDialogProps } from "./DeletePreviewDialog";
export { MoneyLine } from "./MoneyLine";
export * from "./sentences";
