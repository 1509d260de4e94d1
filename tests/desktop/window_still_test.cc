// What the user presses keeps its place in the program's own window (WebKitGTK, which has no
// scroll anchoring of its own), with real clicks through the X server, as the browser tests' look
// has it (frontend/e2e/still.js): a new bill's panel scrolled to its end slid 44 px down when "Not
// yet" took the unanswered line away, and 200 px when the start month's "›" took this month's
// question away; a second click at the same spot then reached another control.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <string>
#include <vector>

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
using test::run_e2e_script;
using test::seed_real_plan;
using test::settle_page;
using test::Size;
using test::start_with_accounts;
using test::wait_shown;
using test::Window;
using test::WindowProgram;

bool holds(const Json& v) { return v == Json(true); }

const char* const kAnswerNote = "Answer whether this month's payment has come out to save.";

// The open panel's choice reading `title`, as a page expression.
std::string choice(const std::string& title) {
  return "[...document.querySelectorAll('.slide-panel label.choice')].find((c) => c.textContent.trim()"
         ".startsWith(" + Json(title).dump() + "))";
}

// Bills → "+ Add bill", its body scrolled to its end: a new bill starting this month asks whether
// this month's payment has come out.
void new_bill_at_end(WindowProgram& p) {
  p.reload();
  p.show_screen("Bills");
  p.page().evaluate("[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === "
                    "'+ Add bill').click(), 0");
  wait_shown(p, ".slide-panel .pay-schedule-this-month");
  // Scrolled to its end by the wheel, as a user scrolls it.
  const auto [x, y] = middle_of(p, "document.querySelector('.slide-panel .panel-body')");
  const std::string w = p.window();
  p.tool("/usr/bin/xdotool", {"mousemove", "--window", w, std::to_string(x), std::to_string(y)});
  for (int turn = 0; turn < 10; ++turn) {
    p.tool("/usr/bin/xdotool", {"click", "--repeat", "10", "--delay", "20", "5"});
    settle_page(p);
    const Json end = p.page().evaluate("(() => { const b = document.querySelector('.slide-panel .panel-body'); "
                                       "return b.scrollTop + b.clientHeight >= b.scrollHeight - 1; })()");
    if (end == Json(true)) break;
  }
  settle_page(p);
}

TEST_F(Window, ANewBillsPanelKeepsItsPlaceUnderRealClicks) {
  WindowProgram p(display_, data_.path());
  start_with_accounts(p, {{"Checking", "checking", 3000}});
  for (const Size size : {Size{1366, 768}, Size{900, 600}}) {
    const std::string where = "at " + std::to_string(size.width) + "x" + std::to_string(size.height);
    p.resize(size);

    // "Not yet": the line asking for the answer goes; the click aimed at "Seasonal bill" reaches it.
    new_bill_at_end(p);
    const std::string seasonal = "[...document.querySelectorAll('.slide-panel label.toggle')].find((t) => "
                                 "t.textContent.startsWith('Seasonal bill'))";
    const auto [sx, sy] = middle_of(p, seasonal);
    EXPECT_EQ(click_watched(p, choice("Not yet"),
                            "!document.querySelector('.slide-panel').textContent.includes(" +
                                Json(kAnswerNote).dump() + ")"),
              Json::array())
        << "\"Not yet\" " << where;
    p.click(sx, sy);
    p.page().wait_for("(" + seasonal + ").querySelector('input').checked", holds, 30s);

    // The start month's "›": this month's question goes; a second click reaches "›" again.
    new_bill_at_end(p);
    click_on(p, "document.querySelector('.slide-panel .field .month-picker-button')");
    wait_shown(p, ".month-picker-menu");
    const std::string next = "document.querySelector('.month-picker-menu [title=\"Next year\"]')";
    const int year = std::stoi(p.page().evaluate("document.querySelector('.month-picker-year').textContent")
                                   .get<std::string>());
    const auto [nx, ny] = middle_of(p, next);
    EXPECT_EQ(click_watched(p, next, "document.querySelector('.slide-panel .pay-schedule-this-month') === null"),
              Json::array())
        << "\"›\" " << where;
    p.click(nx, ny);
    p.page().wait_for("document.querySelector('.month-picker-year')?.textContent === '" + std::to_string(year + 2) +
                          "'",
                      holds, 30s);
  }
}

