/*
 * Runs the settings store against real files in a scratch directory and checks what ends up on
 * disk, in memory and in the log. Constructing a store reads settings.json and moves aside what it
 * cannot use. SetInt and DeleteKey change memory, and Save writes a temp file and renames it over
 * the old one. Most tests therefore save from one store and open a second on the same directory to
 * see what really landed. The log is shared by the stores of a test, so its line counts add up
 * from one store to the next. The last fixture stands apart: it needs no directory and checks how
 * the default data path follows the environment.
 */
#include <gtest/gtest.h>

#include "tests/engine/DataDirTest.h"
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

namespace tl {
namespace settings_store_test {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact for comparison with what was written. A file that cannot be
// opened gives an empty string rather than an error.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The stream closes on return, so the bytes are in the file before a store opens it. An ofstream
// does not create folders, so the parent must exist already.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A fresh data directory per test, removed afterwards; the log stays off stderr.
class SettingsStoreTest : public DataDirTest {
 protected:
  SettingsStoreTest() : DataDirTest("tl-settings-") {}

  // Names in the data directory that start with prefix.
  std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
    std::vector<std::string> names;
    // The iterator throws if the directory does not exist, and its order is unspecified, so
    // callers must not rely on which name comes first.
    for (const auto& entry : fs::directory_iterator(dir)) {
      std::string name = entry.path().filename().string();
      // Searching backwards from position 0 can match at the very start alone, which makes this a
      // starts-with test.
      if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
  }

};

TEST_F(SettingsStoreTest, MissingKeysReadTheDefault) {
  SettingsStore store(dir, &log);
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_FALSE(store.HasKey("currentLevel"));
  EXPECT_EQ(store.GetInt("currentLevel"), 0);
  EXPECT_EQ(store.GetInt("currentLevel", 7), 7);

  store.SetInt("currentLevel", 3);
  EXPECT_TRUE(store.HasKey("currentLevel"));
  EXPECT_EQ(store.GetInt("currentLevel", 7), 3);
  // Keys are compared whole: a prefix or a longer key is another key.
  EXPECT_FALSE(store.HasKey("current"));
  EXPECT_FALSE(store.HasKey("currentLevel2"));

  store.DeleteKey("currentLevel");
  EXPECT_FALSE(store.HasKey("currentLevel"));
  EXPECT_EQ(store.GetInt("currentLevel", -4), -4);

  store.SetInt("a", 1);
  store.SetInt("b", 2);
  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_FALSE(store.HasKey("b"));
  // A first run is not an error.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SettingsStoreTest, SavedValuesSurviveAReload) {
  {
    // The inner scope destroys this store while afterSave is still unsaved, so the checks below
    // also show that destruction does not write.
    SettingsStore store(dir, &log);
    store.SetInt("currentLevel", 4);
    store.SetInt("coinCount", -250);
    store.SetInt("tankGun0", 1);
    store.SetInt("min", INT_MIN);
    store.SetInt("max", INT_MAX);
    // The key holds quotes, which JSON must escape, and a two-byte UTF-8 letter; both have to come
    // back unchanged.
    store.SetInt("odd \"key\" \xc3\xa9", 5);
    store.SetInt("dropped", 9);
    ASSERT_TRUE(store.Save());
    store.SetInt("coinCount", 75);  // overwrite, then save again
    store.DeleteKey("dropped");
    store.SetInt("unsaved", 1);
    store.DeleteKey("unsaved");
    ASSERT_TRUE(store.Save());
    store.SetInt("afterSave", 1);  // never saved
  }
  // Comparing the whole object, not key by key, also catches leftovers: dropped was in the first
  // save, and unsaved was set and deleted before the second, so neither may appear.
  nlohmann::json onDisk = nlohmann::json::parse(ReadBytes(dir / "settings.json"));
  EXPECT_EQ(onDisk, (nlohmann::json{{"currentLevel", 4},
                                    {"coinCount", 75},
                                    {"tankGun0", 1},
                                    {"min", INT_MIN},
                                    {"max", INT_MAX},
                                    {"odd \"key\" \xc3\xa9", 5}}));

  SettingsStore reloaded(dir, &log);
  EXPECT_EQ(reloaded.File(), dir / "settings.json");
  EXPECT_EQ(reloaded.GetInt("currentLevel"), 4);
  EXPECT_EQ(reloaded.GetInt("coinCount"), 75);
  EXPECT_EQ(reloaded.GetInt("tankGun0"), 1);
  EXPECT_EQ(reloaded.GetInt("min"), INT_MIN);
  EXPECT_EQ(reloaded.GetInt("max"), INT_MAX);
  EXPECT_EQ(reloaded.GetInt("odd \"key\" \xc3\xa9"), 5);
  EXPECT_FALSE(reloaded.HasKey("dropped"));
  EXPECT_FALSE(reloaded.HasKey("afterSave"));
  EXPECT_TRUE(FilesStartingWith("settings.json.tmp").empty());
  EXPECT_TRUE(log.Lines().empty());
}

// A save killed at a stage: before the rename the old file must be intact, after it the new one.
struct CrashCase {
  const char* name;
  SettingsStore::SaveStage stage;
  // False when the kill comes before the rename, so a reload must see the old values; true when it
  // comes after.
  bool newValuesExpected;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.name; }

class SettingsStoreCrashTest : public SettingsStoreTest, public ::testing::WithParamInterface<CrashCase> {};

// The first save puts 2 and 100 on disk. A forked child then changes its own copy of the store and
// dies inside a second save, and the parent reopens the directory as a restarted game would.
TEST_P(SettingsStoreCrashTest, KilledSaveLeavesACompleteFile) {
  // Differs from the child's fallback exit code 1, so the parent can tell a kill at the wanted
  // stage from a save that ran to its end.
  constexpr int kKilledAtStage = 42;
  const CrashCase& c = GetParam();
  SettingsStore store(dir, &log);
  store.SetInt("currentLevel", 2);
  store.SetInt("coinCount", 100);
  ASSERT_TRUE(store.Save());

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    store.SetInt("currentLevel", 3);
    store.SetInt("coinCount", 999);
    store.SetInt("tutorial", 1);
    store.SetSaveStageHook([&](SettingsStore::SaveStage stage) {
      // _exit ends the process without destructors, exit handlers or stream flushing, so nothing
      // tidies up after the interrupted save, much as with a real kill.
      if (stage == c.stage) ::_exit(kKilledAtStage);
    });
    store.Save();
    ::_exit(1);  // the hook never saw the stage
  }
  int status = 0;
  // Waiting also reaps the child. Until then its process id still exists, and the temp file is
  // named after that id.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), kKilledAtStage);

