// The focus ring after a press of the pointer in the program's own window (WebKitGTK), with real
// clicks through the X server. WebKit counts a select as visibly focused after a click, and after a
// click on a button that opens a panel giving the focus to a select, so the page's 2 px ring stayed
// on it where Chromium draws none. After the pointer no control but a text field shows the ring;
// after the keyboard every one does.
#include <gtest/gtest.h>

#include <string>

#include "tests/desktop/program_harness.h"
#include "tests/desktop/window_harness.h"
#include "tests/desktop/window_page.h"

namespace tr {
namespace {

using test::click_on;
using test::kFocusedRing;
using test::settle_page;
using test::start_with_accounts;
using test::Window;
using test::WindowProgram;

// Counts, in the page, the presses of keys it has seen.
void count_presses(WindowProgram& p) {
  p.page().evaluate(
      "window.__test_presses ?? addEventListener('keydown', () => window.__test_presses.keys += 1, true), "
      "window.__test_presses = {keys: 0}, 0");
}

// The button whose text is `text`, as a page expression.
std::string button_reading(const std::string& text) {
  return "[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === " + Json(text).dump() + ")";
}

// The select of the open panel's field whose label starts with `label`, as a page expression.
std::string panel_select(const std::string& label) {
  return "[...document.querySelectorAll('.slide-panel .field')].find((f) => f.querySelector('.field-label')"
         "?.textContent.startsWith(" + Json(label).dump() + "))?.querySelector('select')";
}

// The focused control as the ring look sees it: its field's label, and whether it draws the page's
// ring.
Json focused_ring(WindowProgram& p) {
  const Json seen = p.page().evaluate(kFocusedRing);
  return {{"label", seen["label"]},
          {"ring", seen["outline"] == Json("2px solid") && seen["accent"] == Json(true) &&
                       seen["setOff"] == Json(true)}};
}

Json shows(const std::string& label, bool ring) { return {{"label", label}, {"ring", ring}}; }

// A panel opened by a click gives its first field, a text field, the focus with the ring. A select
// clicked, and an option picked from the list it opens with the keys, which the list takes (the
// page sees none), shows none: Accounts → "+ Add account" → "Type", the same on "Pay from" and
// "How often?". "+ Add transfer" clicked gives "From" the focus without the ring, pressed with
// Return with it.
TEST_F(Window, AfterAClickOnlyATextFieldShowsTheRing) {
  WindowProgram p(display_, data_.path());
  start_with_accounts(p, {{"Checking", "checking", 2400}, {"Savings", "savings", 800}});

  struct Case {
    std::string screen, opener;
    std::string first;  // clicked in the panel before the select, when not empty
    std::string label;
  };
  const Case cases[] = {
      {"Accounts", "+ Add account", "", "Type"},
      {"Events", "+ Add expense", "", "Pay from"},
      {"Bills", "+ Add bill", "Something else", "How often?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen + " → " + c.opener + " → " + c.label);
    p.reload();
    count_presses(p);
    p.show_screen(c.screen);
    settle_page(p);
    click_on(p, button_reading(c.opener));
    test::wait_shown(p, ".slide-panel");
    // The panel gives its first field the focus: a text field shows the ring.
    EXPECT_EQ(p.page().evaluate("document.activeElement.matches('.slide-panel input[type=text]')"), Json(true));
    EXPECT_EQ(focused_ring(p)["ring"], Json(true)) << "the panel's first field";
    if (!c.first.empty()) {
      click_on(p, "[...document.querySelectorAll('.slide-panel label.choice')].find((l) => l.textContent.startsWith(" +
                      Json(c.first).dump() + "))");
      p.page().wait_for(panel_select(c.label) + " != null", [](const Json& v) { return v == Json(true); });
      EXPECT_EQ(focused_ring(p)["ring"], Json(false)) << "the choice " << c.first << ", clicked";
    }
    const std::string select = panel_select(c.label);
    const Json before = p.page().evaluate(select + ".value");
    click_on(p, select);
    EXPECT_EQ(focused_ring(p), shows(c.label, false)) << "clicked";
    p.press({"Down", "Return"});
    p.page().wait_for(select + ".value !== " + before.dump(), [](const Json& v) { return v == Json(true); });
    EXPECT_EQ(p.page().evaluate("window.__test_presses.keys"), Json(0)) << "the list's keys reached the page";
    EXPECT_EQ(focused_ring(p), shows(c.label, false)) << "picked";
  }

  for (const bool by_keyboard : {false, true}) {
    SCOPED_TRACE(by_keyboard ? "+ Add transfer pressed with Return" : "+ Add transfer clicked");
    p.reload();
    count_presses(p);
    p.show_screen("Transfers");
    settle_page(p);
    if (by_keyboard) {
      p.page().evaluate(button_reading("+ Add transfer") + ".focus(), 0");
      p.press({"Return"});
    } else {
      click_on(p, button_reading("+ Add transfer"));
    }
    test::wait_shown(p, ".slide-panel");
    p.page().wait_for("document.activeElement === " + panel_select("From"), [](const Json& v) { return v == Json(true); });
    EXPECT_EQ(focused_ring(p), shows("From", by_keyboard));
  }
}

}  // namespace
}  // namespace tr
