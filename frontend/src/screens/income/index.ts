export { IncomeView } from "./IncomeView";
export type { IncomeViewProps } from "./IncomeView";
