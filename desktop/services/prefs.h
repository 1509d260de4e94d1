// The preferences file "app-prefs.json" in the application-data folder: whether the user allows
// the automatic update check, the version the user chose to skip and the outcome of the last
// check. The commands that read and change it are in desktop/commands/prefs_commands.h.
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "db-loader/json_util.h"
#include "desktop/app.h"

namespace tr {

// The running program's version.
inline constexpr std::string_view kAppVersion = "1.3.8";

// A preferences file larger than this counts as damaged: it is moved aside, with a line on
// standard error, and the defaults are used.
inline constexpr size_t kMaxPrefsFileBytes = 64 * 1024;

// The longest version text `skip_update_version` stores.
inline constexpr size_t kMaxVersionTextBytes = 64;
inline constexpr std::string_view kBadVersionText =
    "bad version: a version is 1 to 64 letters, digits, dots, hyphens, plus signs or spaces";

struct LastCheck {
  std::string date;                    // "YYYY-MM-DD", the local date on which the check ended
  std::string result;                  // "available", "skipped", "newest" or "no_answer"
  std::optional<std::string> version;  // the published version; none for "no_answer"

  bool operator==(const LastCheck&) const = default;
};

struct Prefs {
  std::optional<bool> update_check;           // none: the user has not decided yet
  std::optional<std::string> skipped_version;  // exactly as the page sent it
  std::optional<LastCheck> last_check;

  bool operator==(const Prefs&) const = default;
};

// The full path of "app-prefs.json"; "app_data_dir: " and the resolver's text when there is no
// application-data folder. Creates nothing.
[[nodiscard]] std::expected<std::filesystem::path, std::string> prefs_path(const App& app);

// The record in the file text, or none when the text counts as no file at all: a byte-order
// mark, a JSON error or trailing text, a recognised key given twice, a value of another type, a
// `last_check` without "date" or "result". Unknown keys are skipped; a JSON array holding the
// values in field order is read as well.
[[nodiscard]] std::optional<Prefs> parse_prefs_text(std::string_view text);

// The file's text: two-space indentation, all three keys in field order, absent values as null,
// no line break after the closing brace.
[[nodiscard]] std::expected<std::string, std::string> prefs_file_text(const Prefs& prefs);

// The stored record; whatever goes wrong reads as all fields absent. A path that is not a regular
// file, or a file over `kMaxPrefsFileBytes`, is also reported on standard error; the oversized file
// is renamed to "app-prefs.json.too-large.XXXXXX" beside it.
[[nodiscard]] Prefs load_prefs(const App& app);

// Replaces the file with `prefs` through the work file "app-prefs.json.tmp" and one rename, so a
// reader always finds a whole file. The work file is created anew (never through a link) and is
// removed again when the save fails. Something other than a regular file at the path is never
// replaced. Failures: the path's text, "prefs dir: …", "prefs: …", "prefs write: …",
// "prefs save: …".
[[nodiscard]] std::expected<void, std::string> save_prefs(const App& app, const Prefs& prefs);

// Reads the file, applies `change` and saves the result, all under the one lock that every save
// of this process takes, so two changes never undo each other. Gives the record as saved.
[[nodiscard]] std::expected<Prefs, std::string> update_prefs(const App& app,
                                                             const std::function<void(Prefs&)>& change);

// The answer of `get_app_prefs` and `set_update_check`: the three fields (absent ones as null)
// and `current_version`.
[[nodiscard]] Json app_prefs_json(const Prefs& prefs);

// True for a text `skip_update_version` accepts: 1 to `kMaxVersionTextBytes` ASCII letters,
// digits, ".", "-", "+" or spaces.
[[nodiscard]] bool is_plausible_version(std::string_view text);

}  // namespace tr
