/*
 * Checks the analytics service by what it leaves on disk: one JSON object per line in a file in
 * the data directory. Each test builds the service on the fixture's directory and log, makes
 * reports, then reads them back with ReadAll and compares content, order and log lines. One
 * parameterised test runs the same checks over the three level reports, and the others cover
 * start-up, the ready listener, an unusable directory and a torn line. A second service on the
 * same directory stands in for the next run of the game.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/engine/DataDirTest.h"
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/analytics/Analytics.h"
#include "engine/core/Log.h"

namespace tl {
namespace analytics_test {

namespace fs = std::filesystem;
using LevelType = Analytics::LevelType;

// Binary mode keeps newline bytes untranslated, so the count made from them is the file's own.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class AnalyticsTest : public DataDirTest {
 protected:
  AnalyticsTest() : DataDirTest("tl-analytics-") {}
};

using ReportFn = void (Analytics::*)(LevelType, int64_t, std::function<void()>, std::string);

struct ReportCase {
  const char* name;
  // A member pointer, so one test body can call any of the three reports through
  // `analytics.*c.report`.
  ReportFn report;
  const char* event;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReportCase.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class AnalyticsReportTest : public AnalyticsTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(AnalyticsReportTest, WritesOneLineThenCallsBack) {
  const ReportCase& c = GetParam();
  Analytics analytics(dir, &log);
  analytics.Initialize();
  int64_t before = std::time(nullptr);

  (analytics.*c.report)(LevelType::Regular, 7, nullptr, "");
  // Beyond 32 bits, and text that must not break the one-line-per-report format.
  const std::string text = "said \"hi\"\nthen left \xc3\xa9";
  // One snapshot of the file per call: the outer size counts the calls, and each entry holds what
  // was readable during that call.
  std::vector<std::vector<nlohmann::json>> seenByCallback;
  (analytics.*c.report)(LevelType::Bonus, 5000000000LL, [&] { seenByCallback.push_back(analytics.ReadAll()); }, text);
  int64_t after = std::time(nullptr);

  std::vector<nlohmann::json> lines = analytics.ReadAll();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "initialize");
  // Starts at 1 because the initialize line was written before `before` was taken, so its time
  // could be a second earlier.
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(lines[i]["event"], c.event);
    ASSERT_TRUE(lines[i]["time"].is_number_integer());
    EXPECT_GE(lines[i]["time"].get<int64_t>(), before);
    EXPECT_LE(lines[i]["time"].get<int64_t>(), after);
    // Exactly event, time, levelType, level and text; an added field fails here.
    EXPECT_EQ(lines[i].size(), 5u) << lines[i].dump();
  }
  EXPECT_EQ(lines[1]["levelType"], "regular");
  EXPECT_EQ(lines[1]["level"], 7);
  EXPECT_EQ(lines[1]["text"], "");
  EXPECT_EQ(lines[2]["levelType"], "bonus");
  EXPECT_EQ(lines[2]["level"].get<int64_t>(), 5000000000LL);
  EXPECT_EQ(lines[2]["text"], text);

  // The callback ran once, with the report already on disk.
  ASSERT_EQ(seenByCallback.size(), 1u);
  ASSERT_EQ(seenByCallback[0].size(), 3u);
  EXPECT_EQ(seenByCallback[0].back(), lines[2]);

  std::string raw = ReadBytes(analytics.File());
  // Three reports give three newlines. The one inside `text` must be stored escaped, or the count
  // would be 4.
  EXPECT_EQ(std::count(raw.begin(), raw.end(), '\n'), 3);
  EXPECT_EQ(analytics.File(), dir / "analytics.jsonl");
  EXPECT_TRUE(log.Lines().empty());
}

// The last argument names each instance after its case, so names must be unique and valid in a
// test name.
INSTANTIATE_TEST_SUITE_P(Kinds, AnalyticsReportTest,
                         ::testing::Values(ReportCase{"Started", &Analytics::LevelStarted, "level_started"},
                                           ReportCase{"Completed", &Analytics::LevelCompleted, "level_completed"},
                                           ReportCase{"Failed", &Analytics::LevelFailed, "level_failed"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsTest, ReportsBeforeInitializeAreKeptInOrder) {
  Analytics analytics(dir, &log);
  analytics.LevelStarted(LevelType::Regular, 1, nullptr, "");
  EXPECT_FALSE(analytics.IsReady());
  analytics.Initialize();
  analytics.LevelFailed(LevelType::Regular, 1, nullptr, "");

  // A second service on the same directory (the next run) appends after the first one's lines.
  Analytics nextRun(dir, &log);
  nextRun.LevelCompleted(LevelType::Regular, 1, nullptr, "");

  std::vector<std::string> events;
  for (const auto& line : nextRun.ReadAll()) events.push_back(line["event"]);
  EXPECT_EQ(events, (std::vector<std::string>{"level_started", "initialize", "level_failed", "level_completed"}));
}

TEST_F(AnalyticsTest, ReadyListenerIsCalledOnceAfterInitialization) {
  Analytics analytics(dir, &log);
  std::vector<std::string> calls;
  analytics.SetReadyListener([&] { calls.push_back("replaced"); });
  analytics.SetReadyListener([&] {
    // By now the service reads as ready and its start is on disk.
    calls.push_back(std::string("ready=") + (analytics.IsReady() ? "yes" : "no") +
                    " lines=" + std::to_string(analytics.ReadAll().size()));
  });
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(fs::exists(analytics.File()));  // registering writes nothing

  analytics.Initialize();
  EXPECT_TRUE(analytics.IsReady());
  // A single entry also shows that the second listener replaced the first, as "replaced" is
  // missing.
  EXPECT_EQ(calls, (std::vector<std::string>{"ready=yes lines=1"}));

  // Already ready: no second start, the old listener stays quiet, a new one is called at once.
  analytics.Initialize();
  EXPECT_EQ(analytics.ReadAll().size(), 1u);
  analytics.SetReadyListener([&] { calls.push_back("late"); });
  EXPECT_EQ(calls, (std::vector<std::string>{"ready=yes lines=1", "late"}));
}

TEST_F(AnalyticsTest, WriteFailureIsLoggedAndTheGameGoesOn) {
  // A file where the data directory should be.
  fs::path blocked = dir.string() + "-file";
  { std::ofstream(blocked) << "x"; }
  // The path is an ordinary file, so nothing can be created beneath it and both writes below must
  // fail.
  Analytics analytics(blocked, &log);
  bool calledBack = false;
  analytics.Initialize();
  analytics.LevelStarted(LevelType::Regular, 2, [&] { calledBack = true; }, "");
  EXPECT_TRUE(analytics.IsReady());
  EXPECT_TRUE(calledBack);
  // One line for the failed start and one for the failed report, counted before ReadAll is called.
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(analytics.ReadAll().empty());
  // It lies beside `dir`, not inside it, so the test removes it itself.
  fs::remove(blocked);
}

TEST_F(AnalyticsTest, TornLastLineIsSkippedAndDoesNotSwallowTheNext) {
  Analytics analytics(dir, &log);
  analytics.LevelStarted(LevelType::Regular, 1, nullptr, "");
  { std::ofstream(analytics.File(), std::ios::app) << R"({"event":"level_compl)"; }
  // The next run's report must not be glued onto the torn line.
  Analytics nextRun(dir, &log);
  nextRun.LevelFailed(LevelType::Regular, 1, nullptr, "");
  std::vector<nlohmann::json> lines = nextRun.ReadAll();
  // Had the new report been glued onto the torn text, neither would parse and only one line would
  // come back.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "level_started");
  EXPECT_EQ(lines[1]["event"], "level_failed");
  EXPECT_EQ(log.Lines().size(), 1u);  // the skipped line
}

}  // namespace analytics_test
}  // namespace tl
