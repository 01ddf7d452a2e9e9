// Scene and prefab files written to hurt: deep nesting, huge values and keys, numbers past every
// range, files that are not files, and a 10 MB scene. None may crash, hang or flood a message;
// each gets one clear, bounded message naming where it is.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/core/Scene.h"
#include "engine/io/LoadError.h"
#include "engine/io/NearestName.h"
#include "engine/io/SceneLoader.h"
#include "engine/io/ShortText.h"
#include "engine/core/TypeBuilder.h"

namespace tl {
namespace io_hostile_file_test {

namespace fs = std::filesystem;

struct HostileHealth : Component {
  float health = 1;
  int lives = 0;
  std::vector<int> counts;
  Ref<SceneObject> buddy;
  static void Describe(TypeBuilder<HostileHealth>& t) {
    t.Field("health", &HostileHealth::health).Field("lives", &HostileHealth::lives);
    t.Field("counts", &HostileHealth::counts).Field("buddy", &HostileHealth::buddy);
  }
};

class IoHostileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterType<HostileHealth>("HostileHealth");
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : test) if (c == '/') c = '_';
    root = fs::temp_directory_path() / ("treadline-hostile-" + std::to_string(::getpid()) + "-" + test);
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "prefabs");
  }
  void TearDown() override { fs::remove_all(root); }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel, std::ios::binary) << text; }
  // The load's message; empty when it succeeded.
  std::string LoadMessage(const std::string& rel) {
    Scene scene;
    try {
      SceneLoader(root).LoadSceneAsset(rel, scene);
    } catch (const LoadError& e) {
      return e.what();
    }
    return {};
  }
  fs::path root;
};

std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::string Tank(const std::string& component) {
  return R"({"objects": [{"name": "Tank", "components": [)" + component + "]}]}";
}

