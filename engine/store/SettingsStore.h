// The player's saved progress: named integers kept in memory and saved atomically to settings.json
// in the data directory, so that a crash mid-save never loses or corrupts what was saved before.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tl {

class Log;

// The values a stored key may hold; `prefix` makes it apply to every key that starts with `key`
// ("tankGun" for "tankGun0", "tankGun1", ...). `outside` is what a value beyond the range becomes:
// the nearest end when unset, else that value (a flag read as "exactly 1" falls back to 0).
struct StoredRange {
  std::string key;
  bool prefix = false;
  int min = 0, max = 0;
  bool hasOutside = false;
  int outside = 0;
};

class SettingsStore {
 public:
  // The points of a save that have been reached, for tests that cut a save short.
  enum class SaveStage {
    TempWritten,  // the new contents are flushed to settings.json.tmp-<pid>; settings.json is untouched
    Renamed,      // the temp file has replaced settings.json; the directory is not yet synced
  };

  // Creates dataDir if it is missing and loads settings.json from it. A file that cannot be read or
  // holds anything but a flat object of integers is reported once as an error, moved aside as
  // settings.json.bad-<unix time> and the store starts empty. So is anything that is not a regular
  // file (a FIFO, a device, a folder) and a file over kMaxFileBytes: neither is ever read, so a
  // load cannot block or read without end. Temp files left by a save that died before its rename
  // are removed. log may be null.
  // fileName is the store's own file in dataDir: the progress keys live in settings.json, the
  // player's preferences in a file of their own so that neither can spoil the other.
  // With `texts`, string values are kept too (GetText / SetText): the preferences file names
  // keys by their names; the progress file holds integers only.
  SettingsStore(std::filesystem::path dataDir, Log* log, std::string fileName = "settings.json", bool texts = false);

  // $XDG_DATA_HOME/treadline, else $HOME/.local/share/treadline, else ./treadline-data.
  static std::filesystem::path DefaultDataDir();

  // Settings are a few dozen integers; a bigger file is not settings.
  static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

  // A key that does not exist reads as defaultValue.
  bool HasKey(std::string_view key) const;
  int GetInt(std::string_view key, int defaultValue = 0) const;
  // Changes are kept in memory until the next Save.
  void SetInt(std::string_view key, int value);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  const std::map<std::string, int, std::less<>>& values() const { return values_; }
  // String values (a store made with `texts` only); a key holds a number or a text, not both.
  const std::map<std::string, std::string, std::less<>>& texts() const { return texts_; }
  void SetText(std::string_view key, std::string value);

  // Brings every stored value that a range covers back inside it, logs one warning per value
  // changed and saves at once if any changed. Returns how many changed.
  int Clamp(const std::vector<StoredRange>& ranges);

  // Writes every key to settings.json through a synced temp file and a rename. On failure the old
  // file stays as it was and false is returned; it never throws. Each kind of failure is logged
  // once, however often saves fail the same way, and kept in SaveFailures.
  bool Save();
  // Every distinct save failure so far, in the order they first happened.
  const std::vector<std::string>& SaveFailures() const { return saveFailures_; }

  std::filesystem::path File() const { return dataDir_ / fileName_; }

  // Called at each stage of a save; empty in the game.
  void SetSaveStageHook(std::function<void(SaveStage)> hook) { saveStageHook_ = std::move(hook); }

 private:
  void Load();
  void KeepAside(const std::string& reason);
  void RemoveStaleTempFiles();
  bool WriteTemp(const std::filesystem::path& temp, const std::string& text);
  void SyncDirectory();
  void Error(const std::string& line) const;
  void SaveFailed(const std::string& line);
  void Warning(const std::string& line) const;

  std::string TempPrefix() const { return fileName_ + ".tmp-"; }

  std::filesystem::path dataDir_;
  std::string fileName_;
  Log* log_;
  std::map<std::string, int, std::less<>> values_;
  std::map<std::string, std::string, std::less<>> texts_;
  bool allowTexts_ = false;
  // Set when a broken settings.json could not be moved aside: saving over it would destroy it.
  bool brokenFileInPlace_ = false;
  std::function<void(SaveStage)> saveStageHook_;
  std::vector<std::string> saveFailures_;
  std::set<std::string> saveFailureSet_;
};

}  // namespace tl
