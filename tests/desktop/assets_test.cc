/*
 * Checks the program's embedded page assets against the page's built files on disk.
 * embedded_assets lists the compiled-in entries, and find_asset looks up a request path and gives
 * back the decompressed bytes with a content type. The expected paths come from test::page_paths,
 * each paired with a content type chosen by its file ending. The tests compare the path sets and
 * byte contents, check that the document references the script and style sheet, and check that
 * lookup needs an exact path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "desktop/services/asset_table.h"
#include "desktop/services/embedded_table.h"
#include "tests/support/page_files.h"
#include "tests/support/temp_dir.h"

namespace tr {
namespace {

// The page's built files, next to this source tree.
const std::filesystem::path kDist = test::page_dist();

// Each served path with the content type it must come with.
std::vector<std::pair<std::string, std::string>> served() {
  // A path whose ending matches no entry keeps "?", so any unexpected file type fails the
  // content-type check.
  const std::pair<std::string, std::string> types[] = {{".html", "text/html; charset=utf-8"},
                                                       {".js", "text/javascript; charset=utf-8"},
                                                       {".css", "text/css; charset=utf-8"},
                                                       {".ttf", "font/ttf"}};
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& path : test::page_paths()) {
    std::string type = "?";
    for (const auto& [ending, t] : types) {
      if (path.ends_with(ending)) type = t;
    }
    out.emplace_back(path, type);
  }
  return out;
}

// Built once at static initialisation and shared by every test.
const std::vector<std::pair<std::string, std::string>> kServed = served();

// Comparing sets alone would hide a duplicated path, because the set collapses it; the size check
// catches that.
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
    // substr(1) drops the leading slash so the served path joins under kDist instead of replacing
    // it.
    const std::string on_disk = test::bytes_of(kDist / path.substr(1));
    ASSERT_FALSE(on_disk.empty());
    // Comparing with EXPECT_TRUE makes a failure print only the two sizes, not the whole file
    // contents.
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
  // page_path_ending supplies the built file's served path with that ending, so the test follows
  // the built file names.
  EXPECT_NE(index->bytes.find("type=\"module\" crossorigin src=\"" + test::page_path_ending(".js") + "\""),
            std::string::npos);
  EXPECT_NE(index->bytes.find("href=\"" + test::page_path_ending(".css") + "\""), std::string::npos);
}

TEST(AssetTable, AnswersNothingForOtherPaths) {
  // Lookup does no normalisation: an empty path, a missing leading slash, a different case, a
  // query string, a trailing slash, dot segments and a doubled slash all miss, as do paths that
  // are not in the table.
  for (const char* path : {"", "/", "index.html", "/index.htm", "/INDEX.HTML", "/index.html?x=1", "/index.html/",
                           "/assets/", "/assets/index.js", "/fonts/../index.html", "//index.html",
                           "/fonts/Sora-Bold.ttf", "/favicon.ico"}) {
    EXPECT_FALSE(find_asset(path).has_value()) << path;
  }
}

}  // namespace
}  // namespace tr
