/*
 * Keeps named numbers, and texts where the store allows them, in memory and moves them to and from
 * one JSON file. Construction creates the directory, clears leftover temp files and loads; after
 * that the setters change only the maps, until Save or a Clamp that corrected something writes
 * them out. Unusable contents are renamed away by KeepAside, and if that fails brokenFileInPlace_
 * makes later saves refuse. A save runs temp file, fsync, rename, directory sync in that order, so
 * the real name holds either the old contents or the complete new ones.
 */
#include "engine/store/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace tl {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText() { return std::strerror(errno); }

// Reads the whole file if it is a regular file of at most maxBytes; else the reason. Opened
// without blocking and checked again once open, so that a FIFO swapped in between cannot stall.
std::string ReadRegularFile(const fs::path& path, std::uintmax_t maxBytes, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return "cannot be read (" + ErrnoText() + ")";
  struct stat st {};
  std::string problem;
  // Asks the open descriptor, not the path, so the answer is about the very file that will be
  // read.
  if (::fstat(fd, &st) != 0) problem = "cannot be read (" + ErrnoText() + ")";
  else if (!S_ISREG(st.st_mode)) problem = "is not a regular file";
  else if (std::uintmax_t(st.st_size) > maxBytes) problem = "is " + std::to_string(st.st_size) + " bytes, too big for settings";
  char buffer[4096];
  while (problem.empty()) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      problem = "cannot be read (" + ErrnoText() + ")";
      break;
    }
    out.append(buffer, static_cast<size_t>(n));
    // The size checked above can be outdated by the time of reading, so the limit is tested again
    // after each chunk; out ends at most one buffer (4096 bytes) past maxBytes.
    if (out.size() > maxBytes) problem = "grew past " + std::to_string(maxBytes) + " bytes while being read";
  }
  ::close(fd);
  return problem;
}

// Why the text is not a flat object of ints, or an empty string if it is one; fills values.
std::string Parse(const std::string& text, std::map<std::string, int, std::less<>>& values,
                  std::map<std::string, std::string, std::less<>>* texts) {
  // With exceptions off, bad JSON comes back as a discarded value instead of a throw.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return "is not valid JSON";
  if (!doc.is_object()) return std::string("holds a JSON ") + doc.type_name() + " instead of an object";
  for (const auto& [key, value] : doc.items()) {
    // Without texts a string falls through to the integer check and the file is refused.
    if (texts && value.is_string()) {
      texts->emplace(key, value.get<std::string>());
      continue;
    }
    bool fits = false;
    // The unsigned case comes first because is_number_integer is true for unsigned numbers too,
    // and a huge one read as int64_t would turn negative. 3000000000 is above INT_MAX and is
    // refused; 1.0 and true match neither branch and are refused as well.
    if (value.is_number_unsigned()) {
      fits = value.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX);
    } else if (value.is_number_integer()) {
      int64_t v = value.get<int64_t>();
      fits = v >= INT_MIN && v <= INT_MAX;
    }
    // One bad value rejects the whole file. The maps may be partly filled by then, so the caller
    // must drop them.
    if (!fits) return "has a value for \"" + key + "\" that is not a 32-bit integer: " + value.dump();
    values.emplace(key, static_cast<int>(value.get<int64_t>()));
  }
  return {};
}

// A write may take only part of the text, so it goes on from where the last one stopped. On false,
// errno still tells why.
bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// If the directory cannot be created nothing is loaded and the store stays empty but usable; Save
// tries to create it again.
SettingsStore::SettingsStore(fs::path dataDir, Log* log, std::string fileName, bool texts)
    : dataDir_(std::move(dataDir)), fileName_(std::move(fileName)), log_(log), allowTexts_(texts) {
  std::error_code ec;
  fs::create_directories(dataDir_, ec);
  if (ec) {
    Error("settings: cannot create the data directory " + dataDir_.string() + ": " + ec.message());
    return;
  }
  RemoveStaleTempFiles();
  Load();
}

// An empty variable counts as unset. With XDG_DATA_HOME "data" (relative) and HOME "/home/u" the
// result is /home/u/.local/share/treadline.
fs::path SettingsStore::DefaultDataDir() {
  // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "treadline";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "treadline";
  return fs::path(".") / "treadline-data";
}

