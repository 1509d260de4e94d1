// A middle-button paste in the program's own window (WebKitGTK), with real clicks through the X
// server and the selections held by xclip, as another program the user selected text in holds
// them. The middle button pastes the primary selection; the paste event WebKit sends with it holds
// the clipboard, so a field that read the event's data took another amount than the one pasted.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/desktop/program_harness.h"
#include "tests/desktop/window_harness.h"
#include "tests/desktop/window_page.h"

namespace tr {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::kUnblocked;
using test::settle_page;
using test::Window;
using test::WindowProgram;

// Holds `text` as the X selection `selection` ("primary" or "clipboard") until it ends or another
// program takes the selection.
class SelectionOwner {
 public:
  SelectionOwner(WindowProgram& p, const std::filesystem::path& folder, const std::string& selection,
                 const std::string& text) {
    const auto file = folder / ("selection-" + selection + ".txt");
    std::ofstream(file) << text;
    // In the foreground, so that it ends with this owner; it says each request it serves, which
    // the test's log does not need.
    owner_.emplace("/bin/sh",
                   std::vector<std::string>{"-c", "exec /usr/bin/xclip -quiet -selection " + selection + " -i '" +
                                                      file.string() + "' 2>/dev/null"},
                   std::map<std::string, std::string>{{"DISPLAY", p.display()}});
    // What the selection holds, a line of its own (xclip ends it with no line break).
    const auto held = [&] {
      return p.tool("/bin/sh", {"-c", "/usr/bin/xclip -o -selection " + selection + " 2>/dev/null; echo"});
    };
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (held() != text + "\n") {
      if (std::chrono::steady_clock::now() > until)
        throw std::runtime_error("xclip did not take the " + selection + ", which holds " + held());
      std::this_thread::sleep_for(50ms);
    }
  }

 private:
  std::optional<ChildProcess> owner_;
};

// The input of the open panel's field whose label starts with `label`, as a page expression.
std::string panel_input(const std::string& label) {
  return "[...document.querySelectorAll('.slide-panel .field')].find((f) => f.querySelector('.field-label')"
         "?.textContent.startsWith(" + Json(label).dump() + "))?.querySelector('input')";
}

// A real press of the middle button in the middle of the empty input `input`, which pastes the
// primary selection there; gives what the field then holds, once the page has taken it.
std::string middle_click(WindowProgram& p, const std::string& input) {
  const Json at = p.page().evaluate(
      "(() => { const e = " + input +
      "; e.scrollIntoView({block: 'nearest'}); const r = e.getBoundingClientRect(); "
      "return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; })()");
  if (!at.is_array()) throw std::runtime_error("no field to click: " + input);
  p.tool("/usr/bin/xdotool", {"mousemove", "--window", p.window(), std::to_string(at[0].get<int>()),
                              std::to_string(at[1].get<int>())});
  p.tool("/usr/bin/xdotool", {"click", "2"});
  p.page().wait_for(input + ".value !== ''", [](const Json& v) { return v == Json(true); });
  settle_page(p);
  return p.page().evaluate(input + ".value").get<std::string>();
}

// The sentence under the open panel's field whose label starts with `label`, or null.
Json said_under(WindowProgram& p, const std::string& label) {
  return p.page().evaluate(panel_input(label) +
                           ".closest('.field').querySelector('.field-error')?.textContent ?? null");
}

// "123" selected in another program while the clipboard holds "999": a middle-button click in
// Accounts → "+ Add account" → "Account name" and "Current balance" puts 123 in each, and the
// account is stored with the balance 123. A selection that is no plain amount is kept as pasted and
// refused beside the field at once; nothing is stored from it. Keys typed one by one are still
// filtered.
TEST_F(Window, AMiddleButtonPastePutsTheSelectionIntoAnAmount) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  p.call("set_update_check", "{enabled: false}");
  p.call("create_account", "{body: {name: 'Checking', type: 'checking', current_balance: 2400}}");
  p.reload();
  p.show_screen("Accounts");
  settle_page(p);
  test::click_button(p, "+ Add account");
  test::wait_shown(p, ".slide-panel");
  const std::string name = panel_input("Account name");
  const std::string balance = panel_input("Current balance");
  const SelectionOwner clipboard(p, data_.path(), "clipboard", "999");

  {
    const SelectionOwner selected(p, data_.path(), "primary", "123");
    EXPECT_EQ(middle_click(p, name), "123") << "the name field";
  }
  {
    const SelectionOwner selected(p, data_.path(), "primary", "(50.00)");
    EXPECT_EQ(middle_click(p, balance), "(50.00)");
    EXPECT_EQ(said_under(p, "Current balance"), Json("Type the amount in digits, such as 1234.56."));
  }
  test::click_button(p, "Save account", ".slide-panel");
  p.page().wait_for("document.activeElement === " + balance, [](const Json& v) { return v == Json(true); });
  for (const Json& account : p.call("list_accounts")) EXPECT_NE(account.value("name", ""), "123");

  // Keys typed one by one are filtered as they were: a key no amount holds puts nothing in.
  p.press({"ctrl+a", "BackSpace"});
  p.press({"minus"});
  p.type("1(2.5");
  p.page().wait_for(balance + ".value.length >= 5", [](const Json& v) { return v == Json(true); });
  EXPECT_EQ(p.page().evaluate(balance + ".value"), Json("-12.5"));

  // Emptied by keys, the field takes the selection alone.
  p.press({"ctrl+a", "BackSpace"});
  p.page().wait_for(balance + ".value === ''", [](const Json& v) { return v == Json(true); });
  {
    const SelectionOwner selected(p, data_.path(), "primary", "123");
    EXPECT_EQ(middle_click(p, balance), "123");
    EXPECT_EQ(said_under(p, "Current balance"), Json(nullptr));
  }
  test::click_button(p, "Save account", ".slide-panel");
  p.page().wait_for("document.querySelector('.notification')?.textContent.includes('Account created') ?? false",
                    [](const Json& v) { return v == Json(true); });
  std::optional<double> stored;
  for (const Json& account : p.call("list_accounts"))
    if (account.value("name", "") == "123") stored = account.value("current_balance", 0.0);
  ASSERT_TRUE(stored.has_value()) << "no account 123 was stored";
  EXPECT_EQ(*stored, 123.0);
}

}  // namespace
}  // namespace tr
