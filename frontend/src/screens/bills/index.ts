export { BillsView } from "./BillsView";
export type { BillsViewProps } from "./BillsView";
