// Measures, on the large test plan in the program's own window (WebKitGTK under Xvfb), how long
// opening a drop-down takes: the series ⚙ and the accounts' ⚙ menus on the Dashboard, a
// transfer's month picker and a milestone's calendar, each opened by a real click with its screen
// at rest at its top (the Dashboard's menus, some 600 px tall below a ⚙ low in the window, have
// the screen scrolled to show them whole), and both ⚙ once more at the window's top, where their
// menus fit as they stand; from the click to the drop-down placed and to the frame that shows
// it drawn (frontend/e2e/open-time.js, the look the browser's measurement uses).
// Not a test: it prints the medians.
//
//   build/release/tests/tr_measure_window_drop_downs
//
// TALLYROOST_BIN may name another build's program, to measure it the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
// Read before the test moves into namespaces of its own (program_harness.h), which happens as the
// program starts.
const char* const chosen = std::getenv("TALLYROOST_BIN");
const std::string measured = chosen != nullptr ? chosen : TR_BUILT_PROGRAM;
}  // namespace

#define TR_PROGRAM_PATH measured
#include "tests/desktop/window_harness.h"
#include "tests/desktop/window_page.h"
#include "tests/support/large_plan.h"

namespace tr {
namespace {

using namespace std::chrono_literals;
using test::click_on;
using test::run_e2e_script;
using test::settle_page;
using test::Size;
using test::WindowProgram;

constexpr int kRuns = 15;

bool holds(const Json& v) { return v == Json(true); }

struct Opening {
  std::string name, screen;
  // What shows the opener once the screen is shown (a page expression), and the opener and its
  // drop-down.
  std::string ready, opener, menu;
  // Opened with the opener scrolled to the window's top, not with the screen at its top.
  bool at_top = false;
};

// The page expression of the button whose text is `text`, clicked.
std::string press(const std::string& text) {
  return "[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === " + Json(text).dump() +
         ").click(), 0";
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

class MeasureWindow : public test::Window {};

TEST_F(MeasureWindow, DropDownsOpening) {
  const std::filesystem::path folder = data_.path() / "com.tallyroost" / "data";
  std::filesystem::create_directories(folder);
  {
    DbConnection db = test::open_v8_db((folder / "tallyroost.db").string());
    test::build_large_plan(db);
  }
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), test::kUnblocked);
  p.call("set_update_check", "{enabled: false}");
  std::printf("# the program: %s\n", measured.c_str());

  const Opening openings[] = {
      {"Dashboard: the series ⚙ menu", "Dashboard", "0",
       "document.querySelector('[title=\"Choose which names to show above the chart\"]')", ".pill-picker-menu"},
      {"Dashboard, the ⚙ at the window's top: the series ⚙ menu", "Dashboard", "0",
       "document.querySelector('[title=\"Choose which names to show above the chart\"]')", ".pill-picker-menu", true},
      {"Dashboard: the accounts' ⚙ menu", "Dashboard", "0",
       "document.querySelector('[title=\"Choose which accounts to show\"]')", ".acct-picker-menu"},
      {"Dashboard, the ⚙ at the window's top: the accounts' ⚙ menu", "Dashboard", "0",
       "document.querySelector('[title=\"Choose which accounts to show\"]')", ".acct-picker-menu", true},
      {"Transfers → + Add transfer: the month picker", "Transfers", press("+ Add transfer"),
       "document.querySelector('.slide-panel .month-picker-button')", ".month-picker-menu"},
      {"Events → + Add milestone: the date field's calendar", "Events", press("+ Add milestone"),
       "document.querySelector('.slide-panel .date-field-button')", ".date-picker-menu"},
  };
  for (const Opening& o : openings) {
    if (std::getenv("ONLY") != nullptr && o.name.find(std::getenv("ONLY")) == std::string::npos) continue;
    p.resize(Size{1366, 768});
    p.reload();
    p.show_screen(o.screen);
    p.page().evaluate(o.ready);
    p.page().wait_for(o.opener + " !== null", holds, 60s);
    settle_page(p);
    run_e2e_script(p, "open-time.js");
    std::vector<double> placed, drawn;
    for (int run = 0; run < kRuns; ++run) {
      // Each from the screen and panel at their top (or the opener at the window's top): an opening
      // that scrolls them to show its box would leave them scrolled.
      p.page().evaluate(
          "document.querySelectorAll('.main-content, .panel-body').forEach((e) => { e.scrollTop = 0; }), 0");
      if (o.at_top) p.page().evaluate(o.opener + ".scrollIntoView({block: 'start'}), 0");
      settle_page(p);
      p.page().evaluate("tallyroostOpenTime.arm(" + Json(o.menu).dump() + "), 0");
      click_on(p, o.opener);
      const Json taken =
          p.page().wait_for("tallyroostOpenTime.taken()", [](const Json& v) { return v.is_object(); }, 30s);
      placed.push_back(taken.value("placed", 0.0));
      drawn.push_back(taken.value("drawn", 0.0));
      p.press({"Escape"});
      p.page().wait_for("document.querySelector(" + Json(o.menu).dump() + ") === null", holds);
      // Each opening from a mouse user's rest: the Escape that closed the last leaves the opener
      // focused from the keys, its ring taken off by the next press, a repaint of its own that an
      // older build, which kept the ring after a click, did not make.
      p.page().evaluate("document.activeElement?.blur(), 0");
    }
    std::string each;
    for (double t : drawn) each += " " + std::to_string(static_cast<int>(t + 0.5));
    std::printf("# %s: from the click median %.1f ms to placed, %.1f ms to the frame drawn (%s )\n", o.name.c_str(),
                median(placed), median(drawn), each.c_str());
  }
}

}  // namespace
}  // namespace tr
