// What the window tests of the keyboard and the dialogs do in the page: run the browser tests'
// shared scripts (frontend/e2e) in it, seed a real user's plan through its bridge, press a button
// by its name and wait until nothing moves.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/desktop/window_harness.h"
#include "tests/support/source_dir.h"

namespace tr::test {

// The text of frontend/e2e/`name`.
inline std::string e2e_script(const std::string& name) {
  std::ifstream in(source_dir() / "frontend" / "e2e" / name);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs frontend/e2e/`name` in the page as it stands (each defines what it needs once a page).
inline void run_e2e_script(WindowProgram& p, const std::string& name) {
  const std::string text = e2e_script(name);
  ASSERT_FALSE(text.empty()) << name;
  p.page().evaluate(text + "\n0");
}

// The command sender of the page's bridge, as a script expression.
inline const std::string kInvoke =
    "((cmd, args = {}) => window.webkit.messageHandlers.tallyroost"
    ".postMessage({ key: window.__TALLYROOST__.key, cmd, args })"
    ".then((r) => { if (!r.ok) throw new Error(`${cmd}: ${JSON.stringify(r.error)}`); return r.value; }))";

// Key presses reach the page some time after xdotool has sent them, later still on a busy machine:
// what comes next (a check, a focus moved by the test) waits until the page has seen every key
// released (modifiers not counted).
inline void count_keys(WindowProgram& p) {
  p.page().evaluate(
      "window.__test_keys === undefined && addEventListener('keyup', (e) => { if (!['Shift', 'Control', "
      "'Alt', 'Meta'].includes(e.key)) window.__test_keys += 1; }, true), window.__test_keys = 0, 0");
}

inline void seen_keys(WindowProgram& p, size_t count) {
  p.page().wait_for("window.__test_keys >= " + std::to_string(count), [](const Json& v) { return v == Json(true); },
                    std::chrono::seconds(30));
}

// Real typing of `text`, a key a character, waited for until the page has seen every key.
inline void type_seen(WindowProgram& p, const std::string& text) {
  count_keys(p);
  p.type(text);
  size_t characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  seen_keys(p, characters);
}

// Real key presses, waited for until the page has seen each released.
inline void press_seen(WindowProgram& p, const std::vector<std::string>& keys) {
  count_keys(p);
  p.press(keys);
  seen_keys(p, keys.size());
}

// An account a window test starts with.
struct SeedAccount {
  std::string name;
  std::string type;
  double balance;
};

// The program shown with nothing asked at start (the question about update checks answered) and
// `accounts` stored, in order; answers their ids. The page shows them once loaded again.
inline std::vector<long long> start_with_accounts(WindowProgram& p, const std::vector<SeedAccount>& accounts) {
  EXPECT_EQ(p.shown_startup_state(), kUnblocked);
  p.call("set_update_check", "{enabled: false}");
  std::vector<long long> ids;
  for (const SeedAccount& a : accounts) {
    const Json body = {{"name", a.name}, {"type", a.type}, {"current_balance", a.balance}};
    ids.push_back(p.call("create_account", "{body: " + body.dump() + "}").value("id", 0LL));
  }
  return ids;
}

// Seeds the browser tests' real plan (frontend/e2e/real-plan.js) with the question about update
// checks answered; answers the accounts' ids by their key.
inline Json seed_real_plan(WindowProgram& p) {
  run_e2e_script(p, "real-plan.js");
  const Json seeded = p.page().settle("(async (invoke) => { await invoke('set_update_check', {enabled: false}); "
                                      "return tallyroostRealPlan.seed(invoke); })(" + kInvoke + ")",
                                      std::chrono::seconds(60));
  EXPECT_TRUE(seeded.contains("value")) << seeded;
  return seeded.value("value", Json(nullptr));
}

// An income of `label` paid twice a month into the account `deposit` whose schedule is not yet
// confirmed (only the upgrade of an older plan leaves one so), in the plan of the program whose
// data lies under `data_home`: the question about it comes at start. Answers its id.
inline long long seed_unchecked_twice_a_month(WindowProgram& p, const std::filesystem::path& data_home,
                                              const std::string& label, long long deposit) {
  const Json scenarios = p.call("list_scenarios");
  const Json stream = p.call("create_income_stream",
                             "{body: {scenario_id: " + std::to_string(scenarios[0].value("id", 0)) +
                                 ", label: " + Json(label).dump() + ", amount: 300, frequency: 'twice_a_month', "
                                 "start_month: '2027-01', deposit_account_id: " + std::to_string(deposit) + "}}");
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open((data_home / "com.tallyroost" / "data" / "tallyroost.db").c_str(), &db), SQLITE_OK);
  const std::string unchecked =
      "UPDATE income_streams SET schedule_checked = 0 WHERE id = " + std::to_string(stream.value("id", 0));
  EXPECT_EQ(sqlite3_exec(db, unchecked.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  return stream.value("id", 0LL);
}

// Waits until nothing on the page moves: no finite animation runs (a panel sliding in, a dialog
// popping in) and nothing is loading.
inline void settle_page(WindowProgram& p) {
  p.page().wait_for(
      "document.getAnimations().every((a) => a.playState !== 'running' || "
      "!Number.isFinite(a.effect?.getComputedTiming().endTime ?? Infinity)) && !document.querySelector('.spinner')",
      [](const Json& v) { return v == Json(true); }, std::chrono::seconds(30));
}

// A real click in the middle of the element `element` (a page expression), brought into view
// first as a user sees what they click; waits until the page has seen the press.
inline void click_on(WindowProgram& p, const std::string& element) {
  const Json at = p.page().evaluate(
      "(() => { window.__test_clicks ?? (addEventListener('pointerdown', () => window.__test_clicks += 1, true), "
      "window.__test_clicks = 0); const e = " +
      element +
      "; if (!e) return null; e.scrollIntoView({block: 'nearest'}); const r = e.getBoundingClientRect(); "
      "return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2), window.__test_clicks]; })()");
  ASSERT_TRUE(at.is_array()) << "nothing to click: " << element;
  p.click(at[0].get<int>(), at[1].get<int>());
  p.page().wait_for("window.__test_clicks > " + std::to_string(at[2].get<int>()),
                    [](const Json& v) { return v == Json(true); });
}

// The middle of the element `element` (a page expression), in the window's pixels.
inline std::pair<int, int> middle_of(WindowProgram& p, const std::string& element) {
  const Json at = p.page().evaluate("(() => { const r = (" + element +
                                    ").getBoundingClientRect(); return [Math.round(r.left + r.width / 2), "
                                    "Math.round(r.top + r.height / 2)]; })()");
  return {at[0].get<int>(), at[1].get<int>()};
}

// Watches with the browser tests' look at what moved (still.js), clicks the element `element` for
// real, waits until `then` (a page expression) holds and nothing moves; answers what the look
// found moved.
inline Json click_watched(WindowProgram& p, const std::string& element, const std::string& then) {
  run_e2e_script(p, "still.js");
  p.page().evaluate("tallyroostStill.watch(), 0");
  click_on(p, element);
  p.page().wait_for(then, [](const Json& v) { return v == Json(true); }, std::chrono::seconds(30));
  settle_page(p);
  p.page().settle("new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))");
  return p.page().evaluate("tallyroostStill.faults()");
}

// Clicks, in the page, the button inside `scope` whose name (its accessible name, else its text)
// starts with `name`, and waits until nothing moves; fails when there is none.
inline void click_button(WindowProgram& p, const std::string& name, const std::string& scope = "body") {
  const Json clicked = p.page().evaluate(
      "(() => { const b = [...document.querySelectorAll(" + Json(scope + " button").dump() +
      ")].find((e) => (e.getAttribute('aria-label') ?? e.textContent.trim()).startsWith(" + Json(name).dump() +
      ")); if (!b) return false; b.click(); return true; })()");
  ASSERT_EQ(clicked, Json(true)) << "no button " << name << " in " << scope;
  settle_page(p);
}

// Waits for the element of `selector` and until nothing moves.
inline void wait_shown(WindowProgram& p, const std::string& selector) {
  p.page().wait_for("document.querySelector(" + Json(selector).dump() + ") !== null",
                    [](const Json& v) { return v == Json(true); }, std::chrono::seconds(30));
  settle_page(p);
}

// Escape on the open panel, and "Discard" where it asks before dropping what was typed: waits
// until the panel is gone.
inline void close_panel_discarding(WindowProgram& p) {
  const auto holds = [](const Json& v) { return v == Json(true); };
  p.press({"Escape"});
  p.page().wait_for("document.querySelector('.confirm-dialog') !== null || "
                    "document.querySelector('.slide-panel') === null",
                    holds, std::chrono::seconds(30));
  if (p.page().evaluate("document.querySelector('.confirm-dialog') !== null") == Json(true)) {
    click_button(p, "Discard");
  }
  p.page().wait_for("document.querySelector('.slide-panel') === null", holds, std::chrono::seconds(30));
}

// The input of the open panel's field whose label starts with `label`, as a page expression.
inline std::string panel_input(const std::string& label) {
  return "[...document.querySelectorAll('.slide-panel .field')].find((f) => f.querySelector('.field-label')"
         "?.textContent.startsWith(" + Json(label).dump() + "))?.querySelector('input')";
}

// The sentence under the open panel's field whose label starts with `label`, or null.
inline Json said_under(WindowProgram& p, const std::string& label) {
  return p.page().evaluate(panel_input(label) +
                           ".closest('.field').querySelector('.field-error')?.textContent ?? null");
}

// What the focused control draws: the page's ring is a 2-pixel solid outline in the accent colour,
// set off from the control; and whether the engine counts the focus as visible.
inline const char* const kFocusedRing = R"JS((() => {
  const el = document.activeElement;
  const probe = document.createElement('span');
  probe.style.color = 'var(--amber)';
  document.body.append(probe);
  const accent = getComputedStyle(probe).color;
  probe.remove();
  const s = getComputedStyle(el);
  return {
    label: el.closest('.field')?.querySelector('.field-label')?.firstChild?.textContent ?? el.outerHTML.slice(0, 60),
    focusVisible: el.matches(':focus-visible'),
    outline: s.outlineWidth + ' ' + s.outlineStyle,
    accent: s.outlineColor === accent,
    setOff: parseFloat(s.outlineOffset) > 0,
  };
})())JS";

}  // namespace tr::test
