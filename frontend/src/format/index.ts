export {
  MISSING_AMOUNT,
  formatMoney,
  formatMoneyAxis,
  formatMoneyFlow,
  formatMoneyWhole,
  isZeroMoney,
  moneyFlowTone,
} from "./money";
export {
  MONTH_NAMES,
  MONTH_SHORT,
  addMonths,
  currentMonthStart,
  formatDayShort,
  formatMonthLong,
  formatMonthTick,
  fromMonthInput,
  monthStartOf,
  monthsBetween,
  toMonthInput,
} from "./months";
export {
  AMOUNT_MISSING,
  CENTS_REFUSAL,
  MINUS_SIGN_REFUSAL,
  amountInputText,
  amountProblem,
  centsProblem,
  missingAmountProblem,
  minusSignProblem,
  parseAmount,
  parseInteger,
  sanitizeNumberText,
} from "./numbers";
export type { AmountRule, NumberKind } from "./numbers";
export { ACCOUNT_COLORS, FREQUENCY_LABELS, accountColor, listText } from "./labels";
export { niceScale } from "./niceScale";
export type { Scale } from "./niceScale";
export { fieldFromMessage } from "./messages";
