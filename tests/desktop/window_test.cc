// The real program in its window, on a virtual X display of the test's own. The page is reached
// through the web view's remote inspector, which only these tests switch on.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "desktop/services/asset_table.h"
#include "tests/desktop/page_inspector.h"
#include "tests/desktop/program_harness.h"
#include "tests/desktop/window_harness.h"
#include "tests/support/page_files.h"
#include "tests/support/source_dir.h"
#include "tests/support/x_window.h"

namespace tr {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::PageInspector;
using test::TempDir;

using test::kUnblocked;
using test::Size;
using test::Window;
using test::WindowProgram;
using test::exited_with_zero;
using test::processor_seconds;

// Hashes the bytes with SHA-256 and spells the digest in lower-case hex, two characters per byte
// with the high half first (a byte 0x0a gives "0a"), the same form the page builds with
// padStart(2, '0'), so the two sides' strings compare directly.
std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 0xF]);
  }
  return out;
}

// The name is read through xdotool, whose output ends in a newline; the size is the one the
// program asks for when nothing has resized the window.
TEST_F(Window, OpensTitledTallyroostAt1280By800) {
  WindowProgram p(display_, data_.path());
  const std::string w = p.window();
  EXPECT_EQ(p.tool("/usr/bin/xdotool", {"getwindowname", w}), "Tallyroost\n");
  EXPECT_EQ(p.size(w), (Size{1280, 800}));
  // The system places the window: the program asks for no position of its own.
  EXPECT_EQ(p.tool("/usr/bin/xprop", {"-id", w, "WM_NORMAL_HINTS"}).find("program specified location"),
            std::string::npos);
}

// Each side is raised on its own to the minimum, never the pair together: asking 800 x 700 gives
// 900 x 700, and 1000 x 300 gives 1000 x 600.
TEST_F(Window, CannotBeMadeSmallerThan900By600) {
  WindowProgram p(display_, data_.path());
  const std::string w = p.window();
  struct Case {
    Size asked, got;
  };
  const Case cases[] = {
      {{500, 400}, {900, 600}},
      {{800, 700}, {900, 700}},
      {{1000, 300}, {1000, 600}},
      {{1000, 700}, {1000, 700}},
      {{1400, 900}, {1400, 900}},
  };
  // The resize is carried out after the request returns, so the size is read again every 100 ms
  // for up to 5 s until it matches; the last size read is then checked, and the message names the
  // size asked for.
  for (const Case& c : cases) {
    p.tool("/usr/bin/xdotool", {"windowsize", w, std::to_string(c.asked.width), std::to_string(c.asked.height)});
    Size now;
    const auto until = std::chrono::steady_clock::now() + 5s;
    do {
      std::this_thread::sleep_for(100ms);
      now = p.size(w);
    } while (now != c.got && std::chrono::steady_clock::now() < until);
    EXPECT_EQ(now, c.got) << "asked for " << c.asked;
  }
}

// The page's startup question is answered only once the database file exists under the data
// directory, so both are checked on one start.
TEST_F(Window, AnswersThePagesFirstStartupStateAfterPreparingTheDatabase) {
  WindowProgram p(display_, data_.path());
  EXPECT_EQ(p.shown_startup_state(), kUnblocked);
  EXPECT_TRUE(std::filesystem::exists(data_.path() / "com.tallyroost" / "data" / "tallyroost.db"));
}

