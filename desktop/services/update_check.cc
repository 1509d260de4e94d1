/*
 * Judges the website's version answer and runs the update check around it. run_update_check loads
 * the preferences, fetches the answer once and hands the body to judge_update_answer. That
 * function parses it, compares the published release with the running version and, for a newer one
 * not skipped, gathers cleaned highlights. The outcome is stored as last_check, and only an offer
 * goes back to the page.
 */
#include "desktop/services/update_check.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <chrono>
#include <iostream>

#include "db-writer/editor/request.h"
#include "desktop/platform/http_get.h"
#include "desktop/platform/semver.h"
#include "desktop/services/prefs.h"
#include "desktop/services/web_pages.h"

namespace tr {

namespace {

constexpr size_t kMaxHighlights = 5;
// Counted in code points, with inserted spaces and the ellipsis included.
constexpr int32_t kMaxHighlightChars = 200;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

UpdateOutcome no_answer() { return UpdateOutcome{"no_answer", std::nullopt, std::nullopt}; }

// Covers the C0 controls, DEL and the C1 range.
bool is_control(UChar32 c) { return (c >= 0 && c <= 0x1F) || (c >= 0x7F && c <= 0x9F); }

}  // namespace

std::optional<std::string> clean_highlight(std::string_view text) {
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  auto length = static_cast<int32_t>(text.size());
  std::string out;
  int32_t chars = 0;
  bool gap = false;
  for (int32_t at = 0; at < length;) {
    int32_t start = at;
    UChar32 c = 0;
    // An ill-formed sequence yields a negative c, which is neither control nor space, so its bytes
    // are copied as they are.
    U8_NEXT(p, at, length, c);
    if (is_control(c) || (c >= 0 && u_isUWhiteSpace(c))) {
      // A gap is remembered only after kept text, so leading space is dropped and a trailing gap
      // is never written: "  a \t b " gives "a b".
      gap = !out.empty();
      continue;
    }
    if (gap) {
      out += ' ';
      ++chars;
      gap = false;
    }
    out.append(text.substr(static_cast<size_t>(start), static_cast<size_t>(at - start)));
    ++chars;
  }
  if (chars == 0) return std::nullopt;
  if (chars > kMaxHighlightChars) {
    int32_t cut = 0;
    // U8_FWD_N steps 199 code points to find the byte offset, so a 250-character line becomes 199
    // characters plus the ellipsis, 200 in all.
    U8_FWD_N(reinterpret_cast<const uint8_t*>(out.data()), cut, static_cast<int32_t>(out.size()),
             kMaxHighlightChars - 1);
    out.resize(static_cast<size_t>(cut));
    out += kEllipsis;
  }
  return out;
}

std::vector<std::string> collect_highlights(const Json& items) {
  std::vector<std::string> lines;
  if (!items.is_array()) return lines;
  for (const Json& item : items) {
    // Only kept lines count toward the five, so items that clean to nothing use no place.
    if (lines.size() == kMaxHighlights) break;
    if (!item.is_string()) continue;
    if (auto line = clean_highlight(item.get_ref<const std::string&>())) lines.push_back(std::move(*line));
  }
  return lines;
}

UpdateOutcome judge_update_answer(std::string_view body, const std::optional<std::string>& skipped_version) {
  // With exceptions off, bad JSON gives a discarded value instead of throwing.
  Json answer = Json::parse(body, nullptr, false);
  if (answer.is_discarded() || !answer.is_object()) return no_answer();
  auto version = answer.find("version");
  if (version == answer.end() || !version->is_string()) return no_answer();
  auto published = parse_semver(trim_unicode_space(version->get_ref<const std::string&>()));
  if (!published || !published->is_release()) return no_answer();

  // Parsed once, on the first call.
  static const SemVer running = *parse_semver(kAppVersion);
  std::string text = published->core_text();
  // An equal or older published version counts as newest.
  if (semver_precedence(*published, running) <= 0) return UpdateOutcome{"newest", text, std::nullopt};
  if (skipped_version == text) return UpdateOutcome{"skipped", text, std::nullopt};
  auto highlights = answer.find("highlights");
  UpdateOffer offer{text, highlights == answer.end() ? std::vector<std::string>{} : collect_highlights(*highlights)};
  return UpdateOutcome{"available", std::move(text), std::move(offer)};
}

Json update_offer_json(const UpdateOffer& offer) {
  return Json{{"version", offer.version}, {"highlights", offer.highlights}};
}

Json run_update_check(const App& app, bool manual, const std::function<Date()>& today,
                      std::chrono::milliseconds time_limit) {
  Prefs prefs = load_prefs(app);
  // An automatic check runs only when the stored setting is true.
  if (!manual && prefs.update_check != true) return nullptr;

  const HttpGetLimits limits{"Tallyroost", time_limit, time_limit, kMaxUpdateAnswerBytes};
  auto body = http_get(site_address() + "/version.php", limits);
  // A failed or timed-out request counts as no_answer.
  UpdateOutcome outcome = body ? judge_update_answer(*body, prefs.skipped_version) : no_answer();

  // The file is read again under the lock, so a choice made while the request ran survives.
  LastCheck last{date_text(today()), outcome.result, outcome.version};
  if (auto saved = update_prefs(app, [&last](Prefs& p) { p.last_check = last; }); !saved) {
    // The page still gets its answer; the lost record must not go unseen.
    std::cerr << "tallyroost: could not record the update check: " << saved.error() << '\n' << std::flush;
  }

  // Only an available outcome carries an offer.
  if (outcome.offer) return update_offer_json(*outcome.offer);
  return nullptr;
}

}  // namespace tr
