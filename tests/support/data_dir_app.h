// An application handle whose data folder (or its failure) is chosen by the test.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "desktop/app.h"

namespace tr::test {

class DataDirApp : public App {
 public:
  explicit DataDirApp(std::expected<std::filesystem::path, std::string> dir) : dir_(std::move(dir)) {}
  std::expected<std::filesystem::path, std::string> app_data_dir() const override { return dir_; }

 private:
  std::expected<std::filesystem::path, std::string> dir_;
};

}  // namespace tr::test
