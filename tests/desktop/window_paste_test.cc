// A middle-button paste in the program's own window (WebKitGTK), with real clicks through the X
// server and the selections held by xclip, as another program the user selected text in holds
// them. The middle button pastes the primary selection; the paste event WebKit sends with it holds
// the clipboard, so a field that read the event's data took another amount than the one pasted.
// Also what else comes into a field there: digits of another script typed as keys, undo and redo
// by their keys (which WebKitGTK leaves to the program), and a text dragged with the mouse.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/desktop/program_harness.h"
#include "tests/desktop/window_harness.h"
#include "tests/desktop/window_page.h"

namespace tr {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::kUnblocked;
using test::panel_input;
using test::said_under;
using test::settle_page;
using test::start_with_accounts;
using test::type_seen;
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

// "123" selected in another program while the clipboard holds "999": a middle-button click in
// Accounts → "+ Add account" → "Account name" and "Current balance" puts 123 in each, and the
// account is stored with the balance 123. A selection that is no plain amount is kept as pasted and
// refused beside the field at once; nothing is stored from it. Keys typed one by one are still
// filtered.
TEST_F(Window, AMiddleButtonPastePutsTheSelectionIntoAnAmount) {
  WindowProgram p(display_, data_.path());
  start_with_accounts(p, {{"Checking", "checking", 2400}});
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

// Gives the input `input` (a page expression) the focus with all it holds selected, as a click and
// Ctrl+A would, so that the next real keys go to it.
void focus_selected(WindowProgram& p, const std::string& input) {
  p.page().evaluate("(() => { const e = " + input + "; e.scrollIntoView({block: 'nearest'}); e.focus(); "
                    "e.select(); return 0; })()");
}

// What the input `input` holds once it holds `expected`, or after the wait, whatever it then holds.
std::string value_once(WindowProgram& p, const std::string& input, const std::string& expected) {
  try {
    p.page().wait_for(input + ".value === " + Json(expected).dump(), [](const Json& v) { return v == Json(true); },
                      5s);
  } catch (const std::exception&) {
  }
  return p.page().evaluate(input + ".value").get<std::string>();
}

// Opens Accounts → "+ Add account" with one account stored.
void open_new_account(WindowProgram& p) {
  start_with_accounts(p, {{"Checking", "checking", 2400}});
  p.reload();
  p.show_screen("Accounts");
  settle_page(p);
  test::click_button(p, "+ Add account");
  test::wait_shown(p, ".slide-panel");
}

// "١٢٣" typed as keys (an Arabic keyboard layout) into "Current balance" stays in the field and is
// refused beside it at once; "Save account" stores nothing and gives the field the focus back.
TEST_F(Window, DigitsOfAnotherScriptTypedAsKeysAreKeptAndRefusedInWords) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  open_new_account(p);
  const std::string name = panel_input("Account name");
  const std::string balance = panel_input("Current balance");
  focus_selected(p, name);
  type_seen(p, "Typed digits");
  focus_selected(p, balance);
  p.type("\u0661\u0662\u0663");
  EXPECT_EQ(value_once(p, balance, "\u0661\u0662\u0663"), "\u0661\u0662\u0663");
  EXPECT_EQ(said_under(p, "Current balance"), Json("Type the amount in digits, such as 1234.56."));
  test::click_button(p, "Save account", ".slide-panel");
  p.page().wait_for("document.activeElement === " + balance, [](const Json& v) { return v == Json(true); });
  for (const Json& account : p.call("list_accounts")) EXPECT_NE(account.value("name", ""), "Typed digits");
}

// Ctrl+Z undoes and Ctrl+Shift+Z and Ctrl+Y redo typing in a name, a note and an amount, as in a
// browser; a paste the amount rewrites comes back once. Outside a field the keys change no field.
TEST_F(Window, CtrlZUndoesAndCtrlShiftZAndCtrlYRedoInEveryField) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  open_new_account(p);
  for (const auto& [label, typed] : {std::pair<std::string, std::string>{"Account name", "Abc"},
                                     {"Notes", "Kept note"},
                                     {"Current balance", "250"}}) {
    const std::string input = panel_input(label);
    focus_selected(p, input);
    p.type(typed);
    EXPECT_EQ(value_once(p, input, typed), typed) << label;
    p.press({"ctrl+z"});
    EXPECT_EQ(value_once(p, input, ""), "") << label << " after Ctrl+Z";
    p.press({"ctrl+shift+z"});
    EXPECT_EQ(value_once(p, input, typed), typed) << label << " after Ctrl+Shift+Z";
    p.press({"ctrl+z"});
    EXPECT_EQ(value_once(p, input, ""), "") << label << " after the second Ctrl+Z";
    p.press({"ctrl+y"});
    EXPECT_EQ(value_once(p, input, typed), typed) << label << " after Ctrl+Y";
  }

