/*
 * Drives the account commands through the command harness and checks both each answer and the rows
 * left in the database. It covers creating and updating accounts, the payment bill made for cards
 * and lines of credit, balance updates and their history, and deleting, closing and reopening. The
 * fixture's helpers wrap the commands and raw SQL reads so each expectation is a short string.
 * Refusals are checked by their exact text, prefixed by the command name, and followed by counts
 * showing that nothing was written.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "db-writer/store/store_helpers.h"
#include "engine/dates.h"
#include "tests/support/command_harness.h"
#include "tests/support/dates.h"

namespace tr {
namespace {

using test::kThisMonth;
using test::kToday;
// The refusal for a credit card balance below 0, given alike by create_account, update_account and
// update_balance.
const std::string kCredit = "Tallyroost can't show a credit on a card yet. Please enter 0.";

class AccountCommandsTest : public test::CommandTest {
 protected:
  Json create(Json body) { return ok("create_account", {{"body", std::move(body)}}); }
  // The created account's id, or 0 when the answer has none.
  int64_t create_id(Json body) { return create(std::move(body)).value("id", int64_t{0}); }
  Json update(int64_t id, Json body) { return ok("update_account", {{"accountId", id}, {"body", std::move(body)}}); }
  // `from` may carry a WHERE clause after the table name; the count comes back as text.
  std::string count(const std::string& from) { return text_of("SELECT count(*) FROM " + from); }
  // The payment bill of an account as "label|amount|start|pay_from|active", or "none".
  std::string payment_bill(int64_t id) {
    // The row read must both pay into the account and have it as parent, while the check below
    // counts any bill paying into it.
    const std::string where = " FROM bills WHERE pay_to_account_id = " + std::to_string(id) +
                              " AND parent_account_id = " + std::to_string(id);
    if (count("bills WHERE pay_to_account_id = " + std::to_string(id)) == "0") return "none";
    return text_of(
        "SELECT label || '|' || default_amount || '|' || start_month || '|' || "
        "quote(pay_from_account_id) || '|' || is_active" +
        where);
  }
};

TEST_F(AccountCommandsTest, CreateRefusesInTheOrderItReads) {
  // Each case holds one fault or two, and the answer names the one read first: the body and its
  // name, then type, then cc_payment_type, then the card balance, and last the database's foreign
  // keys. "name required" carries no command prefix.
  const std::string p = "create_account: invalid: ";
  struct Case {
    Json body;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {Json::array({{{"name", "A"}}}), "name required"},
      {Json::object(), "name required"},
      {{{"name", 5}}, "name required"},
      {{{"name", "A"}, {"type", "bank"}, {"cc_payment_type", "x"}},
       p + R"(type must be one of ["checking", "savings", "credit_card", "investment", "other", "line_of_credit"])"},
      {{{"name", "A"}, {"type", "Checking"}},
       p + R"(type must be one of ["checking", "savings", "credit_card", "investment", "other", "line_of_credit"])"},
      {{{"name", "A"}, {"cc_payment_type", "interest_only"}, {"current_balance", -5}, {"type", "credit_card"}},
       p + R"(cc_payment_type must be one of ["full", "fixed", "minimum"])"},
      {{{"name", "A"}, {"type", "credit_card"}, {"current_balance", -0.01}}, p + kCredit},
      {{{"name", "A"}, {"cc_payment_account_id", 99}}, "create_account: sqlite: FOREIGN KEY constraint failed"},
      {{{"name", "A"}, {"type", "credit_card"}, {"cc_payment_account_id", 99}},
       "create_account: sqlite: FOREIGN KEY constraint failed"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_detail("create_account", {{"body", c.body}}), c.answer) << c.body.dump();
  // No refused create leaves an account or a bill behind.
  EXPECT_EQ(count("accounts"), "0");
  EXPECT_EQ(count("bills"), "0");
}

TEST_F(AccountCommandsTest, CreateWithOnlyANameGivesAnOpenCheckingAccountWithoutABill) {
  // The blank name is kept as given, while a balance sent as text and a sort order sent as 1.0 are
  // both stored as 0.
  Json a = create({{"name", "  "}, {"current_balance", "12"}, {"sort_order", 1.0}});
  EXPECT_EQ(a["name"], "  ");
  EXPECT_EQ(a["type"], "checking");
  EXPECT_EQ(a["current_balance"], 0.0);
  EXPECT_EQ(a["is_active"], 1);
  EXPECT_EQ(a["sort_order"], 0);
  EXPECT_EQ(a["cc_payment_type"], "full");
  EXPECT_EQ(a["cc_is_autopay"], 0);
  EXPECT_EQ(a["interest_rate"], nullptr);
  // Twenty fields: every column of the account.
  EXPECT_EQ(a.size(), 20u);
  EXPECT_EQ(payment_bill(a["id"].get<int64_t>()), "none");
  // A checking account may go below 0.
  EXPECT_EQ(create({{"name", "Overdrawn"}, {"current_balance", -40}})["current_balance"], -40.0);
}

// A rate of 1 or more is a percentage and is stored as its fraction, by either command: one rate
// typed into the add or the edit form is the same rate in the forecast.
TEST_F(AccountCommandsTest, APercentageRateIsStoredAsAFractionOnCreateAndUpdate) {
  struct Case {
    double given;
    double stored;
  };
  // Created with 0.2, which is below 1 and so stored as given; the loop then updates this same
  // card.
  const int64_t id = create_id({{"name", "Card"}, {"type", "credit_card"}, {"interest_rate", 0.2}});
  // 1 itself counts as a percentage, there is no upper bound (425 becomes 4.25), and the stored
  // fraction is rounded to 8 decimals, as the last case shows.
  for (const Case& c : std::vector<Case>{{24.99, 0.2499},
                                         {19.99, 0.1999},
                                         {4.25, 0.0425},
                                         {1, 0.01},
                                         {0.5, 0.5},
                                         {0.2499, 0.2499},
                                         {0, 0},
                                         {100, 1},
                                         {425, 4.25},
                                         {3.123456789, 0.03123457}}) {
    EXPECT_EQ(create({{"name", "Card"}, {"interest_rate", c.given}})["interest_rate"], c.stored) << c.given;
    EXPECT_EQ(update(id, {{"interest_rate", c.given}})["interest_rate"], c.stored) << c.given;
  }
  // Without a rate the stored one stays.
  EXPECT_EQ(update(id, {{"name", "Visa"}})["interest_rate"], 0.03123457);
}

TEST_F(AccountCommandsTest, CreateMakesThePaymentBillByTypeAndMode) {
  // Account 1 exists so that cc_payment_account_id 1 passes the foreign key.
  sql("INSERT INTO accounts (id, name) VALUES (1, 'Checking');");
  struct Case {
    Json body;
    std::string bill;  // with the name "Card"
  };
  // Every bill made starts in this month.
  const std::string start = "|" + kThisMonth + "|";
  // A card always gets a bill: 0 in full mode, cc_monthly_payment in minimum mode and
  // cc_fixed_amount in fixed mode, each 0 when missing. A line of credit gets one only in
  // interest_only mode, and then at 0 even with a fixed amount. A savings account gets none
  // despite card fields.
  const std::vector<Case> cases = {
      {{{"type", "credit_card"}}, "Card payment|0.0" + start + "NULL|1"},
      {{{"type", "credit_card"}, {"cc_payment_type", "full"}, {"cc_monthly_payment", 35}, {"cc_fixed_amount", 9}},
       "Card payment|0.0" + start + "NULL|1"},
      {{{"type", "credit_card"}, {"cc_payment_type", "minimum"}, {"cc_monthly_payment", 35}},
       "Card payment|35.0" + start + "NULL|1"},
      {{{"type", "credit_card"}, {"cc_payment_type", "minimum"}}, "Card payment|0.0" + start + "NULL|1"},
      {{{"type", "credit_card"}, {"cc_payment_type", "fixed"}, {"cc_fixed_amount", 120}, {"cc_payment_account_id", 1}},
       "Card payment|120.0" + start + "1|1"},
      {{{"type", "credit_card"}, {"cc_payment_type", "fixed"}}, "Card payment|0.0" + start + "NULL|1"},
      {{{"type", "line_of_credit"}, {"loc_payment_type", "interest_only"}, {"cc_fixed_amount", 50}},
       "Card payment|0.0" + start + "NULL|1"},
      {{{"type", "line_of_credit"}, {"loc_payment_type", "minimum"}}, "none"},
      {{{"type", "line_of_credit"}, {"loc_payment_type", "fixed"}, {"cc_fixed_amount", 50}}, "none"},
      {{{"type", "line_of_credit"}}, "none"},
      {{{"type", "savings"}, {"cc_payment_type", "minimum"}, {"cc_monthly_payment", 35}}, "none"},
  };
  // Taken by copy so the name can be set on each body.
  for (Case c : cases) {
    c.body["name"] = "Card";
    EXPECT_EQ(payment_bill(create_id(c.body)), c.bill) << c.body.dump();
  }
}

TEST_F(AccountCommandsTest, ACreatedCardIsPaidByItsMinimumInTheNextProjection) {
  const int64_t checking = create_id({{"name", "Checking"}, {"current_balance", 5000}});
  const int64_t card = create_id({{"name", "Visa"},
                                  {"type", "credit_card"},
                                  {"current_balance", 1000},
                                  {"interest_rate", 24},
                                  {"cc_payment_type", "minimum"},
                                  {"cc_payment_account_id", checking}});
  // The bill's id as text, the key of bills_applied in the projection's JSON.
  const std::string bill = text_of("SELECT id FROM bills WHERE parent_account_id = " + std::to_string(card));
  // An empty request is enough for the projection to include the new card's bill.
  Json projection = ok("project", {{"req", Json::object()}});
  const Json& month = projection["months"][kThisMonth];
  // 1% of 1000 is below the $25 floor: 25 plus the month's interest, 1000 × 0.24 / 12.
  EXPECT_EQ(month["bills_applied"][bill], 45.0) << month.dump();
  // The projection's accounts map gives each account's name by id.
  EXPECT_EQ(projection["accounts"][std::to_string(card)], "Visa");
}

// A payment amount below 0 is refused before anything is written: the account and its payment
// bill stay as they were.
TEST_F(AccountCommandsTest, NegativePaymentAmountsAreRefused) {
  // The same refusal for all three commands, each putting its own name in front.
  const std::string refusal = "invalid: The payment amount can't be negative.";
  const int64_t checking = create_id({{"name", "Checking"}});
  const int64_t card = create_id({{"name", "Visa"},
                                  {"type", "credit_card"},
                                  {"cc_payment_type", "fixed"},
                                  {"cc_fixed_amount", 80},
                                  {"cc_monthly_payment", 25},
                                  {"cc_payment_account_id", checking}});
  const int64_t line = create_id({{"name", "Line"}, {"type", "line_of_credit"}, {"loc_payment_type", "interest_only"}});
  // Snapshots of the payment amounts and bill amounts, compared at the end to show that no refusal
  // wrote anything.
  const std::string accounts_before = text_of("SELECT group_concat(quote(cc_fixed_amount) || '/' || "
                                              "quote(cc_monthly_payment), ',') FROM accounts");
  const std::string bills_before = text_of("SELECT group_concat(default_amount, ',') FROM bills");
  struct Case {
    Json body;
  };
  // A negative amount is refused even in a mode that does not use it (cc_monthly_payment in full
  // mode), and at any size down to -0.01.
  const Case cases[] = {
      {{{"type", "credit_card"}, {"cc_payment_type", "fixed"}, {"cc_fixed_amount", -80}}},
      {{{"type", "credit_card"}, {"cc_payment_type", "fixed"}, {"cc_fixed_amount", -0.01}}},
      {{{"type", "credit_card"}, {"cc_payment_type", "minimum"}, {"cc_monthly_payment", -25}}},
      {{{"type", "credit_card"}, {"cc_payment_type", "full"}, {"cc_monthly_payment", -1}}},
      {{{"type", "line_of_credit"}, {"loc_payment_type", "interest_only"}, {"cc_fixed_amount", -5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    Json created = c.body;
    created["name"] = "New";
    EXPECT_EQ(error_detail("create_account", {{"body", created}}), "create_account: " + refusal);
    Json change = c.body;
    // Without type, the same change is tried on both the card and the line; with it,
    // update_account would refuse a type change on one of them instead.
    change.erase("type");
    for (int64_t id : {card, line}) {
      EXPECT_EQ(error_detail("update_account", {{"accountId", id}, {"body", change}}), "update_account: " + refusal);
    }
  }
  for (const double amount : {-80.0, -0.01}) {
    for (int64_t id : {card, line}) {
      // cc_set_mode refuses a negative fixed amount for a line of credit as well as for a card.
      EXPECT_EQ(error_detail("cc_set_mode", {{"accountId", id}, {"body", {{"mode", "fixed"}, {"fixed_amount", amount}}}}),
                "cc_set_mode: " + refusal);
    }
  }
  EXPECT_EQ(count("accounts"), "3");
  EXPECT_EQ(text_of("SELECT group_concat(quote(cc_fixed_amount) || '/' || quote(cc_monthly_payment), ',') FROM accounts"),
            accounts_before);
  EXPECT_EQ(text_of("SELECT group_concat(default_amount, ',') FROM bills"), bills_before);
  // No mode changed either; the line keeps the default cc_payment_type full beside its
  // interest_only mode.
  EXPECT_EQ(text_of("SELECT group_concat(cc_payment_type || '/' || quote(loc_payment_type), ',') FROM accounts"),
            "full/NULL,fixed/NULL,full/'interest_only'");
  // Zero is a payment amount.
  EXPECT_EQ(update(card, {{"cc_fixed_amount", 0}})["cc_fixed_amount"], 0.0);
  // The payment bill follows the amount down to 0.
  EXPECT_EQ(payment_bill(card), "Visa payment|0.0|" + kThisMonth + "|" + std::to_string(checking) + "|1");
}

TEST_F(AccountCommandsTest, UpdateKeepsWhatItIsNotGivenAndRefusesATypeChange) {
  const int64_t checking = create_id({{"name", "Checking"}});
  const int64_t card = create_id({{"name", "Visa"},
                                  {"type", "credit_card"},
                                  {"cc_payment_type", "fixed"},
                                  {"cc_fixed_amount", 80},
                                  {"cc_payment_account_id", checking},
                                  {"notes", "main"}});
  // Repeating the current type is allowed, and a null notes keeps the stored notes, unlike the
  // null payment account further on.
  Json same = update(card, {{"type", "credit_card"}, {"name", "Visa Gold"}, {"notes", nullptr}});
  EXPECT_EQ(same["name"], "Visa Gold");
  EXPECT_EQ(same["notes"], "main");
  EXPECT_EQ(same["cc_payment_account_id"], checking);

  const std::string p = "update_account: invalid: ";
  EXPECT_EQ(error_detail("update_account", {{"accountId", card}, {"body", {{"type", "checking"}, {"name", "X"}}}}),
            p + "an account's type can't be changed after it's created (credit_card \u2192 checking); create a new "
                "account instead");
  EXPECT_EQ(error_detail("update_account", {{"accountId", card}, {"body", {{"current_balance", -0.01}}}}), p + kCredit);
  EXPECT_EQ(error_detail("update_account", {{"accountId", 99}, {"body", Json::object()}}), p + "account 99 not found");
  // An unknown mode on update is stopped by the database's CHECK constraint, so its text differs
  // from create's refusal.
  EXPECT_EQ(error_detail("update_account", {{"accountId", card}, {"body", {{"cc_payment_type", "weekly"}}}}),
            "update_account: sqlite: CHECK constraint failed: cc_payment_type IN ('full', 'fixed', 'minimum')");
  // The name from the first update survives all four refused calls.
  EXPECT_EQ(text_of("SELECT name FROM accounts WHERE id = " + std::to_string(card)), "Visa Gold");

  // Without the key the payment account stays on both; null clears both.
  update(card, {{"sort_order", 3}});
  // The bill keeps the label it was made with.
  EXPECT_EQ(payment_bill(card), "Visa payment|80.0|" + kThisMonth + "|" + std::to_string(checking) + "|1");
  EXPECT_EQ(update(card, {{"cc_payment_account_id", nullptr}})["cc_payment_account_id"], nullptr);
  EXPECT_EQ(payment_bill(card), "Visa payment|80.0|" + kThisMonth + "|NULL|1");

  // A new fixed amount moves the bill's amount; a card whose bill is gone gets it back.
  update(card, {{"cc_fixed_amount", 95}, {"cc_payment_account_id", checking}});
  // Setting the payment account again restores the bill's pay-from too.
  EXPECT_EQ(payment_bill(card), "Visa payment|95.0|" + kThisMonth + "|" + std::to_string(checking) + "|1");
  sql("DELETE FROM bills;");
  // With its bill gone, a fixed-amount update makes a new one, labelled from the current name.
  update(card, {{"cc_fixed_amount", 60}});
  EXPECT_EQ(payment_bill(card), "Visa Gold payment|60.0|" + kThisMonth + "|" + std::to_string(checking) + "|1");
  // A checking account gets no payment bill from card fields.
  update(checking, {{"cc_fixed_amount", 60}});
  EXPECT_EQ(payment_bill(checking), "none");
}

TEST_F(AccountCommandsTest, UpdateClearsARateOrCreditLimitSentAsNullAndKeepsOneLeftOut) {
  const int64_t savings = create_id({{"name", "Savings"}, {"type", "savings"}, {"interest_rate", 5}});
  const int64_t card =
      create_id({{"name", "Visa"}, {"type", "credit_card"}, {"credit_limit", 5000}, {"interest_rate", 24.99}});
  struct Case {
    int64_t id;
    Json body;
    std::string key;
    Json stored;
  };
  // The cases run in order on the same two accounts, so each sees the state left by the ones
  // before: clearing credit_limit leaves the rate, and a rate sent as 4.25 is stored as 0.0425,
  // just as on create.
  const std::vector<Case> cases = {
      {savings, {{"name", "Savings"}}, "interest_rate", 0.05},
      {card, {{"notes", "main"}}, "credit_limit", 5000.0},
      {card, {{"notes", "main"}}, "interest_rate", 0.2499},
      {card, {{"credit_limit", nullptr}}, "credit_limit", nullptr},
      {card, {{"credit_limit", nullptr}}, "interest_rate", 0.2499},
      {card, {{"interest_rate", nullptr}}, "interest_rate", nullptr},
      {savings, {{"interest_rate", nullptr}}, "interest_rate", nullptr},
      {savings, {{"interest_rate", 4.25}}, "interest_rate", 0.0425},
      {savings, {{"interest_rate", 0}}, "interest_rate", 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(update(c.id, c.body)[c.key], c.stored) << c.body.dump() << " " << c.key;
  // Both fields the cases sent as null are NULL in the table, not only in the answers.
  EXPECT_EQ(text_of("SELECT quote(credit_limit) || '|' || quote(interest_rate) FROM accounts WHERE id = " +
                    std::to_string(card)),
            "NULL|NULL");
}

TEST_F(AccountCommandsTest, UpdateBalanceRecordsEveryCallInTheHistory) {
  const int64_t card = create_id({{"name", "Visa"}, {"type", "credit_card"}});
  struct Case {
    Json body;
    double stored;
  };
  // posted_balance plus pending_amount gives 125, pending alone gives 0, posted_balance wins over
  // current_balance, and an array body gives 0. Each call sets balance_updated_at to today.
  for (const Case& c : std::vector<Case>{{{{"posted_balance", 100}, {"pending_amount", 25}}, 125},
                                         {{{"pending_amount", 25}}, 0},
                                         {{{"current_balance", 50.5}}, 50.5},
                                         {{{"posted_balance", 10}, {"current_balance", 99}}, 10},
                                         {Json::array(), 0}}) {
    Json a = ok("update_balance", {{"accountId", card}, {"body", c.body}});
    EXPECT_EQ(a["current_balance"], c.stored) << c.body.dump();
    EXPECT_EQ(a["balance_updated_at"], kToday);
  }
  // One history row for each accepted call.
  EXPECT_EQ(count("balance_history WHERE recorded_on = '" + kToday + "'"), "5");
  EXPECT_EQ(error_detail("update_balance", {{"accountId", card}, {"body", {{"current_balance", -0.01}}}}),
            "update_balance: invalid: " + kCredit);
  EXPECT_EQ(error_detail("update_balance", {{"accountId", 99}, {"body", {{"current_balance", 1}}}}),
            "update_balance: invalid: account 99 not found");
  // The two refused calls added no history row.
  EXPECT_EQ(count("balance_history"), "5");
}

TEST_F(AccountCommandsTest, DeleteRefusesWhileTheAccountHoldsMoneyIsTheDefaultOrIsUsed) {
  // Half a cent is enough to count as money held.
  const int64_t rich = create_id({{"name", "Rich"}, {"current_balance", 0.005}});
  const int64_t fallback = create_id({{"name", "Main"}});
  const int64_t used = create_id({{"name", "Used"}});
  // Main is both the default account and the card's payment account.
  const int64_t card = create_id({{"name", "Visa"}, {"type", "credit_card"}, {"cc_payment_account_id", fallback}});
  sql("UPDATE user_settings SET default_account_id = " + std::to_string(fallback) + ";");
  sql("INSERT INTO bills (label, default_amount, start_month, pay_from_account_id) VALUES ('Rent', 900, "
      "'2020-01-01', " +
      std::to_string(used) + ");");
  // All three reasons give the same text, naming the account.
  for (auto [id, name] :
       std::vector<std::pair<int64_t, std::string>>{{rich, "Rich"}, {fallback, "Main"}, {used, "Used"}}) {
    EXPECT_EQ(error_detail("delete_account", {{"accountId", id}}),
              "delete_account: invalid: \"" + name + "\" can't be deleted yet.");
  }
  EXPECT_EQ(count("accounts"), "4");
  EXPECT_EQ(error_detail("delete_account", {{"accountId", 99}}), "delete_account: invalid: account 99 not found");

  // A card's own payment bill does not stand in its way, and goes with it.
  EXPECT_EQ(ok("delete_account", {{"accountId", card}}), nullptr);
  // The card and its own payment bill are gone; the Rent bill paying from Used remains.
  EXPECT_EQ(count("accounts"), "3");
  EXPECT_EQ(count("bills"), "1");
}

TEST_F(AccountCommandsTest, ListsShowOpenAndClosedAccounts) {
  EXPECT_EQ(ok("list_accounts", Json::object()), Json::array());
  EXPECT_EQ(ok("list_closed_accounts", Json::object()), Json::array());
  create({{"name", "Zed"}});
  create({{"name", "Alpha"}, {"sort_order", 2}});
  create({{"name", "Beta"}});
  const int64_t card = create_id({{"name", "Visa"}, {"type", "credit_card"}});
  Json open = ok("list_accounts", Json::object());
  ASSERT_EQ(open.size(), 4u);
  // The expected order is by sort order, then by name: Beta, Visa and Zed before Alpha with sort
  // order 2.
  EXPECT_EQ(open[0]["name"], "Beta");
  EXPECT_EQ(open[1]["name"], "Visa");
  EXPECT_EQ(open[3]["name"], "Alpha");
  EXPECT_EQ(open[0].size(), 20u);  // every column

  // close_account answers with can_close, true here because the close succeeded.
  Json refs = ok("close_account", {{"accountId", card}});
  EXPECT_EQ(refs["can_close"], true);
  open = ok("list_accounts", Json::object());
  EXPECT_EQ(open.size(), 3u);
  // A closed account is listed with only its id, name and type.
  EXPECT_EQ(ok("list_closed_accounts", Json::object()),
            (Json::array({{{"id", card}, {"name", "Visa"}, {"type", "credit_card"}}})));
}

TEST_F(AccountCommandsTest, ClosingACardSwitchesItsBillsOffAndReopeningOn) {
  const int64_t checking = create_id({{"name", "Checking"}});
  const int64_t card = create_id({{"name", "Visa"}, {"type", "credit_card"}, {"cc_payment_account_id", checking}});
  // Two more bills pay into the card: an active one in a sandbox session and an inactive live one.
  sql("INSERT INTO sandbox_sessions (id, label) VALUES (1, 'Try');"
      "INSERT INTO bills (label, default_amount, start_month, pay_to_account_id, is_auto_generated, "
      "auto_source_account_id, sandbox_session_id, is_active) VALUES ('Sandbox pay', 5, '2020-01-01', " +
      std::to_string(card) + ", 0, NULL, 1, 1), ('Was off', 5, '2020-01-01', " + std::to_string(card) +
      ", 0, NULL, NULL, 0);");
  // Neither the card's own payment bill nor the inactive 'Was off' bill is listed as a use.
  Json check = ok("close_account_check", {{"accountId", card}});
  // The sandbox bill pays into the card but is not its own payment bill, so it is a use.
  ASSERT_EQ(check["uses"].size(), 1u);
  // Each use names its scenario, here the sandbox session's label.
  EXPECT_EQ(check["uses"][0]["scenario"], "Try");
  EXPECT_EQ(error_detail("close_account", {{"accountId", card}}),
            "close_account: invalid: \"Visa\" can't be closed yet.");
  // A refused close leaves the card open.
  EXPECT_EQ(text_of("SELECT is_active FROM accounts WHERE id = " + std::to_string(card)), "1");
  sql("DELETE FROM bills WHERE sandbox_session_id IS NOT NULL;");

  Json refs = ok("close_account", {{"accountId", card}});
  EXPECT_EQ(refs["uses"], Json::array());
  EXPECT_EQ(text_of("SELECT is_active FROM accounts WHERE id = " + std::to_string(card)), "0");
  // Closing switches off every bill paying into the card, its payment bill included.
  EXPECT_EQ(text_of("SELECT group_concat(label || is_active, ',') FROM bills"), "Visa payment0,Was off0");
  EXPECT_EQ(ok("reopen_account", {{"accountId", card}}), nullptr);
  EXPECT_EQ(text_of("SELECT is_active FROM accounts WHERE id = " + std::to_string(card)), "1");
  // Every matching bill comes back on, also one that was off before the close.
  EXPECT_EQ(text_of("SELECT group_concat(label || is_active, ',') FROM bills"), "Visa payment1,Was off1");
  // The checking account pays the card's bill, so it can't close.
  EXPECT_EQ(error_detail("close_account", {{"accountId", checking}}),
            "close_account: invalid: \"Checking\" can't be closed yet.");
}

TEST_F(AccountCommandsTest, TheDefaultAndMissingAccountsCannotClose) {
  const int64_t main = create_id({{"name", "Main"}});
  sql("UPDATE user_settings SET default_account_id = " + std::to_string(main) + ";");
  // close_account_check reports the default account through is_default.
  EXPECT_EQ(ok("close_account_check", {{"accountId", main}})["is_default"], true);
  EXPECT_EQ(error_detail("close_account", {{"accountId", main}}),
            "close_account: invalid: \"Main\" can't be closed yet.");
  EXPECT_EQ(text_of("SELECT is_active FROM accounts"), "1");
  // An unknown id is refused with the same text by all three closing commands.
  EXPECT_EQ(error_detail("close_account_check", {{"accountId", 99}}),
            "close_account_check: invalid: account 99 not found");
  EXPECT_EQ(error_detail("close_account", {{"accountId", 99}}), "close_account: invalid: account 99 not found");
  EXPECT_EQ(error_detail("reopen_account", {{"accountId", 99}}), "reopen_account: invalid: account 99 not found");
  EXPECT_EQ(ok("reopen_account", {{"accountId", main}}), nullptr);  // already open
}

}  // namespace
}  // namespace tr