struct HostileCase {
  const char* name;
  std::function<std::string()> scene;
  std::vector<std::string> expect;  // fragments of the message, in any order
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

const std::string kHuge = Repeat("x", 1 << 20);

const HostileCase kHostileCases[] = {
    {"DeepLists", [] { return R"({"objects": [)" + Repeat("[", 100000) + Repeat("]", 100000) + "]}"; },
     {"scenes/Bad.json:1:", "nested more than 128 deep"}},
    {"DeepObjectsInAField",
     [] { return Tank(R"({"type": "HostileHealth", "health": )" + Repeat(R"({"a": )", 5000) + "1" + Repeat("}", 5000) + "}"); },
     {"scenes/Bad.json:1:", "nested more than 128 deep"}},
    {"DeepChildren",
     [] { return R"({"objects": [)" + Repeat(R"({"name": "n", "children": [)", 70) + "{}" + Repeat("]}", 70) + "]}"; },
     {"scenes/Bad.json", "nested more than"}},
    {"HugeStringValue", [] { return Tank(R"({"type": "HostileHealth", "health": ")" + kHuge + R"("})"); },
     {"scenes/Bad.json: Tank: HostileHealth.health: expected a number, got \"xxx", "\xE2\x80\xA6"}},
    {"HugeUnknownField", [] { return Tank(R"({"type": "HostileHealth", ")" + kHuge + R"(": 1})"); },
     {"scenes/Bad.json: Tank: HostileHealth.xxx", "\xE2\x80\xA6"}},
    {"HugeUnknownType", [] { return Tank(R"({"type": ")" + kHuge + R"("})"); }, {"scenes/Bad.json: Tank: xxx", "\xE2\x80\xA6"}},
    {"HugeNameWithASlash", [] { return R"({"objects": [{"name": "a/)" + kHuge + R"("}]})"; },
     {"may not contain '/'", "\xE2\x80\xA6"}},
    {"HugeList", [] { return Tank(R"({"type": "HostileHealth", "lives": [)" + Repeat("1,", 200000) + "1]}"); },
     {"HostileHealth.lives: expected an integer, got [1,1,1", "\xE2\x80\xA6"}},
    {"UnterminatedHugeString", [] { return R"({"objects": [{"name": ")" + kHuge; },
     {"scenes/Bad.json:1:", "invalid JSON"}},
    {"UnsignedPastEveryRange", [] { return Tank(R"({"type": "HostileHealth", "lives": 18446744073709551615})"); },
     {"Tank: HostileHealth.lives: expected a 32-bit integer, got 18446744073709551615"}},
    {"IntegerPastTheRange", [] { return Tank(R"({"type": "HostileHealth", "lives": 2147483648})"); },
     {"HostileHealth.lives: expected a 32-bit integer"}},
    {"HugeIntegerInAList", [] { return Tank(R"({"type": "HostileHealth", "counts": [1, -9223372036854775809]})"); },
     {"HostileHealth.counts: [1]: expected"}},
    {"NumberPastFloat", [] { return Tank(R"({"type": "HostileHealth", "health": 1e999})"); },
     {"scenes/Bad.json: invalid JSON: number overflow"}},
    {"WrongTypeNamesTheLine", [] { return "{\"objects\": [\n{\"name\": \"Tank\",\n \"position\": [1, 2, }]}"; },
     {"scenes/Bad.json:3:"}},
    {"HugeReference", [] { return Tank(R"({"type": "HostileHealth", "buddy": "#)" + kHuge + R"("})"); },
     {"Tank: HostileHealth.buddy: dangling reference", "\xE2\x80\xA6"}},
};

class IoHostileCase : public IoHostileFiles, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(IoHostileCase, IsRefusedWithOneBoundedMessage) {
  Write("scenes/Bad.json", GetParam().scene());
  std::string message = LoadMessage("scenes/Bad.json");
  ASSERT_FALSE(message.empty()) << "the load succeeded";
  for (auto& fragment : GetParam().expect) EXPECT_NE(message.find(fragment), std::string::npos) << ShortText(message, 2000);
  // Each issue's parts are cut, so that a line stays readable however big the input.
  EXPECT_LT(message.size(), 4u * (LoadIssue::kMaxMessage + 3 * LoadIssue::kMaxPart)) << ShortText(message, 2000);
  EXPECT_EQ(message.find("did you mean"), std::string::npos) << "no spelling help for huge names";
}

INSTANTIATE_TEST_SUITE_P(Cases, IoHostileCase, ::testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IoHostileFiles, PrefabsNestedTooDeepAreRefusedAtTheLimit) {
  // Each prefab holds the next one: every file is shallow, the object tree is 80 deep.
  for (int i = 0; i < 80; ++i)
    Write("prefabs/P" + std::to_string(i) + ".json",
          R"({"name": "P", "children": [{"prefab": "prefabs/P)" + std::to_string(i + 1) + R"(.json"}]})");
  Write("prefabs/P80.json", R"({"name": "Leaf"})");
  Write("scenes/Bad.json", R"({"objects": [{"prefab": "prefabs/P0.json"}]})");
  std::string message = LoadMessage("scenes/Bad.json");
  EXPECT_NE(message.find("objects are nested more than 64 deep"), std::string::npos) << ShortText(message, 2000);

  // Just inside the limit loads.
  Write("prefabs/P60.json", R"({"name": "Leaf"})");
  EXPECT_EQ(LoadMessage("scenes/Bad.json"), "");
}

TEST_F(IoHostileFiles, FilesThatAreNotRegularFilesAreRefusedWithoutBlocking) {
  // A FIFO with no writer would block a plain read for ever.
  ASSERT_EQ(::mkfifo((root / "scenes/Fifo.json").c_str(), 0644), 0);
  EXPECT_NE(LoadMessage("scenes/Fifo.json").find("scenes/Fifo.json: is not a regular file"), std::string::npos);
  fs::create_symlink("/dev/zero", root / "scenes/Zero.json");  // would never end
  EXPECT_NE(LoadMessage("scenes/Zero.json").find("is not a regular file"), std::string::npos);
  fs::create_directories(root / "scenes/Folder.json");
  EXPECT_NE(LoadMessage("scenes/Folder.json").find("is a folder"), std::string::npos);
  ASSERT_EQ(::mkfifo((root / "prefabs/Fifo.json").c_str(), 0644), 0);
  Write("scenes/UsesFifo.json", R"({"objects": [{"prefab": "prefabs/Fifo.json", "name": "F"}]})");
  EXPECT_NE(LoadMessage("scenes/UsesFifo.json").find("prefab"), std::string::npos);
  // A file too big to be a scene is refused by its size, unread (sparse: it costs no disk).
  { std::ofstream(root / "scenes/Huge.json") << "{}"; }
  fs::resize_file(root / "scenes/Huge.json", std::uintmax_t(1) << 32);
  EXPECT_NE(LoadMessage("scenes/Huge.json").find("files over 64 MB are refused"), std::string::npos);
}

TEST(IoSpellingHelp, SuggestsForSlipsAndStaysBoundedForHugeInput) {
  std::vector<std::string> known = {"health", "lives", "counts"};
  EXPECT_EQ(DidYouMean("helth", known), " (did you mean \"health\"?)");
  EXPECT_EQ(DidYouMean("lievs", known), " (did you mean \"lives\"?)");
  EXPECT_EQ(DidYouMean("speed", known), "");
  EXPECT_EQ(DidYouMean(std::string(1 << 20, 'h'), known), "");
  // Many long candidates cost nothing beyond the bound, and a near one past the bound is not seen.
  std::vector<std::string> many(kMaxCandidates, std::string(1 << 10, 'q'));
  many.push_back("health");
  EXPECT_EQ(DidYouMean("helth", many), "");
}

TEST(IoShortText, CutsAtAWholeCharacterWithAnEllipsis) {
  EXPECT_EQ(ShortText("short", 10), "short");
  EXPECT_EQ(ShortText("abcdefghijkl", 8), "abcde\xE2\x80\xA6");
  // "é" is two bytes; a cut never splits it.
  EXPECT_EQ(ShortText("ab\xC3\xA9\xC3\xA9\xC3\xA9xyz", 7), "ab\xC3\xA9\xE2\x80\xA6");
  EXPECT_EQ(ShortText("ab\xC3\xA9\xC3\xA9\xC3\xA9xyz", 6), "ab\xE2\x80\xA6");
  EXPECT_LE(ShortText(std::string(1000, 'z')).size(), kQuoteLength);
}

// Loading time grows as n log n: a 10 MB scene of 100 000 objects, each with a component whose
// reference finds a sibling by path among 100 000 top objects, loads (its time is in the log of
// the run; the load benchmark measures it).
TEST_F(IoHostileFiles, TenMegabyteSceneLoads) {
  std::string text = R"({"name": "Big", "objects": [)";
  const int count = 100000;
  for (int i = 0; i < count; ++i) {
    if (i) text += ",\n";
    text += R"({"name": "Object)" + std::to_string(i) + R"(", "position": [1.5, 2.5, 3.5], "components": [)" +
            R"({"type": "HostileHealth", "health": 3.25, "lives": 2, "counts": [1, 2, 3], "buddy": "Object)" +
            std::to_string((i + 1) % count) + R"("}]})";
  }
  text += "]}";
  ASSERT_GE(text.size(), 10u << 20);
  Write("scenes/Big.json", text);
  Scene scene;
  auto start = std::chrono::steady_clock::now();
  SceneLoader(root).LoadSceneAsset("scenes/Big.json", scene);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  RecordProperty("loadSeconds", std::to_string(seconds));
  std::printf("10 MB scene (%zu bytes, %d objects) loaded in %.2f s\n", text.size(), count, seconds);
  ASSERT_EQ(scene.objects().size(), size_t(count));
  SceneObject* last = scene.Find("Object99999");
  ASSERT_NE(last, nullptr);
  auto* h = last->GetComponent<HostileHealth>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->buddy.Get(), scene.Find("Object0"));
  EXPECT_EQ(h->counts, (std::vector<int>{1, 2, 3}));
}

}  // namespace io_hostile_file_test
}  // namespace tl