  // A paste the amount rewrites is one step: undone, the field is empty; redone, it holds the
  // rewritten text once.
  const std::string balance = panel_input("Current balance");
  const SelectionOwner clipboard(p, data_.path(), "clipboard", " 12 ");
  focus_selected(p, balance);
  p.press({"Delete", "ctrl+v"});
  EXPECT_EQ(value_once(p, balance, "12"), "12");
  p.press({"ctrl+z"});
  EXPECT_EQ(value_once(p, balance, ""), "");
  p.press({"ctrl+shift+z"});
  EXPECT_EQ(value_once(p, balance, "12"), "12");

  // With the focus on a button, the keys reach into no field.
  p.page().evaluate("[...document.querySelectorAll('.slide-panel button')].find((b) => "
                    "b.textContent.trim().startsWith('Save account')).focus(), 0");
  p.press({"ctrl+z", "ctrl+z"});
  settle_page(p);
  EXPECT_EQ(p.page().evaluate(balance + ".value"), Json("12"));
  EXPECT_EQ(p.page().evaluate(panel_input("Notes") + ".value"), Json("Kept note"));
  test::click_button(p, "Save account", ".slide-panel");
  p.page().wait_for("document.querySelector('.notification')?.textContent.includes('Account created') ?? false",
                    [](const Json& v) { return v == Json(true); });
  std::optional<double> stored;
  for (const Json& account : p.call("list_accounts"))
    if (account.value("name", "") == "Abc") stored = account.value("current_balance", 0.0);
  ASSERT_TRUE(stored.has_value()) << "no account Abc was stored";
  EXPECT_EQ(*stored, 12.0);
}

// "1,234.56" selected in Notes and dragged with the mouse into "Current balance" lands there whole,
// read as a paste, and is copied: Notes keeps it. Undo and redo in the balance change it alone.
TEST_F(Window, AnAmountDraggedFromNotesLandsInTheBalance) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  open_new_account(p);
  const std::string notes = panel_input("Notes");
  const std::string balance = panel_input("Current balance");
  focus_selected(p, notes);
  p.type("1,234.56");
  EXPECT_EQ(value_once(p, notes, "1,234.56"), "1,234.56");
  focus_selected(p, notes);
  // From the middle of the selected text to the middle of the balance field, in small steps.
  const Json at = p.page().evaluate(
      "(() => { const n = " + notes + ", b = " + balance + "; b.scrollIntoView({block: 'nearest'}); "
      "n.scrollIntoView({block: 'nearest'}); const r = n.getBoundingClientRect(), t = b.getBoundingClientRect(); "
      "const c = document.createElement('canvas').getContext('2d'); c.font = getComputedStyle(n).font; "
      "const width = c.measureText(n.value).width; "
      "const left = r.left + parseFloat(getComputedStyle(n).paddingLeft) + parseFloat(getComputedStyle(n).borderLeftWidth); "
      "return [Math.round(left + width / 2), Math.round(r.top + r.height / 2), "
      "Math.round(t.left + t.width / 2), Math.round(t.top + t.height / 2)]; })()");
  ASSERT_TRUE(at.is_array()) << at;
  const std::string w = p.window();
  const auto move = [&](int x, int y) {
    p.tool("/usr/bin/xdotool", {"mousemove", "--window", w, std::to_string(x), std::to_string(y)});
    std::this_thread::sleep_for(30ms);
  };
  const int x0 = at[0].get<int>(), y0 = at[1].get<int>(), x1 = at[2].get<int>(), y1 = at[3].get<int>();
  move(x0, y0);
  p.tool("/usr/bin/xdotool", {"mousedown", "1"});
  constexpr int kSteps = 20;
  for (int step = 1; step <= kSteps; ++step)
    move(x0 + (x1 - x0) * step / kSteps, y0 + (y1 - y0) * step / kSteps);
  move(x1 + 1, y1);
  p.tool("/usr/bin/xdotool", {"mouseup", "1"});
  EXPECT_EQ(value_once(p, balance, "1,234.56"), "1,234.56");
  settle_page(p);
  EXPECT_EQ(p.page().evaluate(notes + ".value"), Json("1,234.56"));
  EXPECT_EQ(said_under(p, "Current balance"), Json(nullptr));

  p.page().evaluate(balance + ".focus(), 0");
  p.press({"ctrl+z"});
  EXPECT_EQ(value_once(p, balance, ""), "") << "after Ctrl+Z";
  EXPECT_EQ(p.page().evaluate(notes + ".value"), Json("1,234.56")) << "after Ctrl+Z";
  p.press({"ctrl+shift+z"});
  EXPECT_EQ(value_once(p, balance, "1,234.56"), "1,234.56") << "after Ctrl+Shift+Z";
  p.press({"ctrl+shift+z"});
  settle_page(p);
  EXPECT_EQ(p.page().evaluate(balance + ".value"), Json("1,234.56")) << "after a second Ctrl+Shift+Z";
  EXPECT_EQ(p.page().evaluate(notes + ".value"), Json("1,234.56")) << "after a second Ctrl+Shift+Z";
}

