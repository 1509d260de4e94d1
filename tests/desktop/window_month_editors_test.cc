// Cash Flow's month editors in the program's own window (WebKitGTK), with real keys: what a key
// changes is what the user aimed at. A bill's editor opened by Return once had the focus on its
// label, "Heating" selected, so typing 245 renamed the bill everywhere; Return on a spending
// entry's × handed the focus to the next entry's ×, so a second Return deleted that one too.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/desktop/program_harness.h"
#include "tests/desktop/window_harness.h"
#include "tests/desktop/window_page.h"

namespace tr {
namespace {

using namespace std::chrono_literals;
using test::click_button;
using test::kUnblocked;
using test::seed_real_plan;
using test::settle_page;
using test::Size;
using test::type_seen;
using test::wait_shown;
using test::Window;
using test::WindowProgram;

bool came_true(const Json& v) { return v == Json(true); }

// Gives the focus to the button of the page whose accessible name is `name`.
void focus_named(WindowProgram& p, const std::string& name) {
  ASSERT_EQ(p.page().evaluate("(() => { const b = [...document.querySelectorAll('button')].find((e) => "
                              "e.getAttribute('aria-label') === " + Json(name).dump() +
                              "); b?.focus(); return b !== undefined && document.activeElement === b; })()"),
            Json(true))
      << "no button " << name;
}

// The text field of the open panel whose label ends with `ending`, as a script expression.
std::string panel_field(const std::string& ending) {
  return "[...document.querySelectorAll('.slide-panel .field')].find((f) => f.querySelector('.field-label')"
         "?.textContent.endsWith(" + Json(ending).dump() + "))?.querySelector('input')";
}

// The real plan's Groceries envelope and this month's key: the arguments of its spending log.
struct SpendingLog {
  std::string month;
  long long bill_id = 0;
  std::string args;
};

SpendingLog groceries_log(WindowProgram& p) {
  SpendingLog log;
  log.month = p.page()
                  .evaluate("(() => { const d = new Date(); return `${d.getFullYear()}-${String(d.getMonth() + 1)"
                            ".padStart(2, '0')}-01`; })()")
                  .get<std::string>();
  for (const Json& bill : p.call("list_bills")) {
    if (bill.value("label", "") == "Groceries") log.bill_id = bill.value("id", 0LL);
  }
  log.args = "{billId: " + std::to_string(log.bill_id) + ", month: " + Json(log.month).dump() + "}";
  return log;
}

TEST_F(Window, KeysInCashFlowsMonthEditorsChangeTheMonthsAmountAndDeleteOneSpendingEntryOnly) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  seed_real_plan(p);
  p.reload();
  const SpendingLog log = groceries_log(p);
  ASSERT_NE(log.bill_id, 0);
  const std::string& month = log.month;
  const long long groceries = log.bill_id;
  const std::string& log_args = log.args;

  for (const Size size : {Size{1366, 768}, Size{900, 600}}) {
    const std::string where = "at " + std::to_string(size.width) + "x" + std::to_string(size.height);
    p.resize(size);
    p.show_screen("Cash Flow");
    wait_shown(p, ".checklist-item");

    // Return on the bill's ✎, then 245 typed: the month's amount holds it, the label is the bill's.
    focus_named(p, "Edit Heating");
    p.press({"Return"});
    wait_shown(p, ".slide-panel .cf-editor");
    const std::string amount = panel_field(" amount");
    const std::string label = panel_field("Label");
    // Once a field of the panel has the keyboard with its whole text selected, ready for typing over.
    p.page().wait_for("(() => { const a = document.activeElement; return a.matches('.slide-panel input') && "
                      "a.value !== '' && a.selectionStart === 0 && a.selectionEnd === a.value.length; })()",
                      came_true, 30s);
    p.type("245");
    p.page().wait_for(amount + ".value === '245' || " + label + ".value !== 'Heating'", came_true, 30s);
    EXPECT_EQ(p.page().evaluate(amount + ".value"), Json("245")) << where;
    EXPECT_EQ(p.page().evaluate(label + ".value"), Json("Heating")) << where;
    p.press({"Escape"});
    wait_shown(p, ".confirm-dialog");
    click_button(p, "Discard");
    p.page().wait_for("document.querySelector('.slide-panel') === null", came_true, 30s);

    // Return on an entry's ×, then Return again: only that entry goes; then 5 typed and Return add one.
    const std::string first = "Market one " + where;
    const std::string second = "Market two " + where;
    for (const std::string& entry : {first, second}) {
      p.call("create_spending", "{billId: " + std::to_string(groceries) + ", body: {month: " + Json(month).dump() +
                                    ", amount: 12, label: " + Json(entry).dump() + "}}");
    }
    focus_named(p, "Edit Groceries");
    p.press({"Return"});
    p.page().wait_for("document.querySelectorAll('.slide-panel .spending-entry').length >= 2", came_true, 30s);
    settle_page(p);
    const std::string remove = "[...document.querySelectorAll('.slide-panel .spending-entry-delete')].find((b) => "
                               "b.getAttribute('aria-label').includes(" + Json(first).dump() + "))";
    ASSERT_EQ(p.page().evaluate("(() => { const b = " + remove + "; b?.focus(); return document.activeElement === b; })()"),
              Json(true));
    p.press({"Return"});
    p.page().wait_for(remove + " === undefined", came_true, 30s);
    EXPECT_EQ(p.page().evaluate("document.activeElement.matches('.spending-amount')"), Json(true))
        << where << ": the focus is on " << p.page().evaluate("document.activeElement.outerHTML.slice(0, 120)");
    p.press({"Return"});
    p.type("5");
    p.press({"Return"});
    p.page().wait_for("[...document.querySelectorAll('.slide-panel .spending-entry')].some((e) => "
                      "e.textContent.includes('$5.00'))",
                      came_true, 30s);
    // What this part added and left, by name ("Purchase" for the entry without a note).
    std::vector<std::string> left;
    for (const Json& entry : p.call("list_spending", log_args)) {
      const std::string name = entry["label"].is_string() ? entry["label"].get<std::string>() : "Purchase";
      if (!name.starts_with("Market") && name != "Purchase") continue;
      left.push_back(name);
      p.call("delete_spending", "{billId: " + std::to_string(groceries) +
                                    ", entryId: " + std::to_string(entry.value("id", 0LL)) + "}");
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{second, "Purchase"})) << where;
    p.press({"Escape"});
    p.page().wait_for("document.querySelector('.slide-panel') === null", came_true, 30s);
  }
}

