// The update check: asks the product's website for the newest published version, compares it
// with the running one, records the outcome in the preferences file and offers a newer version to
// the page with up to five release-note lines.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db-loader/json_util.h"
#include "desktop/app.h"
#include "engine/dates.h"

namespace tr {

// The body size the check reads at most.
inline constexpr size_t kMaxUpdateAnswerBytes = 16384;

// How long the check waits for the connection, and for the whole answer.
inline constexpr std::chrono::milliseconds kUpdateCheckTimeLimit = std::chrono::seconds(5);

struct UpdateOffer {
  std::string version;  // "MAJOR.MINOR.PATCH"
  std::vector<std::string> highlights;
};

// The outcome stored as `last_check.result`, with the published version (none for
// "no_answer") and, for "available", the offer.
struct UpdateOutcome {
  std::string result;
  std::optional<std::string> version;
  std::optional<UpdateOffer> offer;
};

// The outcome for the service's answer `body`: "no_answer" unless it is a JSON object whose
// `version` string (Unicode white space trimmed) is a release version; then "newest" when it is
// not newer than the running version, "skipped" when it equals `skipped_version` byte for byte,
// else "available".
[[nodiscard]] UpdateOutcome judge_update_answer(std::string_view body, const std::optional<std::string>& skipped_version);

// The first five items of a `highlights` array that are strings and clean to something.
[[nodiscard]] std::vector<std::string> collect_highlights(const Json& items);

// Control characters become spaces; runs of Unicode white space become one space and both ends
// are trimmed; none when nothing is left; a line over 200 characters keeps 199 and gains "…".
[[nodiscard]] std::optional<std::string> clean_highlight(std::string_view text);

// {"highlights": […], "version": …}.
[[nodiscard]] Json update_offer_json(const UpdateOffer& offer);

// The check as the task runs it: unless `manual` or the stored `update_check` is true, nothing is
// asked and nothing saved. Otherwise one GET of the site's "/version.php"; the outcome goes into
// `last_check` (dated by `today` when the check ends) of the file as it is then, changing nothing
// else in it (a failed save is written to standard error). Answers the offer for "available",
// else null; never an error. A site that does not answer within `time_limit` counts as
// "no_answer".
[[nodiscard]] Json run_update_check(const App& app, bool manual, const std::function<Date()>& today = today_local,
                                    std::chrono::milliseconds time_limit = kUpdateCheckTimeLimit);

}  // namespace tr
