// Drop-downs in the program's own window (WebKitGTK), opened with real clicks and keys: each stands
// wholly where it can be seen, as the browser tests' look has it (frontend/e2e/in-view.js): inside
// the window and every box that clips it, below its panel's or dialog's title. A transfer's month
// once opened upward under the panel's title, and the twice-a-month question's calendar above the
// dialog's top edge, their arrows and the focused one's ring cut.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/desktop/program_harness.h"
#include "tests/desktop/window_harness.h"
#include "tests/desktop/window_page.h"

namespace tr {
namespace {

using namespace std::chrono_literals;
using test::click_on;
using test::run_e2e_script;
using test::seed_unchecked_twice_a_month;
using test::settle_page;
using test::Size;
using test::start_with_accounts;
using test::type_seen;
using test::Window;
using test::WindowProgram;

bool holds(const Json& v) { return v == Json(true); }

std::string size_name(const Size& size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// Waits until the element of `selector` is drawn and two frames have passed (a drop-down places
// itself as it opens, and again once its size is known), with nothing moving.
void wait_placed(WindowProgram& p, const std::string& selector) {
  p.page().wait_for("document.querySelector(" + Json(selector).dump() + ") !== null", holds, 30s);
  settle_page(p);
  p.page().settle("new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))");
}

// What the look finds wrong with where the element of `selector` stands (none: wholly in view).
Json faults_of(WindowProgram& p, const std::string& selector) {
  run_e2e_script(p, "in-view.js");
  return p.page().evaluate("tallyroostInView.faults(document.querySelector(" + Json(selector).dump() + "))");
}

// The same for the control with the focus, and what the keyboard walk finds wrong with it (its
// ring, its place in the window, anything drawn over it).
Json focused_faults(WindowProgram& p) {
  run_e2e_script(p, "in-view.js");
  run_e2e_script(p, "focus-walk.js");
  return p.page().evaluate(
      "[...tallyroostInView.faults(document.activeElement), ...tallyroostFocusWalk.look().faults]");
}

// Real key presses, waited for until the page has seen each released and has settled.
void press_settled(WindowProgram& p, const std::vector<std::string>& keys) {
  test::press_seen(p, keys);
  settle_page(p);
}

// The program started with Checking and Savings, nothing asked at start.
void two_accounts(WindowProgram& p) {
  start_with_accounts(p, {{"Checking", "checking", 3000}, {"Savings", "savings", 500}});
}

// The window at `size`, Transfers shown anew and "+ Add transfer" clicked: its panel open and at rest.
void open_new_transfer(WindowProgram& p, Size size) {
  p.resize(size);
  p.reload();
  p.show_screen("Transfers");
  p.page().evaluate("[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === "
                    "'+ Add transfer').click(), 0");
  wait_placed(p, ".slide-panel .month-picker-button");
}

// Transfers → "+ Add transfer" (Once is chosen) → "Month", by a click and by Tab, Enter, Tab: the
// drop-down opened upward at 44.8–263.4 px under the panel's title (0–69 px), counting the room
// below only down to the short form's last row of buttons.
TEST_F(Window, TheMonthOfATransferMadeOnceOpensWhollyInThePanelByAClickAndByKeyboard) {
  WindowProgram p(display_, data_.path());
  ASSERT_NO_FATAL_FAILURE(two_accounts(p));
  for (const Size size : {Size{1366, 768}, Size{1280, 800}, Size{900, 600}}) {
    const std::string where = "at " + size_name(size);
    open_new_transfer(p, size);

    click_on(p, "document.querySelector('.slide-panel .month-picker-button')");
    wait_placed(p, ".month-picker-menu");
    EXPECT_EQ(faults_of(p, ".month-picker-menu"), Json::array()) << "clicked " << where;
    EXPECT_EQ(p.page().evaluate("document.querySelector('.month-picker-menu').getBoundingClientRect().top >= "
                                "document.querySelector('.slide-panel .month-picker-button').getBoundingClientRect()"
                                ".bottom"),
              Json(true))
        << "the drop-down does not open below the field " << where;
    press_settled(p, {"Escape"});
    ASSERT_EQ(p.page().evaluate("document.querySelector('.month-picker-menu') === null && "
                                "document.activeElement.matches('.month-picker-button')"),
              Json(true))
        << "Escape " << where;

    // Tab to it, Enter, Tab: the first arrow the drop-down offers has the focus.
    press_settled(p, {"shift+Tab", "Tab", "Return"});
    wait_placed(p, ".month-picker-menu");
    press_settled(p, {"Tab"});
    EXPECT_EQ(faults_of(p, ".month-picker-menu"), Json::array()) << "by keyboard " << where;
    EXPECT_EQ(p.page().evaluate("document.activeElement.matches('.month-picker-menu button')"), Json(true)) << where;
    EXPECT_EQ(focused_faults(p), Json::array()) << "by keyboard, the focused control " << where;
    press_settled(p, {"Escape", "Escape"});
  }
}

// Chooses the account `name` in the open panel's select of the field labelled `label`, as a pick
// from the list does (the list itself is the engine's own, outside the page).
void choose_account(WindowProgram& p, const std::string& label, const std::string& name) {
  const Json chosen = p.page().evaluate(
      "(() => { const s = [...document.querySelectorAll('.slide-panel .field')].find((f) => "
      "f.querySelector('.field-label')?.textContent === " + Json(label).dump() + ")?.querySelector('select'); "
      "const o = s && [...s.options].find((o) => o.textContent === " + Json(name).dump() + "); if (!o) return false; "
      "Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(s, o.value); "
      "s.dispatchEvent(new Event('change', {bubbles: true})); return true; })()");
  ASSERT_EQ(chosen, Json(true)) << label << " " << name;
}

// Transfers → "+ Add transfer" (Once), From and To chosen, "500" typed in Amount: the preview's tip
// grew the row stuck to the panel's bottom to 397–538 px, and the month's drop-down, opened by Tab
// and Return as the tip came in (and by a click after), stood at 235–454 px, drawn under the row:
// its last row and "Clear" hidden, Tab gave the hidden "Clear" the focus.
TEST_F(Window, ATransfersMonthOpensClearOfTheRowStuckToThePanelsBottomAsThePreviewGrowsIt) {
  WindowProgram p(display_, data_.path());
  ASSERT_NO_FATAL_FAILURE(two_accounts(p));
  const std::string menu = ".month-picker-menu";
  for (const Size size : {Size{900, 600}, Size{1366, 768}}) {
    const std::string where = "at " + size_name(size);
    open_new_transfer(p, size);
    choose_account(p, "From", "Checking");
    choose_account(p, "To", "Savings");

    // Typed, then on to the month at once: it opens before the preview comes in, which grows the row.
    click_on(p, "[...document.querySelectorAll('.slide-panel .field')].find((f) => "
                "f.querySelector('.field-label')?.textContent === 'Amount').querySelector('input')");
    type_seen(p, "500");
    press_settled(p, {"Tab", "Return"});
    p.page().wait_for("document.querySelector('.slide-panel .transfer-note') !== null", holds, 30s);
    wait_placed(p, menu);
    EXPECT_EQ(faults_of(p, menu), Json::array()) << "by keyboard, the preview coming in " << where;

    // Through it to its last controls by Tab: each shown whole, ring and all.
    for (const std::string last : {"Clear", "This month"}) {
      for (int press = 0; press < 16 && p.page().evaluate("document.activeElement.textContent.trim()") != Json(last);
           ++press) {
        press_settled(p, {"Tab"});
      }
      ASSERT_EQ(p.page().evaluate("document.activeElement.textContent.trim()"), Json(last)) << where;
      EXPECT_EQ(focused_faults(p), Json::array()) << last << " by keyboard " << where;
    }
    press_settled(p, {"Escape"});
    ASSERT_EQ(p.page().evaluate("document.querySelector('.month-picker-menu') === null"), Json(true)) << where;

    // Opened again by a click, the preview in.
    click_on(p, "document.querySelector('.slide-panel .month-picker-button')");
    wait_placed(p, menu);
    EXPECT_EQ(faults_of(p, menu), Json::array()) << "clicked " << where;
    press_settled(p, {"Escape"});
  }
}

// Transfers → "+ Add transfer" → "Every month" at 1366x768: the room kept for the preview's lines
// made the row stuck to the panel's bottom 160 px tall (608–768), 100 px of it empty, over the
// "Name" field, whose label alone showed; typed 300, the preview's sentence stood under it as if
// it were its value.
TEST_F(Window, AMonthlyTransfersStuckRowHoldsNoEmptyRoomOverAField) {
  WindowProgram p(display_, data_.path());
  ASSERT_NO_FATAL_FAILURE(two_accounts(p));
  const auto look = [&p](const std::string& when) {
    settle_page(p);
    run_e2e_script(p, "stuck-bar.js");
    // A line's own margins aside.
    EXPECT_EQ(p.page().evaluate("tallyroostStuckBar.emptyRoom() <= 16"), Json(true))
        << when << ": " << p.page().evaluate("tallyroostStuckBar.emptyRoom()") << " px empty";
    EXPECT_EQ(p.page().evaluate("tallyroostStuckBar.fieldsUnder()"), Json::array()) << when;
  };
  for (const Size size : {Size{1366, 768}, Size{900, 600}}) {
    const std::string where = "at " + size_name(size);
    open_new_transfer(p, size);
    click_on(p, "[...document.querySelectorAll('.slide-panel button')].find((b) => b.textContent.trim() === "
                "'Every month')");
    p.page().wait_for("document.querySelector('.slide-panel .month-picker-button') === null || "
                      "[...document.querySelectorAll('.slide-panel .field-label')].some((l) => "
                      "l.textContent === 'Starting')",
                      holds, 30s);
    look("Every month " + where);
    choose_account(p, "From", "Checking");
    choose_account(p, "To", "Savings");
    click_on(p, "document.querySelector('.slide-panel input[aria-label=\"Amount to move\"]')");
    type_seen(p, "300");
    p.page().wait_for("document.querySelector('.slide-panel .transfer-note') !== null", holds, 30s);
    look("300 typed " + where);
    // The Name field's label just above the bar, its box under it: the bar's drawn edge and solid
    // background tell what it shows from that field's value.
    p.page().evaluate("tallyroostStuckBar.peekAbove('Name'), 0");
    settle_page(p);
    const Json edge = p.page().evaluate("tallyroostStuckBar.edge()");
    EXPECT_NE(edge.value("covered", Json::array()), Json::array()) << "the bar covers no field " << where;
    EXPECT_EQ(edge.value("drawn", false), true) << "the bar draws no top edge " << where << ": " << edge;
    EXPECT_EQ(edge.value("solid", false), true) << "the form shows through the bar " << where << ": " << edge;
  }
}

// The twice-a-month question at 1365x767 → "Every 2 weeks" → "Calendar": the calendar opened at
// 95–376 px, above the dialog's top edge at 109 px, its arrows and the focused day's ring cut. For
// a stream with a name of 60 characters, whose question fills more of the dialog, it opened upward
// over the dialog's title; later at 382–663 px over "Not now — ask me again next time" and "Save"
// (515–614 px) at 1366x768, and at 298–579 over 431–530 at 900x600, the dialog scrolled so that its
// title left its sight.
TEST_F(Window, TheTwiceAMonthQuestionsCalendarOpensWhollyInsideTheDialogByAClickAndByKeyboard) {
  WindowProgram p(display_, data_.path());
  const long long checking = start_with_accounts(p, {{"Checking", "checking", 3000}})[0];

  for (const std::string name : {"Tips", "Side Gig Paid Twice A Month By The Weekend Market Stall Side"}) {
    const long long stream = seed_unchecked_twice_a_month(p, data_.path(), name, checking);
    for (const Size size : {Size{1365, 767}, Size{1366, 768}, Size{900, 600}}) {
      const std::string where = "for \"" + name + "\" at " + size_name(size);
      p.resize(size);
      p.reload();
      wait_placed(p, ".update-dialog input[type=radio][value=every_2_weeks]");
      p.page().evaluate("document.querySelector('.update-dialog input[type=radio][value=every_2_weeks]').click(), 0");
      wait_placed(p, ".update-dialog .date-field-button");

      click_on(p, "document.querySelector('.update-dialog .date-field-button')");
      wait_placed(p, ".date-picker-menu");
      EXPECT_EQ(faults_of(p, ".date-picker-menu"), Json::array()) << "clicked " << where;
      for (const std::string arrow : {"Previous month", "Next month"}) {
        EXPECT_EQ(faults_of(p, ".date-picker-menu [aria-label='" + arrow + "']"), Json::array())
            << arrow << " " << where;
      }
      press_settled(p, {"Escape"});
      ASSERT_EQ(p.page().evaluate("document.querySelector('.date-picker-menu') === null"), Json(true)) << where;

      // From the date field, Tab to the calendar's button and Enter: the day has the focus.
      p.page().evaluate("document.querySelector('.update-dialog .date-field-input').focus(), 0");
      press_settled(p, {"Tab", "Return"});
      wait_placed(p, ".date-picker-menu");
      EXPECT_EQ(faults_of(p, ".date-picker-menu"), Json::array()) << "by keyboard " << where;
      EXPECT_EQ(p.page().evaluate("document.activeElement.matches('.date-picker-day')"), Json(true)) << where;
      EXPECT_EQ(focused_faults(p), Json::array()) << "by keyboard, the focused day " << where;
      press_settled(p, {"Escape"});
    }
    p.call("update_income_stream", "{streamId: " + std::to_string(stream) + ", body: {schedule_checked: true}}");
  }
}

// Transfers → "+ Add transfer" → Once, 500, the month three months on, the panel at its top → a
// real double click on "Month" 65 px from its left: the drop-down the first press opens (which may
// move the field) takes nothing from the second. The month stays as it was, the months stay open,
// and the keyboard is where a click leaves it.
TEST_F(Window, ADoubleClickOnAOnceTransfersMonthOpensItsMonthsAndChoosesNone) {
  WindowProgram p(display_, data_.path());
  ASSERT_NO_FATAL_FAILURE(two_accounts(p));
  const std::string button = "document.querySelector('.slide-panel .month-picker-button')";
  const std::string shown = button + ".querySelector('.month-picker-value')?.textContent ?? null";
  const std::string to_top =
      "(() => { const box = document.querySelector('.slide-panel'); for (const e of [box, "
      "...box.querySelectorAll('*')]) if (e.scrollTop > 0) e.scrollTop = 0; return 0; })()";
  for (const Size size : {Size{1366, 768}, Size{900, 600}}) {
    const std::string where = "at " + size_name(size);
    open_new_transfer(p, size);
    p.page().evaluate(test::panel_input("Amount") + ".focus(), 0");
    type_seen(p, "500");
    // The month three months on, chosen in the drop-down as a click does.
    p.page().evaluate(button + ".click(), 0");
    wait_placed(p, ".month-picker-menu");
    const Json wanted = p.page().evaluate(
        "(() => { const d = new Date(); d.setDate(1); d.setMonth(d.getMonth() + 3); "
        "return [d.getFullYear(), d.getMonth()]; })()");
    if (wanted[0].get<int>() > p.page().evaluate("new Date().getFullYear()").get<int>()) {
      p.page().evaluate("document.querySelector('.month-picker-menu [title=\"Next year\"]').click(), 0");
      settle_page(p);
    }
    p.page().evaluate("document.querySelectorAll('.month-picker-menu .month-picker-month')[" +
                      std::to_string(wanted[1].get<int>()) + "].click(), 0");
    p.page().wait_for("document.querySelector('.month-picker-menu') === null", holds, 30s);
    settle_page(p);
    const Json month = p.page().evaluate(shown);
    ASSERT_TRUE(month.is_string()) << where << ": no month chosen";

    // A click first, to know where it leaves the keyboard; then a double click. Each is answered
    // once the months are open or the field shows another month.
    const std::string answered =
        "document.querySelector('.month-picker-menu') !== null || (" + shown + ") !== " + month.dump();
    const auto press = [&](bool twice) {
      p.page().evaluate(to_top);
      settle_page(p);
      const Json at = p.page().evaluate("(() => { const r = " + button +
                                        ".getBoundingClientRect(); return [Math.round(r.left + 65), "
                                        "Math.round(r.top + r.height / 2)]; })()");
      if (twice) p.double_click(at[0].get<int>(), at[1].get<int>());
      else p.click(at[0].get<int>(), at[1].get<int>());
      p.page().wait_for(answered, holds, 30s);
      wait_placed(p, "body");
      const Json seen = {p.page().evaluate(shown), p.page().evaluate("document.querySelector('.month-picker-menu') !== null"),
                         p.page().evaluate("document.activeElement?.outerHTML.slice(0, 80) ?? null")};
      if (seen[1] == Json(true)) {
        press_settled(p, {"Escape"});
        p.page().wait_for("document.querySelector('.month-picker-menu') === null", holds, 30s);
      }
      return seen;
    };
    const Json clicked = press(false);
    ASSERT_EQ(clicked[1], Json(true)) << where << ": a click opened no months";
    EXPECT_EQ(press(true), clicked) << where << ": [the month, the months open, the keyboard] after a double click, "
                                       "and after a click";
    test::close_panel_discarding(p);
  }
}

}  // namespace
}  // namespace tr
