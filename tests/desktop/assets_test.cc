#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "desktop/assets/asset_table.h"
#include "desktop/assets/embedded_table.h"

namespace tr {
namespace {

// The page's built files, next to this source tree.
const std::filesystem::path kDist =
    std::filesystem::path(TR_SOURCE_DIR) / "frontend" / "dist";

const std::vector<std::pair<std::string, std::string>> kServed = {
    {"/index.html", "text/html; charset=utf-8"},
    {"/assets/index-B6q2aySX.js", "text/javascript; charset=utf-8"},
    {"/assets/index-CEqjuflr.css", "text/css; charset=utf-8"},
    {"/fonts/Sora-Light.ttf", "font/ttf"},
    {"/fonts/Sora-Regular.ttf", "font/ttf"},
    {"/fonts/Sora-Medium.ttf", "font/ttf"},
    {"/fonts/Sora-SemiBold.ttf", "font/ttf"},
    {"/fonts/IBMPlexMono-Regular.ttf", "font/ttf"},
    {"/fonts/IBMPlexMono-Medium.ttf", "font/ttf"},
};

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AssetTable, HoldsExactlyThePagesNineFiles) {
  ASSERT_FALSE(embedded_assets().empty())
      << "the program embeds no page: build frontend/ (npm run build) and configure again";
  std::set<std::string> keys;
  for (const EmbeddedAsset& entry : embedded_assets()) keys.emplace(entry.path);
  std::set<std::string> expected;
  for (const auto& [path, type] : kServed) expected.insert(path);
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(embedded_assets().size(), expected.size()) << "a path appears twice";
}

TEST(AssetTable, ServesEachFileDecompressedWithItsContentType) {
  ASSERT_TRUE(std::filesystem::exists(kDist / "index.html")) << kDist << " is missing";
  for (const auto& [path, type] : kServed) {
    SCOPED_TRACE(path);
    const std::optional<Asset> asset = find_asset(path);
    ASSERT_TRUE(asset.has_value());
    EXPECT_EQ(asset->content_type, type);
    const std::string on_disk = read_file(kDist / path.substr(1));
    ASSERT_FALSE(on_disk.empty());
    EXPECT_TRUE(asset->bytes == on_disk) << "embedded " << asset->bytes.size() << " bytes, file has "
                                         << on_disk.size();
  }
}

TEST(AssetTable, TheDocumentLoadsTheBundleAndStyleSheet) {
  const std::optional<Asset> index = find_asset("/index.html");
  ASSERT_TRUE(index.has_value());
  EXPECT_NE(index->bytes.find("<html lang=\"en\">"), std::string::npos);
  EXPECT_NE(index->bytes.find("<title>Tallyroost</title>"), std::string::npos);
  EXPECT_NE(index->bytes.find("<div id=\"root\"></div>"), std::string::npos);
  EXPECT_NE(index->bytes.find("type=\"module\" crossorigin src=\"/assets/index-B6q2aySX.js\""), std::string::npos);
  EXPECT_NE(index->bytes.find("href=\"/assets/index-CEqjuflr.css\""), std::string::npos);
}

TEST(AssetTable, AnswersNothingForOtherPaths) {
  for (const char* path : {"", "/", "index.html", "/index.htm", "/INDEX.HTML", "/index.html?x=1", "/index.html/",
                           "/assets/", "/assets/index.js", "/fonts/../index.html", "//index.html",
                           "/fonts/Sora-Bold.ttf", "/favicon.ico"}) {
    EXPECT_FALSE(find_asset(path).has_value()) << path;
  }
}

}  // namespace
}  // namespace tr