// Each error reaches the page as the command gave it: a plain string for an unknown command or bad
// arguments, and a {code, detail} object for an error the command itself returns.
TEST_F(Window, BridgeAnswersEachCallWithItsValueOrItsErrorUnchanged) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  struct Case {
    std::string message;  // what the page posts, as a script expression
    Json reply;           // what the post settles with
  };
  const std::string key = "window.__TALLYROOST__.key";
  // Leaving out args gives the same error as empty args. A wrong key, a missing key, or a bare
  // string instead of an object are each answered only with "Forbidden".
  const Case cases[] = {
      {"{key: " + key + ", cmd: 'startup_state', args: {}}", {{"ok", true}, {"value", {{"blocked", false}}}}},
      // A task command answers from a worker thread.
      {"{key: " + key + ", cmd: 'startup_close_other', args: {}}", {{"ok", true}, {"value", {{"blocked", false}}}}},
      {"{key: " + key + ", cmd: 'quit_app_now', args: {}}", {{"ok", false}, {"error", "Command quit_app_now not found"}}},
      {"{key: " + key + ", cmd: 'delete_bill', args: {}}",
       {{"ok", false},
        {"error",
         "invalid args `billId` for command `delete_bill`: command delete_bill missing required key billId"}}},
      {"{key: " + key + ", cmd: 'delete_bill'}",
       {{"ok", false},
        {"error",
         "invalid args `billId` for command `delete_bill`: command delete_bill missing required key billId"}}},
      {"{key: " + key + ", cmd: 'mark_complete', args: {eventType: 'bill', eventId: 1, month: 'soon'}}",
       {{"ok", false}, {"error", {{"code", "error"}, {"detail", "bad month: input contains invalid characters"}}}}},
      {"{key: " + key + ", args: {}}", {{"ok", false}, {"error", "The command call names no command."}}},
      {"{key: 'AAAAAAAAAAAAAAAAAAAA', cmd: 'startup_state', args: {}}", {{"ok", false}, {"error", "Forbidden"}}},
      {"{cmd: 'startup_state', args: {}}", {{"ok", false}, {"error", "Forbidden"}}},
      {"'startup_state'", {{"ok", false}, {"error", "Forbidden"}}},
  };
  for (const Case& c : cases) {
    // settle waits for the promise the post returns and wraps what it settled with as {"value":
    // ...}, which is why each reply is compared inside that wrapper.
    Json settled = p.page().settle("window.webkit.messageHandlers.tallyroost.postMessage(" + c.message + ")");
    EXPECT_EQ(settled, Json({{"value", c.reply}})) << c.message;
  }
  // The page cannot swap the key for another.
  EXPECT_EQ(p.page().evaluate("(() => { try { window.__TALLYROOST__ = {key: 'x'}; } catch (e) {} "
                              "try { window.__TALLYROOST__.key = 'x'; } catch (e) {} "
                              "return window.__TALLYROOST__.key.length; })()"),
            Json(20));
}

// Every page file is fetched through the page and hashed there; status 200 and a digest equal to
// the embedded bytes' digest show the files are served unchanged.
TEST_F(Window, ServesTheEmbeddedFilesUnchangedAndNothingElse) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  // Each path the page uses must also be in the asset table, or the comparison has no bytes to
  // hash.
  for (const std::string& path : test::page_paths()) {
    auto asset = find_asset(path);
    ASSERT_TRUE(asset) << path;
    Json settled = p.page().settle(
        "fetch('" + path +
        "').then(r => r.arrayBuffer().then(b => crypto.subtle.digest('SHA-256', b)).then(d => ({status: r.status, "
        "sha256: Array.from(new Uint8Array(d), x => x.toString(16).padStart(2, '0')).join('')})))");
    EXPECT_EQ(settled, Json({{"value", {{"status", 200}, {"sha256", sha256_hex(asset->bytes)}}}})) << path;
  }
  // Paths outside the table (the bare root, a near miss, a directory, and paths climbing with
  // "..") each get 404 rather than some other file.
  for (const char* path : {"/", "/index.htm", "/assets/", "/fonts/../index.html.br", "/../etc/passwd"}) {
    Json settled = p.page().settle("fetch('" + std::string(path) + "').then(r => r.status)");
    EXPECT_EQ(settled, Json({{"value", 404}})) << path;
  }
}

TEST_F(Window, KeepsLocalStorageWhenClosedAndStartedAgain) {
  // The non-ASCII characters check that the text comes back with the same encoding, not only the
  // same length.
  const std::string kValue = "kept \u00e9\u2713";
  // Each way of ending is a separate round; the value starts with that round's name, so a value
  // left over from an earlier round cannot pass.
  for (const char* how : {"window closed", "page asks to quit", "SIGTERM"}) {
    {
      // The inner braces end the first harness before the second program is started on the same
      // data directory.
      WindowProgram first(display_, data_.path());
      ASSERT_EQ(first.shown_startup_state(), kUnblocked) << how;
      // Json::dump turns the value into a quoted JavaScript string literal, escapes included.
      first.page().evaluate("localStorage.setItem('window-test', " + Json(std::string(how) + kValue).dump() + ")");
      if (std::string_view(how) == "window closed") {
        auto asked = test::ask_window_to_close(first.display(), first.window());
        ASSERT_TRUE(asked) << asked.error();
      } else if (std::string_view(how) == "page asks to quit") {
        // Uses start rather than settle, since the program exits on this call.
        first.page().start(
            "window.webkit.messageHandlers.tallyroost.postMessage({key: window.__TALLYROOST__.key, cmd: 'quit_app', "
            "args: {}})");
      } else {
        ::kill(first.process().pid(), SIGTERM);
      }
      // All three endings (closing the window, the page's quit command, SIGTERM) must end with
      // status zero.
      EXPECT_TRUE(exited_with_zero(first.process())) << how;
    }
    WindowProgram again(display_, data_.path());
    ASSERT_EQ(again.shown_startup_state(), kUnblocked) << how;
    EXPECT_EQ(again.page().evaluate("localStorage.getItem('window-test')"), Json(std::string(how) + kValue)) << how;
    ::kill(again.process().pid(), SIGTERM);
    EXPECT_TRUE(exited_with_zero(again.process())) << how;
  }
}

