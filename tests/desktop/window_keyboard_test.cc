// The keyboard in the program's own window (WebKitGTK), with real key presses through the X server:
// Tab and Shift+Tab come round every screen, panel and dialog and stay inside an open box, every
// stop shows the page's ring and lies in the window. WebKitGTK differs from Chromium here: it
// reports Shift+Tab as the key "Unidentified", sets no :focus-visible after an arrow key nor on a
// date field, and lets Tab leave the page for nowhere. The walks record each stop inside the page
// (frontend/e2e/focus-walk.js) and read the record once after many presses.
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
using test::kInvoke;
using test::kUnblocked;
using test::run_e2e_script;
using test::seed_real_plan;
using test::SeedAccount;
using test::settle_page;
using test::Size;
using test::start_with_accounts;
using test::wait_shown;
using test::Window;
using test::WindowProgram;

using Faults = std::vector<std::string>;

std::string text_of(const Size& size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// What a walk found: faults of the keyboard itself (a stop without the ring, outside the open box,
// on the page's body or nowhere, or out of order), and stops out of view (outside the window, or
// covered by something drawn over them).
struct WalkFaults {
  Faults keyboard;
  Faults view;

  void add(const WalkFaults& other) {
    keyboard.insert(keyboard.end(), other.keyboard.begin(), other.keyboard.end());
    view.insert(view.end(), other.view.begin(), other.view.end());
  }
};

bool out_of_view(const std::string& fault) {
  return (fault.find(" outside the ") != std::string::npos && fault.ends_with(" window")) ||
         fault.find(" is covered by ") != std::string::npos;
}

// Presses `key` `presses` times in one go and answers the record of the stops (one a press).
Json press_and_record(WindowProgram& p, const std::string& key, size_t presses, const std::string& within) {
  p.page().evaluate("tallyroostFocusWalk.start(" + Json(within).dump() + ")");
  p.press(std::vector<std::string>(presses, key), 20);
  const Json record = p.page().settle("tallyroostFocusWalk.log(" + std::to_string(presses) + ")", 30s);
  return record.value("value", Json::array());
}

// From the first control of `within` (a selector: the page's body, or an open box), Tab as many
// times as it has stops and then Shift+Tab as many: each press must reach the next stop in order
// (the browser's order, a radio group once) and come round to the first, every stop showing the
// ring, inside `within` and in view.
WalkFaults walk_round(WindowProgram& p, const std::string& within, const std::string& where) {
  WalkFaults faults;
  const Json expected = p.page().evaluate("tallyroostFocusWalk.expected(" + Json(within).dump() + ")");
  const std::vector<std::string> ids = expected.value("ids", std::vector<std::string>{});
  const std::vector<std::string> names = expected.value("names", std::vector<std::string>{});
  if (ids.empty()) {
    faults.keyboard.push_back(where + ": no control in " + within);
    return faults;
  }
  const auto name_of = [&](const std::string& id) {
    return names[std::find(ids.begin(), ids.end(), id) - ids.begin()];
  };
  std::vector<std::string> forward(ids.begin() + 1, ids.end());
  forward.push_back(ids[0]);
  const std::vector<std::string> backward(ids.rbegin(), ids.rend());
  for (const auto& [key, order] : {std::pair{std::string("Tab"), forward}, std::pair{std::string("shift+Tab"), backward}}) {
    if (p.page().evaluate("tallyroostFocusWalk.focusFirst(" + Json(within).dump() + ")") != Json(ids[0])) {
      faults.keyboard.push_back(where + ": " + names[0] + " does not take the focus");
      return faults;
    }
    const Json record = press_and_record(p, key, ids.size(), within);
    std::string from = names[0];
    for (size_t i = 0; i < order.size(); ++i) {
      if (i >= record.size() || record[i].is_null()) {
        faults.keyboard.push_back(where + ": " + key + " from " + from + " was not recorded");
        break;
      }
      const Json& stop = record[i];
      for (const std::string& fault : stop.value("faults", std::vector<std::string>{})) {
        (out_of_view(fault) ? faults.view : faults.keyboard).push_back(where + ", " + key + ": " + fault);
      }
      if (stop["id"] != Json(order[i])) {
        const std::string reached = stop.value("name", std::string("no control"));
        faults.keyboard.push_back(where + ": " + key + " from " + from + " went to " + reached + ", not to " +
                                  name_of(order[i]));
        break;
      }
      from = stop.value("name", from);
    }
  }
  return faults;
}

// One line a fault, for a message that shows them all.
std::string lines(const Faults& faults) {
  std::string text;
  for (const std::string& fault : faults) text += fault + "\n";
  return text;
}

// Fails with every fault a walk found, those of the keyboard apart from those of the view.
void expect_none(const WalkFaults& found) {
  EXPECT_EQ(lines(found.keyboard), "");
  EXPECT_EQ(lines(found.view), "") << "stops the keyboard reached out of view";
}

// Seeds `accounts` (name, type, balance) with the question about update checks answered, and
// loads the page again with the recorder.
void seed_accounts(WindowProgram& p, const std::vector<SeedAccount>& accounts) {
  start_with_accounts(p, accounts);
  p.reload();
  run_e2e_script(p, "focus-walk.js");
}

// The faults of the keyboard itself in a record (not those of the view).
std::string keyboard_faults(const Json& record) {
  std::string text;
  for (const Json& stop : record) {
    for (const std::string& fault : stop.value("faults", std::vector<std::string>{})) {
      if (!out_of_view(fault)) text += fault + "\n";
    }
  }
  return text;
}

// Presses Tab until the focus is on a control that `is` (a script test of `el`), at most `limit`
// times; answers whether it got there.
bool tab_to(WindowProgram& p, const std::string& is, int limit = 12) {
  const std::string there = "(() => { const el = document.activeElement; return !!(" + is + "); })()";
  for (int press = 0; press < limit; ++press) {
    if (p.page().evaluate(there) == Json(true)) return true;
    p.press({"Tab"});
  }
  return p.page().evaluate(there) == Json(true);
}

// The real plan with a bill paid every two weeks beside it, loaded afresh with the recorder.
void real_plan(WindowProgram& p) {
  const Json ids = seed_real_plan(p);
  const Json bill = p.page().settle(
      "(() => { const now = new Date(); const date = (months, day) => { const d = new Date(now.getFullYear(), "
      "now.getMonth() + months, day); return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-"
      "${String(day).padStart(2, '0')}`; }; return " + kInvoke + "('create_bill', {body: {label: 'Dog walker', "
      "default_amount: 60, frequency: 'every_2_weeks', pay_anchor_date: date(1, 9), start_month: date(0, 1), "
      "pay_from_account_id: " + std::to_string(ids.value("checking", 0)) + "}}); })()");
  ASSERT_TRUE(bill.contains("value")) << bill;
  p.reload();
  run_e2e_script(p, "focus-walk.js");
}

// The window reports Shift+Tab as the key "Unidentified": a box that heeded the key "Tab" only let
// it out, so that from the name field of a new account Shift+Tab twice reached "Close Savings…"
// behind the panel. Both keys stay inside an open side panel and an open dialog.
TEST_F(Window, ShiftTabAndTabStayInsideAnOpenSidePanelAndDialog) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  seed_accounts(p, {{"Checking", "checking", 1200}, {"Savings", "savings", 800}});
  p.show_screen("Accounts");
  settle_page(p);
  // As a user opens it: Return on "+ Add account" puts the focus in the name field.
  ASSERT_EQ(p.page().evaluate("(() => { const b = [...document.querySelectorAll('button')]"
                              ".find((e) => e.textContent === '+ Add account'); b.focus(); "
                              "return document.activeElement === b; })()"),
            Json(true));
  p.press({"Return"});
  wait_shown(p, ".slide-panel");
  ASSERT_EQ(p.page().evaluate("document.activeElement.matches('.slide-panel .panel-body input')"), Json(true));
  const Json record = press_and_record(p, "shift+Tab", 2, ".slide-panel");
  EXPECT_EQ(keyboard_faults(record), "") << "Shift+Tab twice from the name field";
  WalkFaults found = walk_round(p, ".slide-panel", "the form of a new account");
  p.press({"Escape"});
  settle_page(p);
  click_button(p, "Close Savings");
  wait_shown(p, ".confirm-dialog");
  found.add(walk_round(p, ".confirm-dialog", "the dialog of closing Savings"));
  EXPECT_EQ(lines(found.keyboard), "");
}

