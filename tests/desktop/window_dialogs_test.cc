// Where the page's dialogs stand in the program's own window (WebKitGTK). A dialog centred by
// translate(-50%, -50%) whose leftover room was odd stood on half a pixel, and WebKitGTK drew its
// text blurred (the delete preview at 190.5 px at 1366x768). They stand on whole pixels, centred,
// and still pop in about their centre.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/desktop/program_harness.h"
#include "tests/desktop/window_harness.h"
#include "tests/desktop/window_page.h"

namespace tr {
namespace {

using test::click_button;
using test::kUnblocked;
using test::seed_real_plan;
using test::seed_unchecked_twice_a_month;
using test::settle_page;
using test::Size;
using test::wait_shown;
using test::Window;
using test::WindowProgram;

// Where the open dialog stands once it has popped in: its box, the window's room, and whether it
// is still moved or scaled by anything.
Json dialog_place(WindowProgram& p) {
  settle_page(p);
  return p.page().evaluate(
      "(() => { const d = [...document.querySelectorAll('.confirm-dialog')].at(-1); const r = "
      "d.getBoundingClientRect(); const s = getComputedStyle(d); return {left: r.left, top: r.top, "
      "width: r.width, height: r.height, room: [document.documentElement.clientWidth, "
      "document.documentElement.clientHeight], moved: s.transform !== 'none' && s.transform !== "
      "'matrix(1, 0, 0, 1, 0, 0)' || s.translate !== 'none'}; })()");
}

// Fails unless the open dialog stands on whole pixels, centred (to half a pixel) and not moved.
void expect_on_whole_pixels(WindowProgram& p, const std::string& what) {
  const Json place = dialog_place(p);
  const double left = place.value("left", 0.5), top = place.value("top", 0.5);
  const double width = place.value("width", 0.0), height = place.value("height", 0.0);
  const double room_width = place["room"][0].get<double>(), room_height = place["room"][1].get<double>();
  SCOPED_TRACE(what + " in " + place["room"].dump() + ": " + place.dump());
  EXPECT_EQ(left, static_cast<double>(static_cast<long>(left)));
  EXPECT_EQ(top, static_cast<double>(static_cast<long>(top)));
  EXPECT_LE(std::abs(left - (room_width - width) / 2), 0.5);
  EXPECT_LE(std::abs(top - (room_height - height) / 2), 0.5);
  EXPECT_EQ(place.value("moved", true), false);
}

// Fails unless the open dialog's pop-in, played again and held halfway, scales it about its own
// centre, the window's centre: the pop-in moves the box no more than its placing does.
void expect_pops_in_centred(WindowProgram& p, const std::string& what) {
  const Json halfway = p.page().evaluate(
      "(() => { const d = [...document.querySelectorAll('.confirm-dialog')].at(-1); d.style.animation = 'none'; "
      "d.getBoundingClientRect(); d.style.animation = ''; const pop = d.getAnimations().find((a) => "
      "a.animationName === 'popIn'); if (!pop) return null; pop.pause(); pop.currentTime = 90; const r = "
      "d.getBoundingClientRect(); const seen = {x: r.left + r.width / 2, y: r.top + r.height / 2, opacity: "
      "Number(getComputedStyle(d).opacity), room: [document.documentElement.clientWidth, "
      "document.documentElement.clientHeight]}; pop.finish(); return seen; })()");
  SCOPED_TRACE(what + ": " + halfway.dump());
  ASSERT_TRUE(halfway.is_object()) << "no pop-in";
  EXPECT_LE(std::abs(halfway["x"].get<double>() - halfway["room"][0].get<double>() / 2), 1.0);
  EXPECT_LE(std::abs(halfway["y"].get<double>() - halfway["room"][1].get<double>() / 2), 1.0);
  EXPECT_LT(halfway["opacity"].get<double>(), 1.0);
}

TEST_F(Window, EveryDialogStandsOnWholePixelsAtEveryWindowSizeAndWhenTheWindowChanges) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  const Json ids = seed_real_plan(p);
  // The question about an income paid twice a month comes at start.
  seed_unchecked_twice_a_month(p, data_.path(), "Side gig", ids.value("checking", 0));
  // Sizes whose room around a dialog is odd, and 1366x768, where the delete preview stood on half
  // a pixel; each dialog is opened at one and the window changed to the others while it is open.
  const std::vector<Size> sizes = {{1366, 768}, {1365, 767}, {901, 601}, {1151, 693}};
  p.resize(sizes[0]);
  p.reload();
  wait_shown(p, ".confirm-dialog");

  struct Case {
    std::string what, screen;
    std::vector<std::string> open;  // buttons pressed in turn
    std::vector<std::string> keys;  // then keys pressed
    std::string close;              // the button that closes it
  };
  const Case cases[] = {
      {"the question about twice-a-month paychecks", "", {}, {}, "Not now"},
      {"the question before a milestone is deleted", "Events", {"Delete Our Youngest"}, {}, "Cancel"},
      {"the delete preview", "Events", {"Delete Inheritance"}, {}, "Cancel"},
      {"the quick balance update", "Dashboard", {"Travel Card"}, {}, "Cancel"},
      {"the closing dialog of a card", "Accounts", {"Close Store Card"}, {}, "Cancel"},
      {"the end dialog of an income", "Income", {"End Salary"}, {}, "Cancel"},
      {"the question before what was typed is discarded", "Accounts", {"+ Add account"}, {"x", "Escape"}, "Discard"},
  };
  size_t at = 0;
  for (const Case& c : cases) {
    if (!c.screen.empty()) {
      p.show_screen(c.screen);
      settle_page(p);
      for (const std::string& name : c.open) click_button(p, name);
      if (!c.keys.empty()) p.press(c.keys);
      wait_shown(p, ".confirm-dialog");
    }
    expect_pops_in_centred(p, c.what);
    // Opened at one size, then the window is changed to each of the others.
    for (size_t step = 0; step < sizes.size(); ++step, at = (at + 1) % sizes.size()) {
      if (step > 0) p.resize(sizes[at]);
      expect_on_whole_pixels(p, c.what);
    }
    at = (at + sizes.size() - 1) % sizes.size();
    click_button(p, c.close, ".confirm-dialog");
  }
}

}  // namespace
}  // namespace tr