// The first end of the page's process brings a reload with a one-time notice; a second end soon
// after brings a plain error page instead of another reload.
TEST_F(Window, ReloadsThePageOnceWhenItsProcessEndsAndShowsTheCauseTheSecondTime) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  // On a first, ordinary load the page object has no notice.
  EXPECT_EQ(p.page().evaluate("window.__TALLYROOST__.notice === undefined"), Json(true));

  // end_page_processes answers the ids of the processes it ended; an empty list means nothing was
  // ended, so the rest would test nothing.
  std::vector<pid_t> ended = p.end_page_processes();
  ASSERT_FALSE(ended.empty());
  // The page comes back with its key and bridge, and is told once that it was loaded again.
  EXPECT_EQ(p.reconnect_page(ended).wait_for("window.__TALLYROOST__ ? window.__TALLYROOST__.notice : null",
                                             [](const Json& v) { return v.is_string(); }, 60s),
            Json("The page stopped unexpectedly and was loaded again."));
  // After the reload the startup answer and a bridge call work as before, so the new page has its
  // key and the bridge again.
  EXPECT_EQ(p.shown_startup_state(), kUnblocked);
  Json settled = p.page().settle(
      "window.webkit.messageHandlers.tallyroost.postMessage({key: window.__TALLYROOST__.key, cmd: 'startup_state', "
      "args: {}})");
  EXPECT_EQ(settled, Json({{"value", {{"ok", true}, {"value", {{"blocked", false}}}}}}));
  // Loading the page again by hand brings no notice. The page marked before the reload is the old
  // one, still there for a moment after the reload is asked for.
  p.page().evaluate("window.__test_before_reload = true, setTimeout(() => location.reload(), 0), 0");
  // Answers null until the marker is gone (the new page) and the page object exists, so only a
  // boolean from the new page ends the wait.
  EXPECT_EQ(p.page().wait_for("!window.__test_before_reload && window.__TALLYROOST__ ? "
                              "window.__TALLYROOST__.notice === undefined : null",
                              [](const Json& v) { return v.is_boolean(); }, 60s),
            Json(true));

  // A second end soon after: a plain page with the cause, not another reload.
  ended = p.end_page_processes();
  ASSERT_FALSE(ended.empty());
  Json text = p.reconnect_page(ended).wait_for(
      "document.body ? document.body.innerText : null",
      [](const Json& v) { return v.is_string() && !v.get<std::string>().empty(); }, 60s);
  EXPECT_NE(text.get<std::string>().find("The page's process crashed."), std::string::npos) << text;
  EXPECT_EQ(p.page().evaluate("window.__TALLYROOST__ === undefined"), Json(true));
  // The program survives both ends and still exits with zero on SIGTERM.
  EXPECT_TRUE(p.process().running());
  ::kill(p.process().pid(), SIGTERM);
  EXPECT_TRUE(exited_with_zero(p.process()));
}

