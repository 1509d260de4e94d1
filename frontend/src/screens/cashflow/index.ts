export { CashFlowView } from "./CashFlowView";
export type { AddOneTime, CashFlowViewProps } from "./CashFlowView";
export { isComputedCardPayment } from "./checklist";
