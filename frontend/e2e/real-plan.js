// A plan such as a real user keeps (see realPlan.mjs, which runs this file for the browser tests).
// The file is run as it is: in Node by realPlan.mjs, and in the program's own window by the
// window tests (tests/desktop/window_keyboard_test.cc), each with its own way to send a command.
globalThis.tallyroostRealPlan ??= (() => {
  // A name of `length` characters built from `words`, cut at the length.
  function longName(words, length = 100) {
    let text = words;
    while (text.length < length) text += ` ${words}`;
    return text.slice(0, length).trimEnd();
  }

  // A name of 200 characters without a space (words run together, as pasted from a statement),
  // which can only break inside a word.
  function unbroken(words) {
    return longName(words, 400).replaceAll(" ", "").slice(0, 200);
  }

  const NAMES = {
    // 108 characters, as a user typed it.
    fund: "Joint Household Emergency Fund For The Roof Replacement And Unexpected Vet Bills Account Number 000123456789",
    checking: "Everyday Checking",
    savings: longName("Rainy Day Savings Pot For The Children's School Trips And Summer Camps"),
    visa: longName("Visa Rewards Platinum Signature Card Ending In 4242"),
    store: "Store Card",
    travel: "Travel Card",
    heloc: "Home Equity Line",
    stream: longName("Salary From The Regional Hospital Nursing Department Including Weekend Shifts"),
    bill: longName("Homeowners Insurance Premium With Flood And Earthquake Riders Paid Yearly"),
    seasonal: "Heating",
    envelope: "Groceries",
    transfer: longName("Monthly Top Up Of The Rainy Day Pot From Everyday Checking After Payday"),
    income: longName("Inheritance From Great Aunt Margaret's Estate After The Probate Court Ruling"),
    expense: longName("New Roof For The House Including Gutters Skylights And Removal Of The Old Tiles"),
    milestone: longName("Our Youngest Starts University And Moves Into The Halls Of Residence Downtown"),
    sandbox: longName("What If I Take The Job Offer In Another City And We Sell The House And Rent"),
    sandboxBill: longName("Rent For A Two Bedroom Apartment Near The New Office With Parking Included"),
    scenario: longName("Current Jobs And Income Before Any Of The Changes We Are Thinking About"),
    unbrokenAccount: unbroken("CreditUnionShareSavingsAccount Member0042 Joint"),
    unbrokenBill: unbroken("MunicipalWaterAndSewerUtilityAutopay Reference 77310"),
    unbrokenStream: unbroken("FreelanceDesignRetainerInvoicesPaidViaTransfer"),
    unbrokenTransfer: unbroken("SweepToHighYieldSavingsAfterPayday Standing Order"),
    unbrokenExpense: unbroken("KitchenRenovationDepositToContractor Invoice 2231"),
    unbrokenMilestone: unbroken("MortgageFullyPaidOffAndDeedReturnedByTheBank"),
    unbrokenSandbox: unbroken("WhatIfWeMoveAbroadForTheSecondmentAndRentOutTheFlat"),
    unbrokenEnvelope: unbroken("EatingOutAndTakeawaysWithFriendsAndFamily Budget"),
    unbrokenChange: unbroken("PromotionToSeniorDesignerWithRetainerUplift Letter 2027"),
    unbrokenSchedule: unbroken("WaterBoardTariffReviewAfterMeterReplacement Notice 4471"),
    streaming: "Streaming",
    entertainment: "Entertainment",
    emergency: "Emergency Fund",
    topUp: "Emergency top-up",
    envelopeWords: longName("Weekend Trips Concerts And Dinners Out With Friends And Family", 200),
    retire:
      "Retire at fifty-five and move to the coast with a smaller mortgage and part-time consulting work",
    // One word of 47 characters, alone in its year's table, and a category of three words.
    kitchen: "KitchenRenovationDepositToContractorInvoice2231",
    gym: "Climbing gym",
    subscriptions: "Subscriptions & memberships",
  };

  // The month `offset` months from now, as "YYYY-MM-01".
  function monthFromNow(offset) {
    const now = new Date();
    const date = new Date(now.getFullYear(), now.getMonth() + offset, 1);
    return { key: `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, "0")}-01` };
  }

  // Seeds the plan through `invoke` (command, arguments) on a program ready for it; answers the ids
  // of the accounts by their key in NAMES.
  async function seed(invoke) {
    const start = monthFromNow(-2).key;
    const ids = {};
    const account = async (key, body) => {
      ids[key] = (await invoke("create_account", { body: { name: NAMES[key], ...body } })).id;
    };
    await account("fund", { type: "checking", current_balance: 5000 });
    await account("checking", { type: "checking", current_balance: -240.15 });
    await account("savings", { type: "savings", current_balance: 12500, interest_rate: 0.0425 });
    await account("visa", {
      type: "credit_card",
      current_balance: 2400,
      interest_rate: 0.2499,
      cc_payment_type: "minimum",
      cc_payment_account_id: ids.fund,
    });
    await account("store", {
      type: "credit_card",
      current_balance: 0,
      cc_payment_type: "fixed",
      cc_fixed_amount: 50,
      cc_payment_account_id: ids.checking,
    });
    await account("travel", {
      type: "credit_card",
      current_balance: 5000,
      interest_rate: 0.1899,
      cc_payment_type: "full",
      cc_payment_account_id: ids.fund,
    });
    await account("heloc", {
      type: "line_of_credit",
      current_balance: 18000,
      interest_rate: 0.085,
      loc_payment_type: "interest_only",
      cc_payment_account_id: ids.checking,
    });
    await invoke("update_settings", { body: { default_account_id: ids.fund } });

    const scenarios = await invoke("list_scenarios");
    const baseline = scenarios.find((s) => s.is_baseline) ?? scenarios[0];
    await invoke("update_scenario", { scenarioId: baseline.id, body: { name: NAMES.scenario } });
    await invoke("create_income_stream", {
      body: {
        scenario_id: baseline.id,
        label: NAMES.stream,
        amount: 5200,
        frequency: "monthly",
        start_month: start,
        deposit_account_id: ids.fund,
        escalation_rate: 0.03,
      },
    });

    const bill = (body) =>
      invoke("create_bill", {
        body: { frequency: "monthly", start_month: start, pay_from_account_id: ids.fund, ...body },
      });
    // A one-time expense `offset` months from now.
    const expense = (label, amount, offset) =>
      invoke("create_one_time_expense", {
        body: { label, amount, planned_month: monthFromNow(offset).key, pay_from_account_id: ids.fund },
      });
    await bill({
      label: NAMES.bill,
      default_amount: 2450,
      frequency: "annual",
      category: "Insurance and other protection",
      escalation_rate: 0.03,
      pay_from_account_id: ids.savings,
    });
    const heating = await bill({ label: NAMES.seasonal, default_amount: 120, is_seasonal: 1 });
    await invoke("upsert_bill_override", { billId: heating.id, monthNumber: 1, body: { amount: 260 } });
    await invoke("create_bill_schedule", {
      body: { bill_id: heating.id, effective_month: monthFromNow(3).key, amount: 140, label: "New tariff" },
    });
    await bill({ label: NAMES.envelope, default_amount: 600, is_envelope: 1, category: "Food" });

    await invoke("create_transfer", {
      body: {
        label: NAMES.transfer,
        from_account_id: ids.fund,
        to_account_id: ids.savings,
        frequency: "monthly",
        amount_mode: "fixed",
        amount: 250,
        start_month: start,
      },
    });
    await invoke("create_one_time_income", {
      body: {
        label: NAMES.income,
        amount: 15000,
        planned_month: monthFromNow(5).key,
        deposit_account_id: ids.savings,
      },
    });
    await expense(NAMES.expense, 18500, 14);
    await invoke("create_milestone", {
      body: { label: NAMES.milestone, emoji: "🎓", planned_month: monthFromNow(8).key },
    });

    const sandbox = await invoke("create_sandbox", { body: { label: NAMES.sandbox } });
    await invoke("create_sandbox_bill", {
      sandboxId: sandbox.id,
      body: {
        label: NAMES.sandboxBill,
        amount: 2100,
        frequency: "monthly",
        start_month: monthFromNow(4).key,
        pay_from_account_id: ids.fund,
      },
    });
    ids.sandbox = sandbox.id;

    // The names without a space, on an account that still has money and pays a bill, so that it
    // can be neither closed nor deleted yet.
    await account("unbrokenAccount", { type: "checking", current_balance: 900 });
    const water = await bill({
      label: NAMES.unbrokenBill,
      default_amount: 45,
      is_seasonal: 1,
      pay_from_account_id: ids.unbrokenAccount,
    });
    const schedule = { effective_month: monthFromNow(4).key, amount: 52, label: NAMES.unbrokenSchedule };
    await invoke("create_bill_schedule", { body: { bill_id: water.id, ...schedule } });
    await bill({ label: NAMES.unbrokenEnvelope, default_amount: 300, is_envelope: 1, category: "Food" });
    const freelance = await invoke("create_income_stream", {
      body: {
        scenario_id: baseline.id,
        label: NAMES.unbrokenStream,
        amount: 800,
        frequency: "monthly",
        start_month: start,
        deposit_account_id: ids.checking,
      },
    });
    await invoke("create_income_adjustment", {
      body: {
        income_stream_id: freelance.id,
        effective_month: monthFromNow(6).key,
        new_amount: 950,
        label: NAMES.unbrokenChange,
      },
    });
    await invoke("create_transfer", {
      body: {
        label: NAMES.unbrokenTransfer,
        from_account_id: ids.checking,
        to_account_id: ids.unbrokenAccount,
        frequency: "monthly",
        amount_mode: "fixed",
        amount: 100,
        start_month: start,
      },
    });
    await expense(NAMES.unbrokenExpense, 2500, 7);
    await invoke("create_milestone", {
      body: { label: NAMES.unbrokenMilestone, emoji: "🏡", planned_month: monthFromNow(30).key },
    });
    ids.unbrokenSandbox = (await invoke("create_sandbox", { body: { label: NAMES.unbrokenSandbox } })).id;

    // Names of everyday length among the long ones.
    await bill({ label: NAMES.streaming, default_amount: 32, category: NAMES.entertainment });
    await bill({
      label: NAMES.envelopeWords,
      default_amount: 250,
      is_envelope: 1,
      category: NAMES.entertainment,
    });
    await account("emergency", { type: "savings", current_balance: 3000 });
    await invoke("create_transfer", {
      body: {
        label: NAMES.topUp,
        from_account_id: ids.checking,
        to_account_id: ids.emergency,
        frequency: "monthly",
        amount_mode: "fixed",
        amount: 150,
        start_month: start,
      },
    });
    ids.retire = (await invoke("create_sandbox", { body: { label: NAMES.retire } })).id;
    await expense(NAMES.kitchen, 900, 44);
    await bill({ label: NAMES.gym, default_amount: 40, category: NAMES.subscriptions });
    return ids;
  }

  return { NAMES, seed };
})();