// Tab from the last control of a screen left the focus on the page's body with the page no longer
// holding the keyboard; it comes round to the first control, and Shift+Tab from the first to the
// last, with the keyboard kept and every stop a control in sight: on the welcome screen of an
// empty plan, on Accounts with three accounts and on Prune while "Apply strategy" is disabled.
TEST_F(Window, TabPastTheLastControlComesRoundAndShiftTabPastTheFirstGoesToTheLast) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  run_e2e_script(p, "focus-walk.js");
  p.page().wait_for("document.querySelector('.welcome-card') !== null", [](const Json& v) { return v == Json(true); });
  settle_page(p);
  WalkFaults found = walk_round(p, "body", "the welcome screen");

  seed_accounts(p, {{"Checking", "checking", 2400}, {"Savings", "savings", 800}, {"Rainy day", "savings", 300}});
  p.show_screen("Accounts");
  settle_page(p);
  found.add(walk_round(p, "body", "Accounts"));

  p.call("create_account", "{body: {name: 'Store card', type: 'credit_card', current_balance: 900, "
                           "interest_rate: 0.22, cc_payment_type: 'minimum'}}");
  p.reload();
  run_e2e_script(p, "focus-walk.js");
  p.show_screen("Prune");
  settle_page(p);
  ASSERT_EQ(p.page().evaluate("[...document.querySelectorAll('button')].find((b) => "
                              "b.textContent.trim() === 'Apply strategy')?.disabled"),
            Json(true));
  found.add(walk_round(p, "body", "Prune"));
  EXPECT_EQ(lines(found.keyboard), "");
}