// A real double click (two presses 130 ms apart, the engine's own click count) on a spending entry's
// ×: that entry alone goes and the keyboard stays in the log's amount field, where 5.00 typed goes.
TEST_F(Window, ADoubleClickOnASpendingEntrysDeleteLeavesTheKeyboardInTheAmountField) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  seed_real_plan(p);
  p.reload();
  const SpendingLog log = groceries_log(p);
  ASSERT_NE(log.bill_id, 0);
  const std::string& month = log.month;
  const long long groceries = log.bill_id;
  const std::string& log_args = log.args;

  for (const Size size : {Size{1366, 768}, Size{900, 600}}) {
    const std::string where = "at " + std::to_string(size.width) + "x" + std::to_string(size.height);
    p.resize(size);
    for (const Json& entry : p.call("list_spending", log_args)) {
      p.call("delete_spending", "{billId: " + std::to_string(groceries) +
                                    ", entryId: " + std::to_string(entry.value("id", 0LL)) + "}");
    }
    for (const char* shop : {"Shop 1", "Shop 2", "Shop 3"}) {
      p.call("create_spending", "{billId: " + std::to_string(groceries) + ", body: {month: " + Json(month).dump() +
                                    ", amount: 10, label: " + Json(shop).dump() + "}}");
    }
    p.show_screen("Cash Flow");
    wait_shown(p, ".checklist-item");
    focus_named(p, "Edit Groceries");
    p.press({"Return"});
    p.page().wait_for("document.querySelectorAll('.slide-panel .spending-entry').length === 3", came_true, 30s);
    settle_page(p);
    const std::string first = "document.querySelector('.slide-panel .spending-entry-delete')";
    const auto [x, y] = test::middle_of(p, first);
    const std::string w = p.window();
    p.tool("/usr/bin/xdotool", {"mousemove", "--window", w, std::to_string(x), std::to_string(y)});
    p.tool("/usr/bin/xdotool", {"click", "--repeat", "2", "--delay", "130", "1"});
    p.page().wait_for("document.querySelectorAll('.slide-panel .spending-entry').length === 2", came_true, 30s);
    settle_page(p);
    EXPECT_EQ(p.page().evaluate("document.activeElement.matches('.spending-amount')"), Json(true))
        << where << ": the focus is on " << p.page().evaluate("document.activeElement.outerHTML.slice(0, 120)");
    type_seen(p, "5.00");
    EXPECT_EQ(p.page().evaluate("document.querySelector('.slide-panel .spending-amount').value"), Json("5.00"))
        << where;
    EXPECT_EQ(p.call("list_spending", log_args).size(), 2u) << where;
    p.page().evaluate("document.querySelector('.slide-panel .spending-amount').blur(), 0");
    p.press({"Escape"});
    p.page().wait_for("document.querySelector('.confirm-dialog, .slide-panel') === null || "
                      "document.querySelector('.confirm-dialog') !== null",
                      came_true, 30s);
    if (p.page().evaluate("document.querySelector('.confirm-dialog') !== null") == Json(true)) click_button(p, "Discard");
    p.page().wait_for("document.querySelector('.slide-panel') === null", came_true, 30s);
  }
}

}  // namespace
}  // namespace tr
