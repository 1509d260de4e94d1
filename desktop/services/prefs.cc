#include "desktop/services/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "db-writer/editor/request.h"
#include "desktop/platform/keep_aside.h"

namespace tr {

namespace {

constexpr std::string_view kFileName = "app-prefs.json";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Held around every read-change-write of the file in this process.
std::mutex& prefs_lock() {
  static std::mutex lock;
  return lock;
}

std::string errno_text(int err) { return std::system_category().message(err); }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

void warn(const std::string& line) {
  std::string text = "tallyroost: " + line + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// Moves an oversized file out of the way, so the next save does not silently replace what may
// still be worth a look.
void keep_oversized_file_aside(const std::filesystem::path& path) {
  const std::string what =
      "the preferences file " + path.string() + " is larger than " + std::to_string(kMaxPrefsFileBytes) + " bytes";
  auto aside = keep_aside(path, "too-large");
  if (!aside) {
    warn(what + " and could not be kept aside (" + aside.error() + "); the defaults are used");
    return;
  }
  warn(what + "; it was kept as " + *aside + " and the defaults are used");
}

// The file's text, or none when it counts as no file. Never blocks on a FIFO or a device and
// never reads more than the size limit.
std::optional<std::string> read_prefs_file(const std::filesystem::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return std::nullopt;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode)) {
    warn("the preferences file " + path.string() + " is not a regular file; the defaults are used");
    return std::nullopt;
  }
  std::string text;
  std::array<char, 4096> buf;
  while (true) {
    ssize_t n = ::read(fd.get(), buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) return text;
    text.append(buf.data(), static_cast<size_t>(n));
    if (text.size() > kMaxPrefsFileBytes) {
      keep_oversized_file_aside(path);
      return std::nullopt;
    }
  }
}

std::expected<void, std::string> write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errno_text(errno));
    }
    if (n == 0) return std::unexpected(std::string("failed to write whole buffer"));
    text.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

// Walks the JSON text once and refuses a recognised key given twice in the record or in its
// `last_check`; a plain parse would silently keep the last one.
class DuplicateKeyCheck : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override { return open(true); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(false); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

  bool key(string_t& k) override {
    Frame& f = frames_.back();
    f.key = k;
    const auto* names = f.kind == Kind::Record ? &kRecordKeys : f.kind == Kind::LastCheck ? &kLastCheckKeys : nullptr;
    if (names == nullptr) return true;
    for (size_t i = 0; i < names->size(); ++i) {
      if ((*names)[i] == k) {
        if (f.seen[i]) return false;
        f.seen[i] = true;
      }
    }
    return true;
  }

 private:
  enum class Kind { Record, RecordArray, LastCheck, Other };
  struct Frame {
    Kind kind;
    std::string key;        // the last key read (objects)
    size_t index = 0;       // the number of values seen (arrays)
    std::array<bool, 3> seen{};
  };
  static constexpr std::array<std::string_view, 3> kRecordKeys{"update_check", "skipped_version", "last_check"};
  static constexpr std::array<std::string_view, 3> kLastCheckKeys{"date", "result", "version"};

  // Counts a value of the enclosing array; gives the position it takes there.
  size_t count_value() {
    if (frames_.empty()) return 0;
    return frames_.back().index++;
  }
  bool value() {
    count_value();
    return true;
  }
  bool open(bool object) {
    Kind kind = Kind::Other;
    if (frames_.empty()) {
      kind = object ? Kind::Record : Kind::RecordArray;
    } else {
      const Frame& parent = frames_.back();
      size_t position = count_value();
      bool last_check_slot = (parent.kind == Kind::Record && parent.key == "last_check") ||
                             (parent.kind == Kind::RecordArray && position == 2);
      if (object && last_check_slot) kind = Kind::LastCheck;
    }
    frames_.push_back(Frame{kind, {}, 0, {}});
    return true;
  }
  bool close() {
    frames_.pop_back();
    return true;
  }

  std::vector<Frame> frames_;
};

// Reads one value into `out`: null leaves it absent; false for a value of another type.
bool read_flag(const Json& v, std::optional<bool>& out) {
  if (v.is_null()) return true;
  if (!v.is_boolean()) return false;
  out = v.get<bool>();
  return true;
}

bool read_text(const Json& v, std::optional<std::string>& out) {
  if (v.is_null()) return true;
  if (!v.is_string()) return false;
  out = v.get<std::string>();
  return true;
}

bool read_last_check(const Json& v, std::optional<LastCheck>& out) {
  if (v.is_null()) return true;
  std::optional<std::string> date;
  std::optional<std::string> result;
  std::optional<std::string> version;
  if (v.is_object()) {
    for (const auto& [k, item] : v.items()) {
      if (k == "date" && !(item.is_string() && read_text(item, date))) return false;
      if (k == "result" && !(item.is_string() && read_text(item, result))) return false;
      if (k == "version" && !read_text(item, version)) return false;
    }
  } else if (v.is_array()) {
    // The array form holds all three values.
    if (v.size() != 3) return false;
    if (!v[0].is_string() || !v[1].is_string() || !read_text(v[2], version)) return false;
    date = v[0].get<std::string>();
    result = v[1].get<std::string>();
  } else {
    return false;
  }
  if (!date || !result) return false;
  out = LastCheck{std::move(*date), std::move(*result), std::move(version)};
  return true;
}

// Makes the work file new, never through a link: a leftover of an interrupted save (or anything
// else planted under that name) is removed first, and the file is created exclusively.
std::expected<FileDescriptor, std::string> create_work_file(const std::filesystem::path& work) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  for (int attempt = 0;; ++attempt) {
    FileDescriptor fd(::open(work.c_str(), kFlags, 0644));
    if (fd.valid()) return fd;
    int err = errno;
    if (err != EEXIST || attempt == 1) return std::unexpected(errno_text(err));
    if (::unlink(work.c_str()) != 0 && errno != ENOENT) return std::unexpected(errno_text(errno));
  }
}