// WebKit sets no :focus-visible after an arrow key in a radio group nor on a date field: the
// control the keyboard put the focus on looked like any other. It shows the page's ring.
TEST_F(Window, TheRingShowsOnAChoiceMovedByTheArrowKeysAndOnADateField) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  seed_accounts(p, {{"Checking", "checking", 2400}, {"Savings", "savings", 800}});
  const Json accounts = p.call("list_accounts");
  p.page().settle(kInvoke + "('create_transfer', {body: {label: 'Top-up', from_account_id: " +
                  std::to_string(accounts[0].value("id", 0)) + ", to_account_id: " +
                  std::to_string(accounts[1].value("id", 0)) +
                  ", frequency: 'monthly', amount_mode: 'fixed', amount: 150, start_month: "
                  "(() => { const d = new Date(); return `${d.getFullYear()}-${String(d.getMonth() + 1)"
                  ".padStart(2, '0')}-01`; })()}})");
  p.reload();
  run_e2e_script(p, "focus-walk.js");

  struct Case {
    std::string what, screen, opener;
    std::string control;  // what the focus is on when the ring is looked at (a script test of `el`)
    bool arrow;           // looked at again after Down, on the next choice
  };
  const Case cases[] = {
      {"the pay schedule of a new income", "Income", "+ Add stream", "el.type === 'radio'", true},
      {"the choice of a transfer's month editor", "Cash Flow", "Edit Top-up", "el.type === 'radio'", true},
      {"the date of a new milestone", "Events", "+ Add milestone",
       "el.closest('.field')?.querySelector('.field-label')?.textContent.startsWith('Date') && el.tagName === 'INPUT'",
       false},
  };
  for (const Case& c : cases) {
    p.show_screen(c.screen);
    settle_page(p);
    click_button(p, c.opener);
    wait_shown(p, ".slide-panel");
    ASSERT_TRUE(tab_to(p, c.control)) << c.what << ": Tab never reached it";
    EXPECT_EQ(p.page().evaluate("tallyroostFocusWalk.look().faults"), Json::array()) << c.what;
    if (c.arrow) {
      p.page().evaluate("window.__before_arrow = document.activeElement, 0");
      test::press_seen(p, {"Down"});
      EXPECT_EQ(p.page().evaluate("document.activeElement !== window.__before_arrow && "
                                  "document.activeElement.type === 'radio'"),
                Json(true))
          << c.what << ": Down moved to no other choice";
      EXPECT_EQ(p.page().evaluate("tallyroostFocusWalk.look().faults"), Json::array()) << c.what << ", after Down";
    }
    p.press({"Escape"});
    settle_page(p);
    if (p.page().evaluate("document.querySelector('[aria-modal=\"true\"]') !== null") == Json(true)) {
      click_button(p, "Discard");
    }
  }
}

// The walks of a real user's plan: every screen, and each kind of panel, dialog, drop-down and menu, at
// the window's usual size and at its smallest. A stop out of view (a control reached by Tab that
// the window scrolls in only until it touches its edge, its ring cut) is listed apart from the
// faults of the keyboard itself.
const std::vector<std::string> kScreens = {"Dashboard", "Cash Flow", "Accounts", "Income", "Bills",
                                           "Transfers", "Events",    "Prune",    "Harvest", "Settings"};

void walk_every_screen(WindowProgram& p, const Size& size) {
  real_plan(p);
  p.resize(size);
  WalkFaults found;
  for (const std::string& screen : kScreens) {
    p.show_screen(screen);
    settle_page(p);
    found.add(walk_round(p, "body", screen + " at " + text_of(size)));
  }
  expect_none(found);
}

