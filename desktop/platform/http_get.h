// One HTTP GET through libcurl that accepts only a 200 answer with a small body.
#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <string>

namespace tr {

struct HttpGetLimits {
  std::string user_agent;
  std::chrono::milliseconds connect_timeout;
  std::chrono::milliseconds total_timeout;  // from the start until the last byte of the body
  size_t max_body_bytes;                    // a body of exactly this size is accepted
};

// The body of a status-200 answer to a GET of `url` (http or https). Redirects are not followed;
// TLS verification and the proxy environment variables are libcurl's defaults. Any other status,
// a stated or read body above the limit, a time-out or a transport failure gives a short text
// saying what went wrong.
[[nodiscard]] std::expected<std::string, std::string> http_get(const std::string& url, const HttpGetLimits& limits);

}  // namespace tr