// A plan with the names a user may type that are too long for their boxes, seeded through the
// page's own bridge: names of 200 characters without a space (an account, a bill, an income, a
// transfer, a one-time expense), a word of 47 characters alone in its year, a category of three
// words. Answers the names, by what they name.
Json seed_long_names(PageInspector& page) {
  // 200 characters of `words` run together, as pasted from a statement.
  const auto unbroken = [](const std::string& words) {
    // Repeats the words until there are at least 200 characters and keeps exactly 200: the
    // 45-character account words run five times (225 characters), so the last copy is cut
    // mid-word.
    std::string name;
    while (name.size() < 200) name += words;
    return name.substr(0, 200);
  };
  // Each entry's key says what the name names; the function answers this map so the test can look
  // a name up by its key. "kitchen" is the single 47-character word, used alone as its own
  // expense.
  const Json names = {
      {"account", unbroken("CreditUnionShareSavingsAccountMember0042Joint")},
      {"bill", unbroken("MunicipalWaterAndSewerUtilityAutopayReference77310")},
      {"stream", unbroken("FreelanceDesignRetainerInvoicesPaidViaTransfer")},
      {"transfer", unbroken("SweepToHighYieldSavingsAfterPaydayStandingOrder")},
      {"expense", unbroken("KitchenRenovationDepositToContractorInvoice2231")},
      {"kitchen", "KitchenRenovationDepositToContractorInvoice2231"},
      {"category", "Subscriptions & memberships"},
  };
  // call rejects with the command's name and its error whenever a reply is not ok, so any failed
  // step shows up in the settled value. month(offset) gives the first of the month offset months
  // from today, with Date carrying over into later years.
  const std::string script = R"((async (names) => {
    const call = (cmd, args = {}) =>
      window.webkit.messageHandlers.tallyroost
        .postMessage({ key: window.__TALLYROOST__.key, cmd, args })
        .then((r) => { if (!r.ok) throw new Error(`${cmd}: ${JSON.stringify(r.error)}`); return r.value; });
    const month = (offset) => {
      const d = new Date();
      const m = new Date(d.getFullYear(), d.getMonth() + offset, 1);
      return `${m.getFullYear()}-${String(m.getMonth() + 1).padStart(2, "0")}-01`;
    };
    await call("set_update_check", { enabled: false });
    const checking = (await call("create_account", {
      body: { name: "Everyday Checking", type: "checking", current_balance: 2500 } })).id;
    const savings = (await call("create_account", {
      body: { name: names.account, type: "savings", current_balance: 900 } })).id;
    const scenarios = await call("list_scenarios");
    const baseline = scenarios.find((s) => s.is_baseline) ?? scenarios[0];
    await call("create_income_stream", { body: { scenario_id: baseline.id, label: names.stream, amount: 800,
      frequency: "monthly", start_month: month(0), deposit_account_id: checking } });
    const bill = (label, category, from) => call("create_bill", { body: { label, category, default_amount: 45,
      frequency: "monthly", start_month: month(0), pay_from_account_id: from } });
    await bill(names.bill, "Utilities", savings);
    await bill("Climbing gym", names.category, checking);
    await call("create_transfer", { body: { label: names.transfer, from_account_id: checking,
      to_account_id: savings, frequency: "monthly", amount_mode: "fixed", amount: 100, start_month: month(0) } });
    await call("create_one_time_expense", { body: { label: names.expense, amount: 2500,
      planned_month: month(7), pay_from_account_id: checking } });
    await call("create_one_time_expense", { body: { label: names.kitchen, amount: 900,
      planned_month: month(44), pay_from_account_id: checking } });
  }))";
  // The async function returns nothing, so a clean run settles with a null value; any rejected
  // call settles otherwise and fails here.
  EXPECT_EQ(page.settle(script + "(" + names.dump() + ")"), Json({{"value", nullptr}}));
  return names;
}

