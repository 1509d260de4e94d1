// The focused control in the program's own window (WebKitGTK), which scrolls a control reached by
// Tab only until it touches the window's edge: the page brings it, ring and all, wholly into view.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/desktop/program_harness.h"
#include "tests/desktop/window_harness.h"
#include "tests/desktop/window_page.h"

namespace tr {
namespace {

using namespace std::chrono_literals;
using test::Size;
using test::start_with_accounts;
using test::Window;
using test::WindowProgram;

// Where the focused control and its ring (2 px drawn 2 px off its edge) lie, once it has not
// moved for a fifth of a second: {name, top, bottom, height of the window}.
const char kFocusedRingPlace[] = R"(new Promise((resolve) => {
  const look = () => {
    const el = document.activeElement;
    const box = el.getBoundingClientRect();
    return {
      name: el.getAttribute('aria-label') || el.closest('.field')?.querySelector('.field-label')?.textContent || el.tagName,
      top: box.top - 4,
      bottom: box.bottom + 4,
      window: innerHeight,
    };
  };
  let last = '';
  let same = 0;
  const frame = () => requestAnimationFrame(() => {
    const now = JSON.stringify(look());
    same = now === last ? same + 1 : 0;
    last = now;
    if (same === 2) resolve(look()); else setTimeout(frame, 100);
  });
  frame();
}))";

// Presses Tab until `reached` (a page expression) is true; false when `limit` presses do not.
bool tab_until(WindowProgram& p, const std::string& reached, int limit = 30) {
  for (int i = 0; i < limit; ++i) {
    if (p.page().evaluate(reached) == Json(true)) return true;
    p.press({"Tab"});
  }
  return p.page().evaluate(reached) == Json(true);
}

// Prune at the window's minimum size: the budget field lies below the window's edge, and Tab
// brings it into view with its whole ring, not just far enough to touch the edge.
TEST_F(Window, TabShowsPrunesBudgetFieldWithItsWholeRingAt900By600) {
  WindowProgram p(display_, data_.path());
  const std::string checking = std::to_string(start_with_accounts(p, {{"Checking", "checking", 4000}})[0]);
  for (const std::string name : {"Store card", "Visa"}) {
    p.call("create_account", "{body: {name: '" + name +
                                 "', type: 'credit_card', current_balance: 1200, interest_rate: 0.1999, "
                                 "cc_payment_type: 'fixed', cc_fixed_amount: 60, cc_monthly_payment: 60, "
                                 "cc_payment_account_id: " + checking + "}}");
  }
  p.reload();
  p.resize(Size{900, 600});
  p.show_screen("Prune");
  const std::string budget = "document.querySelector('.strategy-budget input')";
  // The suggested order, worked out after the screen is drawn, stands above the field.
  p.page().wait_for(budget + " !== null && document.querySelector('.strategy-recommended-item') !== null",
                    [](const Json& v) { return v == Json(true); }, 30s);
  const Json before = p.page().evaluate(budget + ".getBoundingClientRect().top");
  ASSERT_GT(before.get<double>(), 600) << "the budget field is in view before Tab: the test shows nothing";

  p.page().evaluate("document.querySelector('.help-show').focus(), 0");
  ASSERT_TRUE(tab_until(p, "document.activeElement === " + budget))
      << "Tab never reached the budget field; it stopped on "
      << p.page().evaluate("document.activeElement.outerHTML.slice(0, 80)");
  const Json shown = p.page().settle(kFocusedRingPlace)["value"];
  EXPECT_GE(shown["top"].get<double>(), 0) << shown;
  EXPECT_LE(shown["bottom"].get<double>(), shown["window"].get<double>()) << shown;
}

}  // namespace
}  // namespace tr
