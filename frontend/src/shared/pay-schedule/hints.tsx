// Hints of the income stream form that the sandbox stream form repeats word for word.
export const DEPOSIT_ACCOUNT_HINT = (
  <>
    The account where this money arrives.
    <br />
    For example, if the paycheck from your employer goes into two accounts, add one income stream for each:
    “Paycheck to Checking” $1,440 and “Paycheck to Savings” $200.
  </>
);

export const INCOME_END_MONTH_HINT =
  "Leave this empty if the income keeps going. Use it only when you already know the last month, for example when a contract or a stipend ends.";