TEST_F(Window, TabAndShiftTabComeRoundEveryScreenOfARealPlanWithTheRingOnEveryStopAt1280By800) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  walk_every_screen(p, {1280, 800});
}

TEST_F(Window, TabAndShiftTabComeRoundEveryScreenOfARealPlanWithTheRingOnEveryStopAt900By600) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  walk_every_screen(p, {900, 600});
}

// One step of opening or closing a box: a press of the button named so (inside `scope`), a click
// on the element of a selector (scrolled into view first, as a user sees what they click), or
// real keys.
struct Step {
  enum Kind { kButton, kElement, kKeys } kind;
  std::string text;
  std::string scope = "body";
};

Step button(const std::string& name, const std::string& scope = "body") { return {Step::kButton, name, scope}; }
Step element(const std::string& selector) { return {Step::kElement, selector}; }
Step keys(const std::string& keys) { return {Step::kKeys, keys}; }

void take(WindowProgram& p, const Step& step) {
  switch (step.kind) {
    case Step::kButton:
      click_button(p, step.text, step.scope);
      break;
    case Step::kElement:
      ASSERT_EQ(p.page().evaluate("(() => { const e = document.querySelector(" + Json(step.text).dump() +
                                  "); e?.scrollIntoView({block: 'center'}); e?.click(); return e !== null; })()"),
                Json(true))
          << step.text;
      settle_page(p);
      break;
    case Step::kKeys: {
      std::vector<std::string> presses;
      for (size_t at = 0; at < step.text.size();) {
        const size_t end = std::min(step.text.find(' ', at), step.text.size());
        presses.push_back(step.text.substr(at, end - at));
        at = end + 1;
      }
      p.press(presses);
      settle_page(p);
      break;
    }
  }
}

// A kind of panel, dialog or drop-down, opened on a screen; the walk keeps inside `within`.
struct Box {
  std::string what;
  std::string screen;
  std::vector<Step> open;
  std::string within;
  std::vector<Step> close = {keys("Escape")};
};

const std::vector<Box> kBoxes = {
    {"the form of a new account (side panel)", "Accounts", {button("+ Add account")}, ".slide-panel"},
    {"the form of a new transfer (side panel)", "Transfers", {button("+ Add transfer")}, ".slide-panel"},
    {"a bill's month editor", "Cash Flow", {button("Edit Heating")}, ".slide-panel"},
    {"a paycheck's month editor", "Cash Flow", {button("Edit Salary")}, ".slide-panel"},
    {"the question before a milestone is deleted", "Events", {button("Delete Our Youngest")}, ".confirm-dialog"},
    {"the delete preview", "Events", {button("Delete Inheritance")}, ".delete-confirm"},
    {"the quick balance update of an account", "Dashboard", {button("Everyday Checking")}, ".quick-update-dialog"},
    {"the quick balance update of a card", "Dashboard", {button("Travel Card")}, ".quick-update-dialog"},
    {"the closing dialog of a card", "Accounts", {button("Close Store Card")}, ".end-close-dialog"},
    {"the end dialog of an income", "Income", {button("End Salary")}, ".end-close-dialog"},
    {"the question before what was typed is discarded",
     "Accounts",
     {button("+ Add account"), keys("x"), keys("Escape")},
     ".confirm-dialog",
     {button("Discard")}},
};

// The drop-downs: the Dashboard's menus and a month picker's list in a panel. None keeps the
// keyboard: Tab goes through the list under its button, and the list closes once the focus moves
// on past it either way, so it never covers the controls the focus goes to. `family` holds the
// button and the list; `open` shows it on its screen, `close` ends what opening it opened.
struct Menu {
  std::string what;
  std::string screen;
  std::vector<Step> open;
  std::string family;
  std::vector<Step> close = {};
};

const std::vector<Menu> kMenus = {
    {"the Dashboard's menu of table columns", "Dashboard", {button("Choose table columns")}, ".col-picker"},
    {"the Dashboard's menu of accounts", "Dashboard", {button("Choose which accounts to show")}, ".acct-picker"},
    {"the Dashboard's menu of the chart's names",
     "Dashboard",
     {button("Choose which names to show above the chart")},
     ".pill-picker"},
    {"the month picker's drop-down in a panel",
     "Income",
     {button("+ Add stream"), element(".slide-panel .month-picker-button")},
     ".slide-panel .month-picker",
     {keys("Escape")}},
};

