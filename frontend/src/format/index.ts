export {
  MISSING_AMOUNT,
  formatMoney,
  formatMoneyAxis,
  formatMoneyFlow,
  formatMoneyWhole,
  isBelowZeroMoney,
  isZeroMoney,
  moneyFlowTone,
} from "./money";
export {
  END_BEFORE_START,
  MONTH_NAMES,
  MONTH_SHORT,
  addMonths,
  currentMonthStart,
  endMonthProblem,
  formatDayShort,
  formatMonthLong,
  formatMonthTick,
  fromMonthInput,
  monthStartOf,
  monthsBetween,
  toMonthInput,
} from "./months";
export {
  AMOUNT_DIGITS_REFUSAL,
  AMOUNT_MISSING,
  AMOUNT_ZERO_REFUSAL,
  CENTS_REFUSAL,
  COMMA_REFUSAL,
  SPACE_REFUSAL,
  MINUS_SIGN_REFUSAL,
  PERCENT_DIGITS_REFUSAL,
  PERCENT_MINUS_REFUSAL,
  PERCENT_REFUSAL,
  amountDigitsProblem,
  amountInputText,
  amountProblem,
  centsProblem,
  enteredNumberText,
  commaProblem,
  spaceProblem,
  fractionPercentText,
  hasOtherDigits,
  missingAmountProblem,
  minusSignProblem,
  parseAmount,
  parseInteger,
  percentProblem,
  percentToFraction,
  percentValue,
  pastedNumberText,
  sanitizeNumberText,
  typedNumberText,
  wholeNumberProblem,
} from "./numbers";
export type { AmountRule, NumberKind, PercentRule } from "./numbers";
export { ACCOUNT_COLORS, FREQUENCY_LABELS, accountColor, listText } from "./labels";
export { niceScale } from "./niceScale";
export type { Scale } from "./niceScale";
export { fieldFromMessage } from "./messages";
export { fitGraphemes, graphemes, insertedText } from "./text";
export {
  addDays,
  addMonthsToDate,
  calendarDate,
  dateFaultText,
  dateText,
  daysInMonth,
  localDateText,
  readDateText,
  weekdayOf,
} from "./dates";
export type { DateFault, DateReading } from "./dates";