// The browser tests' look at the names the page cuts (frontend/e2e/cut-names.js), run in this
// window's page before each call of one of its functions.
std::string cut_names_look() {
  // Reads the whole script into a string; a missing file gives an empty string, which the check
  // for tallyroostCutNames catches.
  std::ifstream in(test::source_dir() / "frontend" / "e2e" / "cut-names.js");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(Window, CutsEveryLongNameWithAnEllipsisAndBreaksNoWordAt1280By800And900By600) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  const std::string w = p.window();
  const Json names = seed_long_names(p.page());
  const std::string look = cut_names_look();
  // Without this name the script would not define the functions called below.
  ASSERT_NE(look.find("tallyroostCutNames"), std::string::npos);
  // Loaded again, so that every list is read anew.
  p.page().evaluate("window.__test_before_reload = true, setTimeout(() => location.reload(), 0), 0");
  // Waits for a nav item while the marker is unset, that is, on the freshly loaded page.
  p.page().wait_for("!window.__test_before_reload && document.querySelector('.nav-item') !== null",
                    [](const Json& v) { return v == Json(true); }, 60s);

  struct Screen {
    std::string nav;
    std::string heading;
    // The names shown cut on the screen (by what they name), and where.
    std::vector<std::pair<std::string, std::string>> cut;
  };
  // Each screen pairs the nav label to click, the heading that shows it has opened, and the names
  // expected cut together with the selector of the element holding each.
  const Screen screens[] = {
      {"Events", "Income events", {{"expense", ".data-table"}}},
      {"Bills", "Regular bills", {{"bill", ".data-table"}, {"account", ".data-table"}}},
      {"Cash Flow",
       "Cash Flow",
       {{"stream", ".checklist-item"}, {"transfer", ".cf-summary-card"}, {"account", ".checklist-note"}}},
  };
  // Both the usual size and the minimum; after each resize the page's own innerWidth and
  // innerHeight must match before any screen is looked at.
  for (const Size size : {Size{1280, 800}, Size{900, 600}}) {
    p.tool("/usr/bin/xdotool", {"windowsize", w, std::to_string(size.width), std::to_string(size.height)});
    p.page().wait_for("window.innerWidth === " + std::to_string(size.width) +
                          " && window.innerHeight === " + std::to_string(size.height),
                      [](const Json& v) { return v == Json(true); });
    for (const Screen& screen : screens) {
      const std::string where = screen.nav + " at " + std::to_string(size.width) + " x " + std::to_string(size.height);
      // Clicks the first nav item whose text includes the label; ", 0" keeps the answer a plain
      // value.
      p.page().evaluate("[...document.querySelectorAll('.nav-item')].find((e) => e.textContent.includes(" +
                        Json(screen.nav).dump() + ")).click(), 0");
      // Builds one expression that is true only when the heading is shown and every expected name
      // is present inside its container, so the look runs on a finished screen.
      std::string shown = "[...document.querySelectorAll('h1')].some((h) => h.textContent === " +
                          Json(screen.heading).dump() + ")";
      for (const auto& [name, inside] : screen.cut) {
        shown += " && [...document.querySelectorAll(" + Json(inside).dump() +
                 ")].some((el) => el.textContent.includes(" + Json(names[name]).dump() + "))";
      }
      p.page().wait_for(shown, [](const Json& v) { return v == Json(true); }, 30s);
      // Defines the look's functions in the page; the trailing 0 becomes the answer, so evaluate
      // does not return the script's last value.
      p.page().evaluate(look + "\n0");
      // settled() resolving with nothing means the page has finished laying out before the two
      // checks below.
      EXPECT_EQ(p.page().settle("tallyroostCutNames.settled()"), Json({{"value", nullptr}})) << where;

      // Each list must be empty: no text cut without an ellipsis, and no word broken across lines
      // inside these elements.
      EXPECT_EQ(p.page().evaluate("tallyroostCutNames.cutWithoutEllipsis()"), Json::array()) << where;
      EXPECT_EQ(p.page().evaluate("tallyroostCutNames.brokenWords('td, th, .long-name, .checklist-item, "
                                  ".cf-summary-card')"),
                Json::array())
          << where;
      // Each expected name must sit in an element's title inside its container while that element
      // is wider in content than in view by more than 1 px, so the name really is cut on screen.
      for (const auto& [name, inside] : screen.cut) {
        EXPECT_EQ(p.page().evaluate("[...document.querySelectorAll(" + Json(inside + " [title]").dump() +
                                    ")].some((el) => el.title.includes(" + Json(names[name]).dump() +
                                    ") && el.scrollWidth > el.clientWidth + 1)"),
                  Json(true))
            << where << ": the " << name << " is not shown cut in " << inside;
      }
    }
  }
}

