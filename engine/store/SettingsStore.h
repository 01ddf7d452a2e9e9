// The player's saved progress: named integers kept in memory and saved atomically to settings.json
// in the data directory, so that a crash mid-save never loses or corrupts what was saved before.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tl {

class Log;

class SettingsStore {
 public:
  // The points of a save that have been reached, for tests that cut a save short.
  enum class SaveStage {
    TempWritten,  // the new contents are flushed to settings.json.tmp-<pid>; settings.json is untouched
    Renamed,      // the temp file has replaced settings.json; the directory is not yet synced
  };

  // Creates dataDir if it is missing and loads settings.json from it. A file that cannot be read or
  // holds anything but a flat object of integers is reported once as an error, moved aside as
  // settings.json.bad-<unix time> and the store starts empty. Temp files left by a save that died
  // before its rename are removed. log may be null.
  // fileName is the store's own file in dataDir: the progress keys live in settings.json, the
  // player's preferences in a file of their own so that neither can spoil the other.
  SettingsStore(std::filesystem::path dataDir, Log* log, std::string fileName = "settings.json");

  // $XDG_DATA_HOME/treadline, else $HOME/.local/share/treadline, else ./treadline-data.
  static std::filesystem::path DefaultDataDir();

  // A key that does not exist reads as defaultValue.
  bool HasKey(std::string_view key) const;
  int GetInt(std::string_view key, int defaultValue = 0) const;
  // Changes are kept in memory until the next Save.
  void SetInt(std::string_view key, int value);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  const std::map<std::string, int, std::less<>>& values() const { return values_; }

  // Writes every key to settings.json through a synced temp file and a rename. On failure the old
  // file stays as it was, the error is logged and false is returned; it never throws.
  bool Save();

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
  void Warning(const std::string& line) const;

  std::string TempPrefix() const { return fileName_ + ".tmp-"; }

  std::filesystem::path dataDir_;
  std::string fileName_;
  Log* log_;
  std::map<std::string, int, std::less<>> values_;
  // Set when a broken settings.json could not be moved aside: saving over it would destroy it.
  bool brokenFileInPlace_ = false;
  std::function<void(SaveStage)> saveStageHook_;
};

}  // namespace tl
