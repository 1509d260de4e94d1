// A key pressed twice and a double click in the program's own window (WebKitGTK), with real keys
// and clicks: the second press acts nowhere the first did not.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/desktop/program_harness.h"
#include "tests/desktop/window_harness.h"
#include "tests/desktop/window_page.h"

namespace tr {
namespace {

using namespace std::chrono_literals;
using test::settle_page;
using test::Size;
using test::start_with_accounts;
using test::type_seen;
using test::wait_shown;
using test::Window;
using test::WindowProgram;

// Serves as the predicate for wait_for: only a boolean true ends the wait, so null, undefined or
// false from a page expression keep it waiting.
bool came_true(const Json& v) { return v == Json(true); }

// Each of the four rounds (two window sizes × Return and space) starts from exactly four one-month
// "keep" changes on one monthly transfer. It focuses the first change's button, presses the key
// twice and expects one change gone in both the store and the page.
TEST_F(Window, AKeyPressedTwiceOnAOneMonthChangesRemoveRemovesThatChangeAlone) {
  WindowProgram p(display_, data_.path());
  const std::vector<long long> ids =
      start_with_accounts(p, {{"Checking", "checking", 1000}, {"Savings", "savings", 1000}});
  // The month `offset` months from now, as "YYYY-MM-01".
  const auto month = [&](int offset) {
    // Runs in the page so the month follows the page's own clock. setDate(1) comes before setMonth
    // so a 31st cannot roll past a shorter month's end. A month index of 10 plus 5 gives 15, which
    // Date carries into index 3 of the next year, written "-04-01".
    return p.page()
        .evaluate("(() => { const d = new Date(); d.setDate(1); d.setMonth(d.getMonth() + " + std::to_string(offset) +
                  "); return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-01`; })()")
        .get<std::string>();
  };
  // An answer without an id gives 0, which matches no listed transfer, so changes() then reads 0.
  const long long transfer =
      p.call("create_transfer", "{body: " +
                                    Json({{"label", "To savings"},
                                          {"from_account_id", ids[0]},
                                          {"to_account_id", ids[1]},
                                          {"frequency", "monthly"},
                                          {"amount_mode", "fixed"},
                                          {"amount", 40},
                                          {"start_month", month(0)}})
                                        .dump() +
                                    "}")
          .value("id", 0LL);
  // Counts the changes stored on this transfer. It reads 0 when the transfer is not listed or
  // carries no "changes". The cast makes both returns size_t, so the lambda's return type can be
  // deduced.
  const auto changes = [&] {
    for (const Json& t : p.call("list_transfers", "{sandboxId: null}")) {
      if (t.value("id", 0LL) == transfer) return t.contains("changes") ? t["changes"].size() : 0u;
    }
    return static_cast<size_t>(0);
  };

  for (const Size size : {Size{1366, 768}, Size{900, 600}}) {
    for (const std::string key : {"Return", "space"}) {
      const std::string where =
          "at " + std::to_string(size.width) + "x" + std::to_string(size.height) + ", " + key + " twice";
      // Removes whatever an earlier round left, so the four changes set below are the only ones.
      for (const Json& t : p.call("list_transfers", "{sandboxId: null}")) {
        if (t.value("id", 0LL) != transfer || !t.contains("changes")) continue;
        for (const Json& c : t["changes"]) {
          p.call("delete_transfer_change", "{itemId: " + std::to_string(c.value("id", 0LL)) + "}");
        }
      }
      // Offsets 2 to 5 give the four changes the page is awaited to show.
      for (int offset = 2; offset <= 5; ++offset) {
        p.call("set_transfer_change", "{body: " +
                                          Json({{"transfer_id", transfer},
                                                {"effective_month", month(offset)},
                                                {"kind", "keep"},
                                                {"value", 250},
                                                {"one_month", true}})
                                              .dump() +
                                          "}");
      }
      // Reloads after the calls so the page reads the changes just stored.
      p.reload();
      p.resize(size);
      p.show_screen("Transfers");
      p.page().wait_for("document.querySelectorAll('.transfer-change').length === 4", came_true, 30s);
      settle_page(p);
      // Focuses the button by script; ASSERT ends the test when no change button exists, since the
      // presses would land elsewhere.
      ASSERT_EQ(p.page().evaluate("(() => { const b = document.querySelector('.transfer-change button'); b?.focus(); "
                                  "return b !== null && document.activeElement === b; })()"),
                Json(true))
          << where;
      // The two presses go 250 ms apart, so the first can take effect before the second arrives.
      p.press({key, key}, 250);
      // Waits for the first removal before counting; a second removal would leave 2 and fail both
      // checks below.
      p.page().wait_for("document.querySelectorAll('.transfer-change').length < 4", came_true, 30s);
      settle_page(p);
      EXPECT_EQ(changes(), 3u) << where;
      EXPECT_EQ(p.page().evaluate("document.querySelectorAll('.transfer-change').length"), Json(3)) << where;
    }
  }
}

// A real double click on "+ Add" under "Add new income" with the screen scrolled down: the panel the
// first press opens takes nothing from the second, which might land on one of its choices; the
// keyboard is in its Label, as after a click, and "Once a month" stays chosen.
TEST_F(Window, ADoubleClickOnHarvestsAddNewIncomeOpensItsPanelAsAClickDoes) {
  WindowProgram p(display_, data_.path());
  start_with_accounts(p, {{"Checking", "checking", 5000}});
  for (const Size size : {Size{1366, 768}, Size{900, 600}}) {
    const std::string where = "at " + std::to_string(size.width) + "x" + std::to_string(size.height);
    // The width makes each round's sandbox label distinct, so the find below picks this round's
    // entry and not the last round's.
    const std::string label = "Later " + std::to_string(size.width);
    p.call("create_sandbox", "{body: {label: " + Json(label).dump() + "}}");
    p.reload();
    p.resize(size);
    p.show_screen("Harvest");
    const std::string entry = "[...document.querySelectorAll('.harvest-scenario')].find((e) => e.textContent.includes(" +
                              Json(label).dump() + "))?.querySelector('.harvest-scenario-select')";
    p.page().wait_for(entry + " != null", came_true, 30s);
    // Opens the entry by a script click, leaving the real pointer for the double click alone.
    p.page().evaluate(entry + ".click(), 0");
    p.page().wait_for("document.querySelector('.harvest-name')?.textContent.includes(" + Json(label).dump() + ")",
                      came_true, 30s);
    settle_page(p);
    // Collects the buttons of the section whose h2 or h3 reads exactly "Add new income".
    const std::string plus = "[...document.querySelectorAll('.harvest-section')].find((s) => [...s.querySelectorAll("
                             "'h2, h3')].some((h) => h.textContent === 'Add new income'))?.querySelectorAll('button')";
    const std::string button = "[..." + plus + "].find((b) => b.textContent.trim() === '+ Add')";
    ASSERT_EQ(p.page().evaluate(button + " != null"), Json(true)) << where;
    // The screen scrolled down as far as it goes, up to 355 px.
    p.page().evaluate("(() => { for (let b = " + button + ".parentElement; b; b = b.parentElement) "
                      "if (b.scrollHeight > b.clientHeight && (b === document.scrollingElement || "
                      "/auto|scroll/.test(getComputedStyle(b).overflowY))) b.scrollTop = 355; return 0; })()");
    settle_page(p);
    // The middle is measured after the scroll, so the double click aims at where the button now
    // stands.
    const auto [x, y] = test::middle_of(p, button);
    p.double_click(x, y);
    p.page().wait_for("document.querySelector('.slide-panel') !== null", came_true, 30s);
    settle_page(p);
    // Typed keys must reach the panel's Label field for the check below to hold. The message shows
    // where the keyboard went otherwise.
    type_seen(p, "Pension");
    // The stream's Label, the panel's first field.
    const std::string field = "document.querySelector('.slide-panel input[placeholder^=\"Pension, Social\"]')";
    EXPECT_EQ(p.page().evaluate(field + "?.value"), Json("Pension"))
        << where << ": the keyboard is on " << p.page().evaluate("document.activeElement.outerHTML.slice(0, 120)");
    // Joins the text of every checked radio; only the first need be "Once a month", so a second
    // press that picked another choice makes the join start differently.
    EXPECT_EQ(p.page().evaluate("[...document.querySelectorAll('.slide-panel input[type=radio]:checked, "
                                ".slide-panel [role=radio][aria-checked=true]')].map((r) => (r.closest('label') ?? r)"
                                ".textContent).join(' | ').startsWith('Once a month')"),
              Json(true))
        << where;
    // Closes the panel without saving so the next size's round starts with none open.
    test::close_panel_discarding(p);
  }
}

// Return pressed twice on a new account's "Save account", 250 ms apart: the first saves and closes
// the panel, handing the keyboard back to "+ Add account", which takes nothing from the second. One
// account is stored, and no panel opens again.
TEST_F(Window, ReturnTwiceOnANewAccountsSaveStoresItOnceAndOpensNothing) {
  WindowProgram p(display_, data_.path());
  start_with_accounts(p, {{"Checking", "checking", 1000}});
  for (const Size size : {Size{1366, 768}, Size{900, 600}}) {
    const std::string where = "at " + std::to_string(size.width) + "x" + std::to_string(size.height);
    // Holds the name apart per width so the count below finds only this round's account.
    const std::string name = "Rainy day " + std::to_string(size.width);
    p.reload();
    p.resize(size);
    p.show_screen("Accounts");
    settle_page(p);
    // Focuses "+ Add account" by script and asserts it took the focus, so Return opens the panel
    // as the keyboard would.
    ASSERT_EQ(p.page().evaluate("(() => { const b = [...document.querySelectorAll('button')]"
                                ".find((e) => e.textContent === '+ Add account'); b.focus(); "
                                "return document.activeElement === b; })()"),
              Json(true))
        << where;
    p.press({"Return"});
    wait_shown(p, ".slide-panel");
    type_seen(p, name);
    // Moves the focus by script to "Current balance" after the name went into the first field.
    p.page().evaluate(test::panel_input("Current balance") + ".focus(), 0");
    type_seen(p, "250");
    ASSERT_EQ(p.page().evaluate("(() => { const b = [...document.querySelectorAll('.slide-panel button')]"
                                ".find((e) => e.textContent.trim() === 'Save account'); b.focus(); "
                                "return document.activeElement === b; })()"),
              Json(true))
        << where;
    // The second Return comes 250 ms after the first, once the save may have closed the panel.
    p.press({"Return", "Return"}, 250);
    // Closed, or opened again empty by the second press.
    p.page().wait_for("document.querySelector('.slide-panel') === null || "
                      "document.querySelector('.slide-panel .panel-body input')?.value === ''",
                      came_true, 30s);
    settle_page(p);
    int stored = 0;
    // Counts stored accounts bearing this name; 2 would mean the second Return saved again.
    for (const Json& a : p.call("list_accounts")) stored += a.value("name", "") == name ? 1 : 0;
    EXPECT_EQ(stored, 1) << where;
    // The panel must be gone and the focus back on "+ Add account"; the message shows where the
    // keyboard went instead.
    EXPECT_EQ(p.page().evaluate("document.querySelector('.slide-panel') === null && "
                                "document.activeElement.textContent === '+ Add account'"),
              Json(true))
        << where << ": the keyboard is on " << p.page().evaluate("document.activeElement.outerHTML.slice(0, 120)");
  }
}

}  // namespace
}  // namespace tr