// A page left alone on a screen runs no animation once the logo's flower has bloomed, and the
// window then uses next to no processor time. A flower that bloomed without end kept the page's
// process and the window drawing all the time.
TEST_F(Window, RestsWhenLeftAloneOnAScreen) {
  WindowProgram p(display_, data_.path());
  ASSERT_EQ(p.shown_startup_state(), kUnblocked);
  // Posts a bridge command, records a failure when the reply is not ok, and answers the reply's
  // value, or null when it has none.
  const auto call = [&](const std::string& command, const std::string& args) {
    Json settled = p.page().settle("window.webkit.messageHandlers.tallyroost.postMessage({key: "
                                   "window.__TALLYROOST__.key, cmd: '" + command + "', args: " + args + "})");
    EXPECT_EQ(settled["value"].value("ok", false), true) << command << ": " << settled;
    return settled["value"].value("value", Json(nullptr));
  };
  // A plan with a forecast to draw, and no question at start to cover the screen.
  call("set_update_check", "{enabled: false}");
  // The new account's id, or 0 when the reply has none, is written into the later commands'
  // argument text.
  const std::string checking = std::to_string(
      call("create_account", "{body: {name: 'Checking', type: 'checking', current_balance: 3000}}").value("id", 0));
  const Json scenarios = call("list_scenarios", "{}");
  // The income stream is put in the first scenario listed, so at least one is needed.
  ASSERT_TRUE(scenarios.is_array() && !scenarios.empty()) << scenarios;
  call("create_income_stream", "{body: {scenario_id: " + std::to_string(scenarios[0].value("id", 0)) +
                                   ", label: 'Salary', amount: 2000, frequency: 'monthly', start_month: '2026-01', "
                                   "deposit_account_id: " + checking + "}}");
  call("create_bill", "{body: {label: 'Rent', default_amount: 1200, start_month: '2026-01', pay_from_account_id: " +
                          checking + "}}");
  // Reloads so that the app starts on the new plan, then waits for the forecast chart on the new
  // page.
  p.page().evaluate("window.__test_before_reload = true, setTimeout(() => location.reload(), 0), 0");
  p.page().wait_for("!window.__test_before_reload && document.querySelector('.app-shell .chart-card') !== null",
                    [](const Json& v) { return v == Json(true); }, 60s);

  const pid_t program = p.process().pid();
  // Lists the names of running animations; an animation without animationName is listed as
  // 'script'.
  const std::string running =
      "document.getAnimations().filter(a => a.playState === 'running').map(a => a.animationName ?? 'script')";
  // The check is repeated on each of four screens, opened through the nav and confirmed by the
  // active label and a heading.
  for (const std::string screen : {"Dashboard", "Bills", "Events", "Settings"}) {
    p.page().evaluate("[...document.querySelectorAll('.nav-item')].find(b => b.textContent.includes('" + screen +
                      "')).click(), 0");
    p.page().wait_for("document.querySelector('.nav-active .nav-label').textContent === '" + screen +
                          "' && document.querySelector('.main-content h1') !== null",
                      [](const Json& v) { return v == Json(true); }, 30s);
    // The flower's first blooms take a few seconds; after them nothing runs.
    Json left;
    // Waits up to 20 s for no running animations; if the wait ends by throwing, the list as it
    // stands is taken, so the check below names what still runs.
    try {
      left = p.page().wait_for(running, [](const Json& v) { return v == Json::array(); }, 20s);
    } catch (const std::exception&) {
      left = p.page().evaluate(running);
    }
    EXPECT_EQ(left, Json::array()) << "animations running on " << screen;

    // The least used in a stretch of 3 seconds, once what showing the screen started has ended
    // (the web view itself may draw for a few seconds more after a screen is shown).
    double least = 1e9;
    // Up to eight 3-second stretches, at most 24 s, stopping at the first under 0.4 s; the least
    // one is kept, so a stretch still busy from showing the screen does not fail the test.
    for (int stretch = 0; stretch < 8 && least >= 0.4; ++stretch) {
      const double before = processor_seconds(program);
      std::this_thread::sleep_for(3s);
      least = std::min(least, processor_seconds(program) - before);
    }
    EXPECT_LT(least, 0.4) << "processor seconds in 3 s left alone on " << screen;
  }
}

// Display :65001 has no X server, and the other variables are emptied, so opening the window
// fails.
TEST(WindowSetup, StopsWithTheCauseWhenTheWindowCannotBeMade) {
  TempDir data;
  // Through a shell only to read the program's standard error.
  ChildProcess p("/bin/sh", {"-c", "exec \"$0\" 2>&1", TR_PROGRAM_PATH},
                 {{"DISPLAY", ":65001"},
                  {"WAYLAND_DISPLAY", ""},
                  {"TALLYROOST_HEADLESS", ""},
                  {"TALLYROOST_DB", ""},
                  {"XDG_DATA_HOME", data.path().string()}});
  std::string output;
  while (auto line = p.read_line(20s)) output += *line + "\n";
  auto status = p.wait_exit(20s);
  ASSERT_TRUE(status);
  // The program must exit with a nonzero status and print exactly one line naming the display.
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0);
  EXPECT_EQ(output, "Failed to setup app: cannot open display: :65001\n");
  // No data directory is made, so the failure comes before anything is written to the data
  // directory.
  EXPECT_FALSE(std::filesystem::exists(data.path() / "com.tallyroost" / "data"));
}

}  // namespace
}  // namespace tr