// Accounts → "+ Add account" → a credit card → "Minimum payment" → "Current balance": typing
// the balance was seen to move its field from 179 to 187 px under the pointer resting on it.
TEST_F(Window, ANewCardsCurrentBalanceStaysUnderThePointerAsItIsTyped) {
  WindowProgram p(display_, data_.path());
  start_with_accounts(p, {{"Checking", "checking", 3000}});
  const std::string balance = "document.querySelector('.slide-panel input[aria-label=\"Current balance\"], "
                              ".slide-panel .cc-wizard-tiles ~ .field input')";
  for (const Size size : {Size{1366, 768}, Size{900, 600}}) {
    const std::string where = "at " + std::to_string(size.width) + "x" + std::to_string(size.height);
    p.resize(size);
    p.reload();
    p.show_screen("Accounts");
    p.page().evaluate("[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === "
                      "'+ Add account').click(), 0");
    wait_shown(p, ".slide-panel select");
    // The type's list is the engine's own, outside the page: chosen as a pick from it does.
    p.page().evaluate("(() => { const s = document.querySelector('.slide-panel select'); "
                      "Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(s, "
                      "'credit_card'); s.dispatchEvent(new Event('change', {bubbles: true})); })(), 0");
    wait_shown(p, ".slide-panel .cc-wizard-tiles");
    click_on(p, "[...document.querySelectorAll('.slide-panel [role=radio]')].find((t) => "
                "t.textContent.includes('Minimum payment'))");
    p.page().wait_for("document.querySelector('.slide-panel [role=radio][aria-checked=true]') !== null", holds, 30s);
    settle_page(p);
    click_on(p, balance);
    settle_page(p);
    run_e2e_script(p, "still.js");
    const auto [x, y] = middle_of(p, balance);
    p.page().evaluate("tallyroostStill.watch(), tallyroostStill.markAt(" + std::to_string(x) + ", " +
                      std::to_string(y) + "), 0");
    p.type("1234.56");
    p.page().wait_for("(" + balance + ").value === '1234.56'", holds, 30s);
    settle_page(p);
    p.page().settle("new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))");
    EXPECT_EQ(p.page().evaluate("tallyroostStill.faults()"), Json::array()) << "1234.56 typed " << where;
  }
}


// The scrolls of the Dashboard's screen and of its balance table and where the table stands in
// the window, as [screen, table, top], once none has changed for ten frames in a row (a wheel's
// scroll runs over a few frames).
const char* const kScrollsAtRest =
    "new Promise((done) => { const now = () => { const m = document.querySelector('.main-content'); "
    "const t = document.querySelector('.balance-table-wrap'); return [m.scrollTop, t.scrollTop, "
    "t.getBoundingClientRect().top].map(Math.round); }; let last = '', same = 0; const look = () => { "
    "const at = now(); same = JSON.stringify(at) === last ? same + 1 : 0; last = JSON.stringify(at); "
    "if (same >= 10) done(at); else requestAnimationFrame(look); }; requestAnimationFrame(look); })";

Json scrolls_at_rest(WindowProgram& p) {
  const Json at = p.page().settle(kScrollsAtRest, 30s);
  EXPECT_TRUE(at.contains("value")) << at;
  return at.value("value", Json::array({0, 0, 0}));
}

// The Dashboard with the pointer over "Account balances", a notch of the wheel at a time, the
// pointer nudged between: the first notches scrolled the table to its end, the next the screen;
// a nudge of the pointer then set the screen back by as much as the table had scrolled (in the
// window, 83 px scrolled became 16). Each notch scrolls one box, the table standing still in the
// window while it scrolls inside; a nudge of the pointer moves nothing.
TEST_F(Window, TheWheelsScrollsOfTheDashboardStayAsThePointerMoves) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  seed_real_plan(p);
  p.resize(Size{1366, 768});
  p.reload();
  p.show_screen("Dashboard");
  wait_shown(p, ".balance-table-wrap .balance-row");
  // The screen scrolled as far as shows the table's top below the chart, as the user left it.
  p.page().evaluate("(() => { const m = document.querySelector('.main-content'); m.scrollTop = "
                    "document.querySelector('.balance-table-wrap').getBoundingClientRect().top - 300; })(), 0");
  Json before = scrolls_at_rest(p);
  const auto [x, y] = middle_of(p, "document.querySelector('.balance-table-wrap')");
  const std::string w = p.window();
  p.tool("/usr/bin/xdotool", {"mousemove", "--window", w, std::to_string(x), std::to_string(y)});
  ASSERT_EQ(scrolls_at_rest(p), before) << "the pointer came over the table";
  bool table_scrolled = false;
  bool screen_scrolled = false;
  for (int notch = 0; notch < 12 && !screen_scrolled; ++notch) {
    p.tool("/usr/bin/xdotool", {"click", "5"});
    const Json after = scrolls_at_rest(p);
    const int screen = after[0].get<int>() - before[0].get<int>();
    const int table = after[1].get<int>() - before[1].get<int>();
    EXPECT_TRUE(screen == 0 || table == 0) << "notch " << notch << " scrolled both: " << before << " → " << after;
    EXPECT_EQ(after[2].get<int>(), before[2].get<int>() - screen)
        << "notch " << notch << ": the table does not stand where the screen's scroll puts it: " << before
        << " → " << after;
    table_scrolled = table_scrolled || table > 0;
    screen_scrolled = screen > 0;
    before = after;
    // A nudge of the pointer, as a hand on the mouse makes.
    p.tool("/usr/bin/xdotool", {"mousemove_relative", "--", notch % 2 == 0 ? "5" : "-5", "0"});
    EXPECT_EQ(scrolls_at_rest(p), before) << "the pointer nudged after notch " << notch;
  }
  EXPECT_TRUE(table_scrolled) << "the wheel never scrolled the table";
  EXPECT_TRUE(screen_scrolled) << "the wheel never scrolled the screen";
}

}  // namespace
}  // namespace tr