// A real press of the left button in the middle of the input `input`.
void click_into(WindowProgram& p, const std::string& input) {
  const Json at = p.page().evaluate(
      "(() => { const e = " + input +
      "; e.scrollIntoView({block: 'nearest'}); const r = e.getBoundingClientRect(); "
      "return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; })()");
  if (!at.is_array()) throw std::runtime_error("no field to click: " + input);
  p.tool("/usr/bin/xdotool", {"mousemove", "--window", p.window(), std::to_string(at[0].get<int>()),
                              std::to_string(at[1].get<int>())});
  p.tool("/usr/bin/xdotool", {"click", "1"});
  p.page().wait_for("document.activeElement === " + input, [](const Json& v) { return v == Json(true); });
}

// Each field steps through its own texts alone: a middle-button paste the balance rewrites (" 56 "
// as "56") is one step, undone to the empty field and redone once; a key the balance drops ("12-5"
// typed shows "125") is no step; undo in the empty Notes changes neither the balance nor the name.
TEST_F(Window, EachFieldUndoesItsOwnTextsAlone) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  open_new_account(p);
  const std::string name = panel_input("Account name");
  const std::string balance = panel_input("Current balance");
  const std::string notes = panel_input("Notes");
  const SelectionOwner clipboard(p, data_.path(), "clipboard", "999");
  {
    const SelectionOwner selected(p, data_.path(), "primary", " 56 ");
    EXPECT_EQ(middle_click(p, balance), "56");
  }
  for (const auto& [keys, shown] : std::vector<std::pair<std::string, std::string>>{
           {"ctrl+z", ""}, {"ctrl+z", ""}, {"ctrl+shift+z", "56"}, {"ctrl+shift+z", "56"}}) {
    p.press({keys});
    EXPECT_EQ(value_once(p, balance, shown), shown) << "the pasted balance after " << keys;
  }
  settle_page(p);
  EXPECT_EQ(p.page().evaluate(balance + ".value"), Json("56"));

  focus_selected(p, balance);
  p.type("12-5");
  EXPECT_EQ(value_once(p, balance, "125"), "125");
  for (const auto& [keys, shown] : std::vector<std::pair<std::string, std::string>>{
           {"ctrl+z", "56"}, {"ctrl+shift+z", "125"}, {"ctrl+y", "125"}}) {
    p.press({keys});
    EXPECT_EQ(value_once(p, balance, shown), shown) << "the typed balance after " << keys;
  }
  settle_page(p);
  EXPECT_EQ(p.page().evaluate(balance + ".value"), Json("125"));

  focus_selected(p, name);
  p.type("Keep");
  EXPECT_EQ(value_once(p, name, "Keep"), "Keep");
  click_into(p, notes);
  p.press({"ctrl+z", "ctrl+z"});
  settle_page(p);
  EXPECT_EQ(p.page().evaluate(balance + ".value"), Json("125"));
  EXPECT_EQ(p.page().evaluate(name + ".value"), Json("Keep"));
  EXPECT_EQ(p.page().evaluate("document.activeElement === " + notes), Json(true));

  test::click_button(p, "Save account", ".slide-panel");
  p.page().wait_for("document.querySelector('.notification')?.textContent.includes('Account created') ?? false",
                    [](const Json& v) { return v == Json(true); });
  std::optional<double> stored;
  for (const Json& account : p.call("list_accounts"))
    if (account.value("name", "") == "Keep") stored = account.value("current_balance", 0.0);
  ASSERT_TRUE(stored.has_value()) << "no account Keep was stored";
  EXPECT_EQ(*stored, 125.0);
}

}  // namespace
}  // namespace tr
