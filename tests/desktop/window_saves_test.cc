// Where the control clicked goes away, what the user sees stays where it was in the program's own
// window (WebKitGTK), with real clicks through the X server, as the browser tests' look has it
// (frontend/e2e/still.js): a save that closed its panel scrolled the screen 142 px to what the
// panel had covered as the list was read again, and an entry added to a spending log pushed its
// add row down, so a click aimed at the note reached the panel and the note typed was lost.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/desktop/program_harness.h"
#include "tests/desktop/window_harness.h"
#include "tests/desktop/window_page.h"

namespace tr {
namespace {

using namespace std::chrono_literals;
using test::click_on;
using test::click_watched;
using test::kUnblocked;
using test::middle_of;
using test::settle_page;
using test::Size;
using test::start_with_accounts;
using test::type_seen;
using test::wait_shown;
using test::Window;
using test::WindowProgram;

// This month's key, as a page expression.
const char* const kThisMonth =
    "(() => { const d = new Date(); return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-01`; "
    "})()";

// A month `offset` months from now, as a page expression.
std::string month_from_now(int offset) {
  return "(() => { const d = new Date(); d.setDate(1); d.setMonth(d.getMonth() + " + std::to_string(offset) +
         "); return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-01`; })()";
}

// The button of the page (or of `scope`) whose name starts with `name`, as a page expression.
std::string button(const std::string& name, const std::string& scope = "document") {
  return "[..." + scope + ".querySelectorAll('button')].find((b) => (b.getAttribute('aria-label') ?? "
         "b.textContent.trim()).startsWith(" + Json(name).dump() + "))";
}

const char* const kPanel = "document.querySelector('.slide-panel')";

// The update question answered, and the household's one account: answers its id.
std::string checking_account(WindowProgram& p) {
  return std::to_string(start_with_accounts(p, {{"Checking", "checking", 3000}})[0]);
}

TEST_F(Window, ASaveThatClosesItsPanelLeavesTheScreenUnderRealClicks) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  const std::string id = checking_account(p);
  for (const auto& [label, offset] : {std::pair{"New tyres", 3}, std::pair{"Holiday", 6}})
    p.call("create_one_time_expense", "{body: {label: " + Json(label).dump() + ", amount: 700, planned_month: " +
                                          month_from_now(offset) + ", pay_from_account_id: " + id + "}}");
  for (const auto& [label, offset] :
       {std::pair{"Move house", 5}, std::pair{"Graduation", 8}, std::pair{"Wedding", 12}, std::pair{"Retire", 30}})
    p.call("create_milestone", "{body: {label: " + Json(label).dump() + ", emoji: '🎉', planned_month: " +
                                   month_from_now(offset) + "}}");
  int n = 0;
  for (const Size size : {Size{1366, 768}, Size{900, 600}}) {
    const std::string where = "at " + std::to_string(size.width) + "x" + std::to_string(size.height);
    p.resize(size);
    // The expenses saved before are gone: the first save brings in this year's group above the
    // rows listed, the second a row at its end.
    for (const Json& expense : p.call("list_one_time_expenses", "{sandboxId: null}"))
      if (expense.value("label", "").starts_with("Dentist"))
        p.call("delete_one_time_expense", "{itemId: " + std::to_string(expense.value("id", 0LL)) + "}");
    p.reload();
    p.show_screen("Events");
    settle_page(p);
    for (const char* time : {"first", "second"}) {
      n += 1;
      const std::string label = "Dentist " + std::to_string(n);
      click_on(p, button("+ Add expense"));
      wait_shown(p, ".slide-panel input");
      click_on(p, "document.querySelector('.slide-panel input')");
      p.type(label);
      click_on(p, "document.querySelector('.slide-panel input[inputmode]')");
      p.type("120");
      EXPECT_EQ(p.page().evaluate("document.querySelector('.main-content').scrollTop"), Json(0)) << where;
      EXPECT_EQ(click_watched(p, button("Save expense", kPanel),
                              "document.querySelector('.slide-panel') === null && "
                              "document.querySelector('.main-content').textContent.includes(" +
                                  Json(label).dump() + ")"),
                Json::array())
          << "the " << time << " \"Save expense\" " << where;
    }
  }
}

TEST_F(Window, AnEntryAddedToASpendingLogKeepsItsAddRowUnderRealClicks) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  const std::string id = checking_account(p);
  const Json envelope = p.call(
      "create_bill", "{body: {label: 'Groceries', default_amount: 600, is_envelope: 1, start_month: " +
                         month_from_now(-3) + ", pay_from_account_id: " + id + "}}");
  const std::string spending =
      "{billId: " + std::to_string(envelope.value("id", 0LL)) + ", month: " + kThisMonth + "}";
  int n = 0;
  for (const Size size : {Size{1366, 768}, Size{900, 600}}) {
    const std::string where = "at " + std::to_string(size.width) + "x" + std::to_string(size.height);
    p.resize(size);
    p.reload();
    p.show_screen("Cash Flow");
    wait_shown(p, ".cf-status-strip");
    click_on(p, button("Edit Groceries"));
    wait_shown(p, ".slide-panel .spending-amount");
    const std::size_t before = p.call("list_spending", spending).size();
    const std::string note = "document.querySelector('.slide-panel .spending-note')";
    click_on(p, "document.querySelector('.slide-panel .spending-amount')");
    type_seen(p, "45.67");
    click_on(p, note);
    type_seen(p, "Market");
    const auto [nx, ny] = middle_of(p, note);
    EXPECT_EQ(click_watched(p, button("+ Add", kPanel),
                            "document.querySelectorAll('.slide-panel .spending-entry').length === " +
                                std::to_string(before + 1) +
                                " && document.activeElement?.classList.contains('spending-amount')"),
              Json::array())
        << "\"+ Add\" " << where;
    // The next entry: its amount, then a click where the note stood and the note typed there.
    n += 1;
    const std::string bakery = "Bakery " + std::to_string(n);
    p.type("2.50");
    p.click(nx, ny);
    p.page().wait_for("document.activeElement === " + note, [](const Json& v) { return v == Json(true); }, 30s);
    p.type(bakery);
    p.press({"Return"});
    p.page().wait_for("document.querySelectorAll('.slide-panel .spending-entry').length === " +
                          std::to_string(before + 2),
                      [](const Json& v) { return v == Json(true); }, 30s);
    const Json entries = p.call("list_spending", spending);
    bool stored = false;
    for (const Json& entry : entries)
      if (entry.value("label", Json(nullptr)) == Json(bakery)) stored = true;
    EXPECT_TRUE(stored) << bakery << " was not stored " << where << ": " << entries.dump();
  }
}

}  // namespace
}  // namespace tr