// Under the lock, so an oversized file is moved aside by one reader only and never after a save
// of this process has already replaced it.
Prefs load_unlocked(const App& app) {
  auto path = prefs_path(app);
  if (!path) return {};
  auto text = read_prefs_file(*path);
  if (!text) return {};
  return parse_prefs_text(*text).value_or(Prefs{});
}

std::expected<void, std::string> save_unlocked(const App& app, const Prefs& prefs) {
  auto path = prefs_path(app);
  if (!path) return std::unexpected(std::move(path.error()));
  std::error_code ec;
  std::filesystem::create_directories(path->parent_path(), ec);
  if (ec) return std::unexpected("prefs dir: " + ec.message());
  auto text = prefs_file_text(prefs);
  if (!text) return std::unexpected("prefs: " + text.error());

  // Whatever else stands at the path is not ours to replace.
  struct stat st;
  if (::stat(path->c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    return std::unexpected("prefs save: " + path->string() + " is not a regular file");
  }

  std::filesystem::path work = *path;
  work.replace_extension("json.tmp");
  auto fd = create_work_file(work);
  if (!fd) return std::unexpected("prefs write: " + fd.error());
  std::string failure;
  if (auto written = write_all(fd->get(), *text); !written) {
    failure = "prefs write: " + written.error();
  } else {
    (void)::fsync(fd->get());  // a failed flush still leaves the rename to do its part
    if (::rename(work.c_str(), path->c_str()) != 0) failure = "prefs save: " + errno_text(errno);
  }
  if (!failure.empty()) {
    // The work file is ours (made exclusively above): a failed save leaves nothing behind.
    ::unlink(work.c_str());
    return std::unexpected(std::move(failure));
  }
  return {};  // the work file's handle closes here, after the rename
}

}  // namespace

std::expected<std::filesystem::path, std::string> prefs_path(const App& app) {
  auto dir = app.app_data_dir();
  if (!dir) return std::unexpected("app_data_dir: " + dir.error());
  return *dir / kFileName;
}

std::optional<Prefs> parse_prefs_text(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) return std::nullopt;
  DuplicateKeyCheck check;
  if (!Json::sax_parse(text, &check)) return std::nullopt;
  Json v = Json::parse(text, nullptr, false);
  if (v.is_discarded()) return std::nullopt;

  Prefs prefs;
  if (v.is_object()) {
    for (const auto& [k, item] : v.items()) {
      if (k == "update_check" && !read_flag(item, prefs.update_check)) return std::nullopt;
      if (k == "skipped_version" && !read_text(item, prefs.skipped_version)) return std::nullopt;
      if (k == "last_check" && !read_last_check(item, prefs.last_check)) return std::nullopt;
    }
    return prefs;
  }
  if (v.is_array()) {
    // Values in field order; missing ones stay absent.
    if (v.size() > 3) return std::nullopt;
    if (v.size() > 0 && !read_flag(v[0], prefs.update_check)) return std::nullopt;
    if (v.size() > 1 && !read_text(v[1], prefs.skipped_version)) return std::nullopt;
    if (v.size() > 2 && !read_last_check(v[2], prefs.last_check)) return std::nullopt;
    return prefs;
  }
  return std::nullopt;
}

std::expected<std::string, std::string> prefs_file_text(const Prefs& prefs) {
  using Ordered = nlohmann::ordered_json;
  auto opt = [](const auto& v) -> Ordered {
    if (!v) return nullptr;
    return *v;
  };
  Ordered last_check = nullptr;
  if (prefs.last_check) {
    last_check = Ordered::object();
    last_check["date"] = prefs.last_check->date;
    last_check["result"] = prefs.last_check->result;
    last_check["version"] = opt(prefs.last_check->version);
  }
  Ordered record = Ordered::object();
  record["update_check"] = opt(prefs.update_check);
  record["skipped_version"] = opt(prefs.skipped_version);
  record["last_check"] = std::move(last_check);
  try {
    return record.dump(2, ' ', false, Ordered::error_handler_t::strict);
  } catch (const Ordered::exception& e) {
    return std::unexpected(std::string(e.what()));
  }
}

Prefs load_prefs(const App& app) {
  std::lock_guard lock(prefs_lock());
  return load_unlocked(app);
}

std::expected<void, std::string> save_prefs(const App& app, const Prefs& prefs) {
  std::lock_guard lock(prefs_lock());
  return save_unlocked(app, prefs);
}

std::expected<Prefs, std::string> update_prefs(const App& app, const std::function<void(Prefs&)>& change) {
  std::lock_guard lock(prefs_lock());
  Prefs prefs = load_unlocked(app);
  change(prefs);
  if (auto saved = save_unlocked(app, prefs); !saved) return std::unexpected(std::move(saved.error()));
  return prefs;
}

Json app_prefs_json(const Prefs& prefs) {
  Json last_check = nullptr;
  if (prefs.last_check) {
    last_check = Json{{"date", prefs.last_check->date},
                      {"result", prefs.last_check->result},
                      {"version", optional_text_json(prefs.last_check->version)}};
  }
  return Json{{"update_check", prefs.update_check ? Json(*prefs.update_check) : Json(nullptr)},
              {"skipped_version", optional_text_json(prefs.skipped_version)},
              {"last_check", std::move(last_check)},
              {"current_version", kAppVersion}};
}

bool is_plausible_version(std::string_view text) {
  if (text.empty() || text.size() > kMaxVersionTextBytes) return false;
  return std::ranges::all_of(text, [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' ||
           c == '+' || c == ' ';
  });
}

}  // namespace tr
