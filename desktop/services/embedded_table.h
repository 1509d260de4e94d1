// The page's files as the build embeds them: one Brotli-compressed entry per served path. The
// table's definition is generated into the build folder from frontend/dist.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace tr {

struct EmbeddedAsset {
  std::string_view path;       // as the web view asks for it, such as "/index.html"
  const unsigned char* data;   // the file compressed with Brotli
  std::size_t size;            // compressed size in bytes
  std::size_t original_size;   // the file's own size in bytes
};

// Empty when the page had not been built when the program was configured.
std::span<const EmbeddedAsset> embedded_assets();

}  // namespace tr