// Walks an open menu with `key` from its button (Tab) or its last control (Shift+Tab) through its
// controls in order and one press further: that press closes the menu and leaves the focus on a
// control beyond it, with the ring, in view and uncovered.
WalkFaults walk_menu(WindowProgram& p, const Menu& menu, const std::string& key, const std::string& where) {
  WalkFaults faults;
  const std::string open = "document.querySelector(" + Json(menu.family + " [class*=\"-menu\"]").dump() + ") !== null";
  p.show_screen(menu.screen);
  settle_page(p);
  for (const Step& step : menu.open) take(p, step);
  if (p.page().evaluate(open) != Json(true)) {
    faults.keyboard.push_back(where + ": the menu does not open");
    return faults;
  }
  const Json expected = p.page().evaluate("tallyroostFocusWalk.expected(" + Json(menu.family).dump() + ")");
  std::vector<std::string> ids = expected.value("ids", std::vector<std::string>{});
  std::vector<std::string> names = expected.value("names", std::vector<std::string>{});
  if (ids.size() < 2) {
    faults.keyboard.push_back(where + ": no control in the menu");
    return faults;
  }
  if (key == "Tab") {
    p.page().evaluate("tallyroostFocusWalk.focusFirst(" + Json(menu.family).dump() + "), 0");
    ids.erase(ids.begin());
    names.erase(names.begin());
  } else {
    p.page().evaluate("document.querySelector('[data-walk-id=\"' + " + Json(ids.back().substr(1)).dump() +
                      " + '\"]').focus(), 0");
    ids.pop_back();
    names.pop_back();
    std::reverse(ids.begin(), ids.end());
    std::reverse(names.begin(), names.end());
  }
  const Json record = press_and_record(p, key, ids.size() + 1, "body");
  for (size_t i = 0; i <= ids.size(); ++i) {
    if (i >= record.size() || record[i].is_null()) {
      faults.keyboard.push_back(where + ": press " + std::to_string(i + 1) + " was not recorded");
      break;
    }
    const Json& stop = record[i];
    for (const std::string& fault : stop.value("faults", std::vector<std::string>{})) {
      (out_of_view(fault) ? faults.view : faults.keyboard).push_back(where + ", " + key + ": " + fault);
    }
    const std::string reached = stop.value("name", std::string("no control"));
    if (i < ids.size() && stop["id"] != Json(ids[i])) {
      faults.keyboard.push_back(where + ": " + key + " went to " + reached + ", not to " + names[i]);
      break;
    }
    if (i == ids.size() && std::find(expected["ids"].begin(), expected["ids"].end(), stop["id"]) !=
                               expected["ids"].end()) {
      faults.keyboard.push_back(where + ": " + key + " past the menu's end stayed in it, on " + reached);
    }
  }
  if (p.page().evaluate(open) != Json(false)) faults.keyboard.push_back(where + ": the menu stayed open");
  for (const Step& step : menu.close) take(p, step);
  return faults;
}

void walk_every_box(WindowProgram& p, const Size& size) {
  real_plan(p);
  p.resize(size);
  WalkFaults found;
  for (const Box& box : kBoxes) {
    SCOPED_TRACE(box.what);
    p.show_screen(box.screen);
    settle_page(p);
    for (const Step& step : box.open) take(p, step);
    // A select holding a long account name once made its panel scroll sideways.
    EXPECT_EQ(p.page().evaluate("[...document.querySelectorAll('.panel-body')].filter((b) => b.scrollWidth > "
                                "b.clientWidth).map((b) => b.scrollWidth + ' > ' + b.clientWidth)"),
              Json::array())
        << box.what << " scrolls sideways";
    found.add(walk_round(p, box.within, box.what + " at " + text_of(size)));
    for (const Step& step : box.close) take(p, step);
    EXPECT_EQ(p.page().evaluate("document.querySelector('[aria-modal=\"true\"], [class*=\"picker-menu\"]') === null"),
              Json(true))
        << box.what << " stayed open";
  }
  for (const Menu& menu : kMenus) {
    for (const std::string key : {"Tab", "shift+Tab"}) {
      found.add(walk_menu(p, menu, key, menu.what + " at " + text_of(size)));
    }
  }
  expect_none(found);
}

TEST_F(Window, TabAndShiftTabComeRoundEveryKindOfPanelAndDialogAndStayInsideAt1280By800) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  walk_every_box(p, {1280, 800});
}

TEST_F(Window, TabAndShiftTabComeRoundEveryKindOfPanelAndDialogAndStayInsideAt900By600) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  walk_every_box(p, {900, 600});
}

}  // namespace
}  // namespace tr
