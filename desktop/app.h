// The handle of the running application that commands and the start-up code receive.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace tr {

class App {
 public:
  virtual ~App() = default;

  // The per-user application-data folder: $XDG_DATA_HOME when absolute, else
  // $HOME/.local/share, joined with "com.tallyroost". Nothing is created here.
  virtual std::expected<std::filesystem::path, std::string> app_data_dir() const;
};

}  // namespace tr
