// Date fields in the program's own window (WebKitGTK), typed and picked with real key presses.
// The engine's own date input took no run of digits across month, day and year, showed today's
// date in grey when empty, and drew no focus ring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/desktop/program_harness.h"
#include "tests/desktop/window_harness.h"
#include "tests/desktop/window_page.h"

namespace tr {
namespace {

using namespace std::chrono_literals;
using test::kFocusedRing;
using test::kUnblocked;
using test::press_seen;
using test::start_with_accounts;
using test::type_seen;
using test::Window;
using test::WindowProgram;

bool is_true(const Json& v) { return v == Json(true); }

// A plan with one account and no question at start to cover the screen.
void seed_account(WindowProgram& p) {
  start_with_accounts(p, {{"Checking", "checking", 3000}});
  p.reload();
}

// Clicks the button whose text is `text` and waits for the side panel it opens to hold the focus.
void open_panel(WindowProgram& p, const std::string& text) {
  p.page().evaluate("[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === " +
                    Json(text).dump() + ").click(), 0");
  p.page().wait_for("document.activeElement?.closest('.slide-panel') != null", is_true);
}

// The input of the field labelled `label` in the open panel, as a page expression.
std::string field_input(const std::string& label) {
  return "[...document.querySelectorAll('.slide-panel .field')].find((f) => f.querySelector('.field-label')"
         "?.firstChild?.textContent === " +
         Json(label).dump() + ")?.querySelector('input')";
}

// Income → "+ Add stream" → "Every 2 weeks" → "Next payday", typed with real keys as a person
// types a date, or picked from the calendar by keyboard; "Save stream" stores the date.
TEST_F(Window, TakesANextPaydayTypedAsDigitsWithSlashesOrPickedByKeyboard) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  seed_account(p);

  struct Case {
    std::string how;
    std::string typed;
    // Pressed after the typing.
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"digits alone", "12252026", {}},
      {"with slashes", "12/25/2026", {}},
      // The calendar opens on the typed day; Right moves to the next one, Return picks it.
      {"picked from the calendar", "12/24/2026", {"Tab", "Return", "Right", "Return"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string label = "pay " + std::to_string(++n);
    p.reload();
    p.show_screen("Income");
    open_panel(p, "+ Add stream");
    type_seen(p, label);
    p.page().evaluate(field_input("Amount of one paycheck") + ".focus(), 0");
    type_seen(p, "1000");
    p.page().evaluate("[...document.querySelectorAll('.slide-panel input[type=radio]')].find((r) => "
                      "r.closest('label').textContent.startsWith('Every 2 weeks')).click(), 0");
    p.page().wait_for("document.querySelector('.pay-schedule-date input') !== null", is_true);
    p.page().evaluate(field_input("Next payday") + ".focus(), 0");
    type_seen(p, c.typed);
    if (!c.keys.empty()) press_seen(p, c.keys);
    p.page().evaluate("[...document.querySelectorAll('.slide-panel button')].find((b) => b.textContent === "
                      "'Save stream').click(), 0");
    // Saved (the panel closes) or refused.
    p.page().wait_for("document.querySelector('.slide-panel') === null || "
                      "document.querySelector('.form-missing-shown, .field-missing') !== null",
                      is_true);
    const Json streams = p.call("list_income_streams");
    Json anchor = "no stream saved";
    for (const Json& s : streams) {
      if (s.value("label", "") == label) anchor = s["pay_anchor_date"];
    }
    EXPECT_EQ(anchor, Json("2026-12-25"))
        << c.how << ": the form held "
        << p.page().evaluate("[...document.querySelectorAll('.slide-panel input:not([type=radio])')].map((i) => "
                             "i.value)");
  }
}

// Events → "+ Add milestone": the empty Date field shows its placeholder and no date; Tab brings
// the focus to it with the page's ring; the calendar opens from its button by keyboard, and Escape
// closes the calendar alone and gives the focus back to the button.
TEST_F(Window, AnEmptyDateFieldShowsNoDateAndTheFocusedOneThePagesRing) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  seed_account(p);
  p.show_screen("Events");
  open_panel(p, "+ Add milestone");

  EXPECT_EQ(p.page().evaluate("(() => { const i = " + field_input("Date") +
                              "; return {value: i.value, placeholder: i.placeholder, "
                              "shown: i.matches(':placeholder-shown')}; })()"),
            Json({{"value", ""}, {"placeholder", "mm/dd/yyyy"}, {"shown", true}}));

  // The panel starts in Label; the next stop is Date.
  p.page().wait_for("document.activeElement === " + field_input("Label"), is_true);
  press_seen(p, {"Tab"});
  p.page().wait_for("document.activeElement === " + field_input("Date"), is_true);
  EXPECT_EQ(p.page().evaluate(kFocusedRing), Json({{"label", "Date"},
                                                   {"focusVisible", true},
                                                   {"outline", "2px solid"},
                                                   {"accent", true},
                                                   {"setOff", true}}));

  press_seen(p, {"Tab", "Return"});
  p.page().wait_for("document.activeElement?.closest('.date-picker-menu') != null", is_true);
  press_seen(p, {"Escape"});
  EXPECT_EQ(p.page().wait_for("document.querySelector('.date-picker-menu') === null && "
                              "(document.activeElement.getAttribute('aria-label') ?? "
                              "document.activeElement.outerHTML.slice(0, 60))",
                              [](const Json& v) { return v.is_string(); }),
            Json("Calendar"));
  EXPECT_EQ(p.page().evaluate("document.querySelector('.slide-panel') !== null"), Json(true))
      << "Escape closed the panel as well";
}

}  // namespace
}  // namespace tr