  // The suffix is the id of the process that saved, here the child and not this test.
  fs::path temp = dir / ("settings.json.tmp-" + std::to_string(child));
  if (!c.newValuesExpected) {
    // The dead save got as far as a complete temp file holding the new values.
    ASSERT_TRUE(fs::exists(temp));
    EXPECT_EQ(nlohmann::json::parse(ReadBytes(temp)).value("coinCount", 0), 999);
  }

  // Opening the store is what clears the dead child's temp file: in the BeforeRename case it was
  // there a moment ago and must be gone below. It is discarded, not adopted, so coinCount reads
  // 100 and not 999.
  SettingsStore reloaded(dir, &log);
  EXPECT_EQ(reloaded.GetInt("currentLevel"), c.newValuesExpected ? 3 : 2);
  EXPECT_EQ(reloaded.GetInt("coinCount"), c.newValuesExpected ? 999 : 100);
  EXPECT_EQ(reloaded.HasKey("tutorial"), c.newValuesExpected);
  EXPECT_TRUE(FilesStartingWith("settings.json.tmp").empty());
  EXPECT_TRUE(FilesStartingWith("settings.json.bad").empty());

  // The leftovers of the dead save must not get in the way of a later one.
  reloaded.SetInt("coinCount", 5);
  ASSERT_TRUE(reloaded.Save());
  EXPECT_EQ(SettingsStore(dir, &log).GetInt("coinCount"), 5);
}

INSTANTIATE_TEST_SUITE_P(Stages, SettingsStoreCrashTest,
                         ::testing::Values(CrashCase{"BeforeRename", SettingsStore::SaveStage::TempWritten, false},
                                           CrashCase{"AfterRename", SettingsStore::SaveStage::Renamed, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, TempFileOfARunningGameIsLeftAlone) {
  {
    SettingsStore store(dir, &log);
    store.SetInt("coinCount", 10);
    ASSERT_TRUE(store.Save());
  }
  // The parent process is alive, so its temp file may be a save in progress.
  fs::path busy = dir / ("settings.json.tmp-" + std::to_string(::getppid()));
  // The value differs from the saved 10, so reading 777 below would show that the store had taken
  // over another process's temp file.
  WriteBytes(busy, R"({"coinCount": 777})");
  SettingsStore store(dir, &log);
  EXPECT_EQ(store.GetInt("coinCount"), 10);
  EXPECT_TRUE(fs::exists(busy));
}

// A file that is not a flat object of 32-bit integers.
struct CorruptCase {
  const char* name;
  const char* bytes;
};

void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class SettingsStoreCorruptTest : public SettingsStoreTest, public ::testing::WithParamInterface<CorruptCase> {};

// The store must start empty, move the broken file aside byte for byte and log one line naming the
// new place. Saving afterwards creates a fresh settings.json and leaves the kept copy as it was.
TEST_P(SettingsStoreCorruptTest, IsKeptAsideReportedOnceAndNeverOverwritten) {
  const std::string original = GetParam().bytes;
  fs::create_directories(dir);
  WriteBytes(dir / "settings.json", original);

  SettingsStore store(dir, &log);
  // Several cases hold a valid currentLevel of 3 beside a bad coinCount. It must not be read
  // either: one bad value rejects the whole file.
  EXPECT_FALSE(store.HasKey("currentLevel"));
  EXPECT_FALSE(store.HasKey("coinCount"));
  EXPECT_EQ(store.GetInt("coinCount"), 0);
  EXPECT_FALSE(fs::exists(dir / "settings.json"));

  std::vector<std::string> aside = FilesStartingWith("settings.json.bad-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(dir / aside[0]), original);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(aside[0]), std::string::npos) << log.Lines()[0];

  store.SetInt("currentLevel", 1);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(nlohmann::json::parse(ReadBytes(dir / "settings.json")), (nlohmann::json{{"currentLevel", 1}}));
  EXPECT_EQ(ReadBytes(dir / aside[0]), original);
  EXPECT_EQ(FilesStartingWith("settings.json.bad-").size(), 1u);

  SettingsStore reloaded(dir, &log);
  EXPECT_EQ(reloaded.GetInt("currentLevel"), 1);
  EXPECT_EQ(log.Lines().size(), 1u);  // the fresh file loads without a word
}

// The number cases sit at the edges of a 32-bit int: 2147483648 is INT_MAX plus one and
// -2147483649 is INT_MIN minus one, so neither may wrap or be clamped. 5.0 is refused although it
// is whole, because it is written as a float. The 30-digit number does not fit 64 bits either, so
// the JSON library parses it as a floating-point value.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsStoreCorruptTest,
    ::testing::Values(CorruptCase{"BadJson", R"({"currentLevel": 3, "coinCount": )"},
                      CorruptCase{"Empty", ""},
                      CorruptCase{"Array", "[1, 2, 3]"},
                      CorruptCase{"BareNumber", "12"},
                      CorruptCase{"StringValue", R"({"currentLevel": 3, "coinCount": "500"})"},
                      CorruptCase{"FloatValue", R"({"currentLevel": 3, "coinCount": 5.0})"},
                      CorruptCase{"BoolValue", R"({"tutorial": true})"},
                      CorruptCase{"NestedObject", R"({"coinCount": {"value": 5}})"},
                      CorruptCase{"JustAboveIntMax", R"({"currentLevel": 3, "coinCount": 2147483648})"},
                      CorruptCase{"JustBelowIntMin", R"({"coinCount": -2147483649})"},
                      CorruptCase{"BeyondSixtyFourBits", R"({"coinCount": 123456789012345678901234567890})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, UnreadableFileIsKeptAside) {
  // A directory where the file should be: it exists but cannot be read as a file.
  fs::create_directories(dir / "settings.json");
  WriteBytes(dir / "settings.json" / "inside", "x");
  SettingsStore store(dir, &log);
  std::vector<std::string> aside = FilesStartingWith("settings.json.bad-");
  ASSERT_EQ(aside.size(), 1u);
  // The folder is moved whole, with its contents still inside.
  EXPECT_TRUE(fs::exists(dir / aside[0] / "inside"));
  EXPECT_EQ(log.Lines().size(), 1u);
  store.SetInt("coinCount", 3);
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(SettingsStore(dir, &log).GetInt("coinCount"), 3);
}

TEST_F(SettingsStoreTest, SecondBrokenFileDoesNotReplaceTheFirst) {
  fs::create_directories(dir);
  WriteBytes(dir / "settings.json", "first");
  { SettingsStore store(dir, &log); }
  // The first store has moved settings.json away, so this writes a new file. The second store must
  // then choose another name for it, or the first kept copy would be lost.
  WriteBytes(dir / "settings.json", "second");
  { SettingsStore store(dir, &log); }

  std::vector<std::string> aside = FilesStartingWith("settings.json.bad-");
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents{ReadBytes(dir / aside[0]), ReadBytes(dir / aside[1])};
  // Sorted because neither the directory order nor the names say which file was kept first.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(SettingsStoreTest, FailedSavesReportAndKeepTheOldFile) {
  {
    // The data directory cannot exist: a file is in its place.
    WriteBytes(dir.string() + "-file", "not a directory");
    fs::path blocked = dir.string() + "-file";
    SettingsStore store(blocked, &log);
    store.SetInt("coinCount", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(store.GetInt("coinCount"), 1);  // still playable from memory
    EXPECT_GE(log.Lines().size(), 2u);
    EXPECT_EQ(ReadBytes(blocked), "not a directory");
    // This file lies beside the data directory, not in it, so the test removes it itself.
    fs::remove(blocked);
  }
  // Drops the lines of the first block so that the count below covers the failed rename alone.
  log.Clear();
  {
    // The rename cannot replace settings.json once a non-empty directory took its place.
    SettingsStore store(dir, &log);
    // Made after the store is constructed: a folder already there at construction would be moved
    // aside, and the save would then succeed.
    fs::create_directories(dir / "settings.json" / "keep");
    store.SetInt("coinCount", 2);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(fs::is_directory(dir / "settings.json" / "keep"));
    EXPECT_TRUE(FilesStartingWith("settings.json.tmp").empty());
  }
}

// DefaultDataDir reads the environment; each case sets it and the fixture puts it back.
struct DataDirCase {
  const char* name;
  // An empty optional means the variable is unset, while an empty string means it is set to
  // nothing; the cases need both.
  std::optional<std::string> xdgDataHome;
  std::optional<std::string> home;
  fs::path expected;
};

void PrintTo(const DataDirCase& c, std::ostream* os) { *os << c.name; }

class DefaultDataDirTest : public ::testing::TestWithParam<DataDirCase> {
 protected:
  // Copies the value, because the pointer from getenv may not survive a later setenv or unsetenv
  // of the same variable.
  static std::optional<std::string> Get(const char* var) {
    const char* value = std::getenv(var);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void Put(const char* var, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(var, value->c_str(), 1);
    } else {
      ::unsetenv(var);
    }
  }
  void SetUp() override {
    savedXdg = Get("XDG_DATA_HOME");
    savedHome = Get("HOME");
  }
  // GoogleTest runs this even after a failed assertion in the test body, so a changed HOME does
  // not leak into later tests of the process.
  void TearDown() override {
    Put("XDG_DATA_HOME", savedXdg);
    Put("HOME", savedHome);
  }
  std::optional<std::string> savedXdg, savedHome;
};

TEST_P(DefaultDataDirTest, FollowsTheEnvironment) {
  Put("XDG_DATA_HOME", GetParam().xdgDataHome);
  Put("HOME", GetParam().home);
  EXPECT_EQ(SettingsStore::DefaultDataDir(), GetParam().expected);
}

// An XDG path counts only if it is absolute: empty and relative values fall through to HOME with
// .local/share added. With neither variable set the result is relative to the working directory.
INSTANTIATE_TEST_SUITE_P(
    Environments, DefaultDataDirTest,
    ::testing::Values(DataDirCase{"XdgWins", "/xdg/data", "/home/p", "/xdg/data/treadline"},
                      DataDirCase{"EmptyXdg", "", "/home/p", "/home/p/.local/share/treadline"},
                      DataDirCase{"RelativeXdgIgnored", "rel/data", "/home/p", "/home/p/.local/share/treadline"},
                      DataDirCase{"HomeOnly", std::nullopt, "/home/p", "/home/p/.local/share/treadline"},
                      DataDirCase{"Nothing", std::nullopt, std::nullopt, "./treadline-data"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace settings_store_test
}  // namespace tl

namespace tl {
namespace settings_store_test {

// Something that is not settings in place of settings.json: each would block a plain read (a
// FIFO with no writer), never end (/dev/zero) or cost without bound (a 4 GB file).
struct SpecialFileCase {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*make)(const fs::path& file);
  // A part of the expected log line, not the whole of it.
  const char* reason;
};
void PrintTo(const SpecialFileCase& c, std::ostream* os) { *os << c.name; }

// The device case is a symlink, so the check has to look at what the link leads to. An ASSERT that
// fails inside a lambda leaves that lambda and not the test.
const SpecialFileCase kSpecialFiles[] = {
    {"Fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "is not a regular file but a FIFO"},
    {"Device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "is not a regular file but a device"},
    {"Folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }, "is not a regular file but a folder"},
    {"HugeFile",
     [](const fs::path& f) {
       WriteBytes(f, "{}");
       // The cast comes before the shift because 4 shifted by 30 is 4294967296, too large for a
       // 32-bit int.
       fs::resize_file(f, std::uintmax_t(4) << 30);  // sparse: no disk is used
     },
     "bytes, too big for settings"},
};

class SettingsStoreSpecialFile : public SettingsStoreTest, public ::testing::WithParamInterface<SpecialFileCase> {};

TEST_P(SettingsStoreSpecialFile, IsReportedOnceAndKeptAsideUnread) {
  fs::create_directories(dir);
  GetParam().make(dir / "settings.json");
  {
    SettingsStore store(dir, &log);  // returns at once: a blocked read would hang the test here
    EXPECT_FALSE(store.HasKey("coinCount"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(GetParam().reason), std::string::npos) << log.Lines()[0];
    // Counts names without opening the entry: reading the FIFO or the device here would hang the
    // test just as it would the store.
    EXPECT_EQ(FilesStartingWith("settings.json.bad-").size(), 1u);
    store.SetInt("coinCount", 7);
    EXPECT_TRUE(store.Save());
  }
  // The save above put a regular file in place, so this store loads it and adds no second log
  // line.
  SettingsStore again(dir, &log);
  EXPECT_EQ(again.GetInt("coinCount"), 7);
  EXPECT_EQ(log.Lines().size(), 1u) << "reported once";
}

INSTANTIATE_TEST_SUITE_P(Kinds, SettingsStoreSpecialFile, ::testing::ValuesIn(kSpecialFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, EachKindOfSaveFailureIsReportedOnceAndPlayGoesOn) {
  SettingsStore store(dir, &log);
  // The temp file's name is taken by a folder: every save fails the same way.
  fs::create_directories(dir / ("settings.json.tmp-" + std::to_string(::getpid())) / "keep");
  // The five saves fail for the same reason, so they must leave one entry in SaveFailures and one
  // log line, not five.
  for (int coins = 1; coins <= 5; ++coins) {
    store.SetInt("coinCount", coins);
    EXPECT_FALSE(store.Save());
  }
  EXPECT_EQ(store.GetInt("coinCount"), 5) << "the value is kept in memory";
  ASSERT_EQ(store.SaveFailures().size(), 1u);
  EXPECT_NE(store.SaveFailures()[0].find("cannot create"), std::string::npos);
  EXPECT_EQ(log.Lines().size(), 1u);

  // A second kind: the temp file can be written but settings.json cannot be replaced.
  fs::remove_all(dir / ("settings.json.tmp-" + std::to_string(::getpid())));
  fs::create_directories(dir / "settings.json" / "keep");
  // Three more failures of a new kind add a single entry after the first, which makes two in
  // total.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(store.Save());
  ASSERT_EQ(store.SaveFailures().size(), 2u);
  EXPECT_NE(store.SaveFailures()[1].find("cannot replace"), std::string::npos);
  EXPECT_EQ(log.Lines().size(), 2u);

  // Once the way is clear the next save lands.
  fs::remove_all(dir / "settings.json");
  EXPECT_TRUE(store.Save());
  // The 5 was set while saves were failing and has not been set again, so it reaches the disk from
  // memory alone.
  EXPECT_EQ(SettingsStore(dir, nullptr).GetInt("coinCount"), 5);
}

TEST_F(SettingsStoreTest, ClampBringsValuesIntoTheirRangesAndSavesOnlyWhenOneChanged) {
  {
    SettingsStore store(dir, &log);
    store.SetInt("level", 0);
    store.SetInt("flag7", 5);
    store.SetInt("coins", 40);
    store.SetInt("other", -9);
    store.Save();
  }
  // Against these ranges level 0 rises to its minimum 1, and flag7, matched by the prefix flag,
  // goes from 5 to 0 rather than to its upper bound 1. Coins at 40 lies within -50 to 50 and
  // stays, so Clamp returns 2.
  const std::vector<StoredRange> ranges = {{"level", false, 1, 100}, {"flag", true, 0, 1, true, 0}, {"coins", false, -50, 50}};
  SettingsStore store(dir, &log);
  EXPECT_EQ(store.Clamp(ranges), 2);
  EXPECT_EQ(store.GetInt("level"), 1);
  EXPECT_EQ(store.GetInt("flag7"), 0);
  EXPECT_EQ(store.GetInt("coins"), 40);
  EXPECT_EQ(store.GetInt("other"), -9) << "a key no range covers is left alone";
  EXPECT_EQ(log.Lines().size(), 2u);
  // No Save was called since Clamp, so finding the new values in a second store shows that Clamp
  // wrote them itself.
  SettingsStore saved(dir, nullptr);
  EXPECT_EQ(saved.GetInt("level"), 1);
  EXPECT_EQ(saved.GetInt("flag7"), 0);
  // Acts as a marker: had the second Clamp saved without a change, this key would have reached the
  // file.
  store.SetInt("unsaved", 1);
  EXPECT_EQ(store.Clamp(ranges), 0);
  EXPECT_FALSE(SettingsStore(dir, nullptr).HasKey("unsaved")) << "nothing to clamp, nothing saved";
}

}  // namespace settings_store_test
}  // namespace tl