bool SettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void SettingsStore::SetInt(std::string_view key, int value) {
  // A key holds a number or a text, so a text under the same key has to go; left in place, it
  // would overwrite the number when Save fills the JSON object.
  if (auto text = texts_.find(key); text != texts_.end()) texts_.erase(text);
  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
}

void SettingsStore::SetText(std::string_view key, std::string value) {
  // A text in an integers-only file would make the next load refuse that file, so it is dropped
  // here.
  if (!allowTexts_) return;
  DeleteKey(key);
  texts_.insert_or_assign(std::string(key), std::move(value));
}

void SettingsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  auto text = texts_.find(key);
  if (text != texts_.end()) texts_.erase(text);
}

void SettingsStore::DeleteAll() {
  values_.clear();
  texts_.clear();
}

void SettingsStore::Load() {
  values_.clear();
  texts_.clear();
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as present and is moved aside
  // rather than taken for a first run.
  bool present = fs::exists(fs::symlink_status(File(), ec));
  if (ec && ec != std::errc::no_such_file_or_directory) {
    // Nothing can be read or moved here; saving over it is refused for the same reason.
    brokenFileInPlace_ = true;
    Error("settings: cannot look at " + File().string() + ": " + ec.message());
    return;
  }
  if (!present) return;  // the first run
  // Looked at before opening: opening a FIFO or some devices could block, or change them.
  struct stat st {};
  // stat does follow links, so a link to a regular file loads normally. If stat fails, the read
  // below fails or succeeds on its own and gives the reason.
  if (::stat(File().c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    const char* what = S_ISDIR(st.st_mode) ? "a folder" : S_ISFIFO(st.st_mode) ? "a FIFO"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device" : "a special file";
    KeepAside(std::string("is not a regular file but ") + what);
    return;
  }
  std::string text;
  if (std::string problem = ReadRegularFile(File(), kMaxFileBytes, text); !problem.empty()) {
    KeepAside(problem);
    return;
  }
  // Parsed into locals and moved in only on success, so a file that breaks off halfway leaves no
  // half-loaded settings.
  std::map<std::string, int, std::less<>> loaded;
  std::map<std::string, std::string, std::less<>> loadedTexts;
  std::string problem = Parse(text, loaded, allowTexts_ ? &loadedTexts : nullptr);
  if (!problem.empty()) {
    KeepAside(problem);
    return;
  }
  values_ = std::move(loaded);
  texts_ = std::move(loadedTexts);
}

void SettingsStore::KeepAside(const std::string& reason) {
  values_.clear();
  texts_.clear();
  // Never clobber an earlier broken file: two in the same second get numbered names.
  std::string stem = File().string() + ".bad-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  fs::path aside = stem;
  std::error_code ec;
  // The names tried are .bad-<time>, then .bad-<time>-2, .bad-<time>-3 and so on, until one is
  // free.
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = stem + "-" + std::to_string(n);
  fs::rename(File(), aside, ec);
  if (ec) {
    // Nothing clears this flag again, so the store does not save for the rest of its life.
    brokenFileInPlace_ = true;
    Error("settings: " + File().string() + " " + reason + "; it could not be moved aside (" + ec.message() +
          "), so it is left in place and will not be saved over; starting with empty settings");
    return;
  }
  Error("settings: " + File().string() + " " + reason + "; kept it as " + aside.string() +
        " and started with empty settings");
}

void SettingsStore::RemoveStaleTempFiles() {
  std::error_code ec;
  for (fs::directory_iterator it(dataDir_, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    const std::string prefix = TempPrefix();
    // The prefix holds the store's own file name, so temp files of another store in the same
    // directory are not touched.
    if (name.rfind(prefix, 0) != 0) continue;
    std::string_view digits = std::string_view(name).substr(prefix.size());
    pid_t pid = 0;
    auto [rest, err] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    // The rest of the name must be a whole positive number: "settings.json.tmp-1234" gives 1234,
    // while "settings.json.tmp-12x" is left alone.
    if (err != std::errc() || rest != digits.data() + digits.size() || pid <= 0) continue;
    // A temp file of another running copy of the game is its save in progress: leave it alone.
    bool ownerGone = pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
    if (!ownerGone) continue;
    std::error_code removeError;
    if (fs::remove(it->path(), removeError)) {
      Warning("settings: removed " + name + ", left by a save that did not finish");
    }
  }
}

// The first range that matches a key decides, even when the value is fine, so an exact key must
// stand before a prefix that also covers it. With 0..3 a stored 7 becomes 3, or 0 if hasOutside is
// set with outside 0. The count is returned whether or not the save succeeds.
int SettingsStore::Clamp(const std::vector<StoredRange>& ranges) {
  int changed = 0;
  for (auto& [key, value] : values_) {
    for (const StoredRange& r : ranges) {
      if (r.prefix ? key.rfind(r.key, 0) != 0 : key != r.key) continue;
      if (value >= r.min && value <= r.max) break;
      int sane = r.hasOutside ? r.outside : value < r.min ? r.min : r.max;
      Warning("settings: \"" + key + "\" = " + std::to_string(value) + " is outside " + std::to_string(r.min) + ".." +
              std::to_string(r.max) + "; using " + std::to_string(sane));
      value = sane;
      ++changed;
      break;
    }
  }
  if (changed > 0) Save();
  return changed;
}

bool SettingsStore::Save() {
  if (brokenFileInPlace_) {
    SaveFailed("settings: not saving, " + File().string() + " is broken and could not be moved aside");
    return false;
  }
  std::error_code ec;
  fs::create_directories(dataDir_, ec);
  if (ec) {
    SaveFailed("settings: cannot create the data directory " + dataDir_.string() + ": " + ec.message());
    return false;
  }
  std::string text;
  try {
    // Starts as an object so that an empty store is written as {}; a default json value would be
    // null, which Parse refuses.
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) doc[key] = value;
    for (const auto& [key, value] : texts_) doc[key] = value;
    // A key that is not UTF-8 is saved with replacement characters rather than losing the save.
    text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  } catch (const std::exception& e) {
    SaveFailed(std::string("settings: cannot encode the settings: ") + e.what());
    return false;
  }

  // In the same directory as the real file, because a rename cannot cross file systems. The pid
  // keeps two running copies from writing into one temp file.
  fs::path temp = dataDir_ / (TempPrefix() + std::to_string(::getpid()));
  if (!WriteTemp(temp, text)) return false;
  if (saveStageHook_) saveStageHook_(SaveStage::TempWritten);

  if (std::rename(temp.c_str(), File().c_str()) != 0) {
    SaveFailed("settings: cannot replace " + File().string() + ": " + ErrnoText());
    std::remove(temp.c_str());
    return false;
  }
  if (saveStageHook_) saveStageHook_(SaveStage::Renamed);
  SyncDirectory();
  return true;
}

bool SettingsStore::WriteTemp(const fs::path& temp, const std::string& text) {
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    SaveFailed("settings: cannot create " + temp.string() + ": " + ErrnoText());
    return false;
  }
  // Unbuffered writes, so fsync alone puts the bytes on the disk before the rename makes them live.
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  // The reason is taken before close, which may change errno.
  std::string problem = ok ? std::string() : ErrnoText();
  // close can still report a failed write; it counts only if nothing failed earlier, so the first
  // reason is the one logged.
  if (::close(fd) != 0 && ok) {
    ok = false;
    problem = ErrnoText();
  }
  if (!ok) {
    SaveFailed("settings: cannot write " + temp.string() + ": " + problem);
    std::remove(temp.c_str());
  }
  return ok;
}

void SettingsStore::SyncDirectory() {
  // Makes the rename itself durable; the file is already complete either way, so this only warns.
  int fd = ::open(dataDir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    Warning("settings: cannot sync the data directory " + dataDir_.string() + ": " + ErrnoText());
  }
  if (fd >= 0) ::close(fd);
}

void SettingsStore::Error(const std::string& line) const {
  if (log_) log_->Error(line);
}

void SettingsStore::SaveFailed(const std::string& line) {
  // Play goes on after a failed save and the next change saves again: one line per kind of
  // failure, not one per save.
  if (!saveFailureSet_.insert(line).second) return;
  saveFailures_.push_back(line);
  Error(line);
}

void SettingsStore::Warning(const std::string& line) const {
  if (log_) log_->Warning(line);
}

}  // namespace tl
