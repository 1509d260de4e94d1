#include "desktop/platform/http_get.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace tr {

namespace {

// curl_global_init is not safe to race with other threads' first use; it runs once and is never
// undone, as the process may check again at any time.
bool curl_ready() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ok;
}

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

struct Transfer {
  CURL* curl;
  size_t max_body_bytes;
  std::string body;
  bool too_large = false;
  bool wrong_status = false;
};

// Stops at the first body bytes of an answer other than 200, and as soon as the body grows past
// the limit (a body without a stated length is only known by reading it).
size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  long status = 0;
  curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) {
    t->wrong_status = true;
    return 0;
  }
  if (t->body.size() + n > t->max_body_bytes) {
    t->too_large = true;
    return 0;
  }
  t->body.append(data, n);
  return n;
}

}  // namespace

std::expected<std::string, std::string> http_get(const std::string& url, const HttpGetLimits& limits) {
  if (!curl_ready()) return std::unexpected(std::string("the HTTP client could not be set up"));
  Easy easy(curl_easy_init());
  if (!easy) return std::unexpected(std::string("the HTTP client could not be set up"));
  CURL* c = easy.get();
  Transfer t{c, limits.max_body_bytes, {}};
  char error[CURL_ERROR_SIZE] = {};

  bool set = curl_easy_setopt(c, CURLOPT_URL, url.c_str()) == CURLE_OK &&
             curl_easy_setopt(c, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
             curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
             curl_easy_setopt(c, CURLOPT_USERAGENT, limits.user_agent.c_str()) == CURLE_OK &&
             curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
             curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout.count())) ==
                 CURLE_OK &&
             curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total_timeout.count())) == CURLE_OK &&
             // Worker threads must not get signals from the resolver.
             curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
             // A stated length above the limit ends the transfer before any body byte is read.
             curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_body_bytes)) ==
                 CURLE_OK &&
             curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body) == CURLE_OK &&
             curl_easy_setopt(c, CURLOPT_WRITEDATA, &t) == CURLE_OK &&
             curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error) == CURLE_OK;
  if (!set) return std::unexpected(std::string("the HTTP client could not be set up"));

  CURLcode rc = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (t.wrong_status || (rc == CURLE_OK && status != 200)) return std::unexpected("status " + std::to_string(status));
  if (t.too_large || rc == CURLE_FILESIZE_EXCEEDED) return std::unexpected(std::string("the answer is too large"));
  if (rc != CURLE_OK) return std::unexpected(std::string(error[0] != '\0' ? error : curl_easy_strerror(rc)));
  return std::move(t.body);
}

}  // namespace tr
