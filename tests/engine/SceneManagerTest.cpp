// Switching scenes: requests wait for the end of the frame, background loads report progress and
// hold at 0.9 until allowed to switch, bad scenes fail loudly and leave the running scene alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/io/SceneManager.h"
#include "engine/io/LoadError.h"
#include "engine/core/TypeBuilder.h"

namespace tl {
namespace scene_manager_test {

namespace fs = std::filesystem;
constexpr float kDt = 1.f / 60;

struct SmProbe : Component {
  int value = 0;
  int updates = 0;
  bool awoken = false;
  void Awake() override { awoken = true; }
  void Update() override { ++updates; }
  static void Describe(TypeBuilder<SmProbe>& t) { t.Field("value", &SmProbe::value); }
};

// Asks for another scene in the middle of its Update, as the game's buttons do.
struct SmSwitcher : Behaviour {
  int target = 1;
  int onFrame = 1;
  int frames = 0;
  bool finishedUpdate = false;
  void Update() override {
    if (++frames != onFrame) return;
    scene().engine().scenes->LoadScene(target);
    finishedUpdate = true;
  }
  static void Describe(TypeBuilder<SmSwitcher>& t) {
    t.Field("target", &SmSwitcher::target).Field("onFrame", &SmSwitcher::onFrame);
  }
};

// Asks, as the scene loads, for copies of a template it will spawn (as the game's spawners do).
struct SmPlanner : Component {
  Ref<SceneObject> original;
  int copies = 0;
  void PlanAhead() override {
    if (original) scene().PlanCopies(*original, copies);
  }
  static void Describe(TypeBuilder<SmPlanner>& t) {
    t.Field("original", &SmPlanner::original).Field("copies", &SmPlanner::copies);
  }
};

class SceneManagerFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterType<SmProbe>("SmProbe");
    RegisterType<SmSwitcher>("SmSwitcher");
    RegisterType<SmPlanner>("SmPlanner");
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root = fs::temp_directory_path() / ("treadline-scenes-" + std::to_string(::getpid()) + "-" + test);
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    Write("scenes/First.json", R"({"name": "First", "objects": [
      {"name": "Switcher", "components": [{"type": "SmSwitcher", "target": 1, "onFrame": 2}]},
      {"name": "Probe", "components": [{"type": "SmProbe", "value": 1}]}]})");
    Write("scenes/Second.json", R"({"name": "Second", "objects": [
      {"name": "Probe", "components": [{"type": "SmProbe", "value": 2}]}]})");
    std::string big;
    for (int i = 0; i < 30; ++i)
      big += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) +
             R"(", "components": [{"type": "SmProbe", "value": 3}]})";
    Write("scenes/Big.json", R"({"name": "Big", "objects": [)" + big + "]}");
    Write("scenes/Broken.json", R"({"objects": [{"name": "Bad", "components": [{"type": "SmProbe", "value": "x"}]}]})");
    Write("scenes/Extra.json", R"({"name": "Extra", "objects": []})");
    Write("scenes/Planned.json", R"({"name": "Planned", "objects": [
      {"name": "Template", "active": false, "components": [{"type": "SmProbe", "value": 4}]},
      {"name": "Spawner", "components": [{"type": "SmPlanner", "original": "Template", "copies": 5}]}]})");
    Write("scenes/manifest.json",
          R"({"scenes": ["scenes/First.json", "scenes/Second.json", "scenes/Big.json", "scenes/Broken.json"]})");
    manager = std::make_unique<SceneManager>(root, Engine{}, 42);
    manager->SetSceneFactory([this](Engine e, uint64_t seed) {
      EXPECT_EQ(e.scenes, manager.get());
      seeds.push_back(seed);
      auto s = std::make_unique<Scene>(e, seed);
      made = s.get();
      return s;
    });
  }
  void TearDown() override {
    manager.reset();
    fs::remove_all(root);
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
  SmProbe& Probe(Scene& s, const char* path = "Probe") { return *s.Find(path)->GetComponent<SmProbe>(); }

  fs::path root;
  std::unique_ptr<SceneManager> manager;
  std::vector<uint64_t> seeds;
  Scene* made = nullptr;  // the last scene the factory made
};

TEST_F(SceneManagerFiles, LoadSceneWaitsForTheEndOfTheFrame) {
  manager->LoadScene(0);
  EXPECT_EQ(manager->Current(), nullptr);
  manager->ApplyPending();
  Scene& first = *manager->Current();
  EXPECT_EQ(first.name, "First");
  EXPECT_EQ(manager->CurrentBuildIndex(), 0);
  auto& switcher = *first.Find("Switcher")->GetComponent<SmSwitcher>();

  first.Frame(kDt);
  first.Frame(kDt);  // the switcher asks for scene 1 in here
  EXPECT_TRUE(switcher.finishedUpdate);
  EXPECT_EQ(Probe(first).updates, 2);  // the rest of the frame still ran
  EXPECT_EQ(manager->Current(), &first);
  EXPECT_TRUE(manager->HasPending());

  manager->ApplyPending();
  ASSERT_NE(manager->Current(), nullptr);
  EXPECT_EQ(manager->Current()->name, "Second");
  EXPECT_EQ(manager->CurrentBuildIndex(), 1);
  EXPECT_TRUE(Probe(*manager->Current()).awoken);
  EXPECT_FALSE(manager->HasPending());

  // A reload is a fresh scene from the file, with the next seed.
  Probe(*manager->Current()).value = 99;
  manager->LoadScene(1);
  manager->ApplyPending();
  EXPECT_EQ(Probe(*manager->Current()).value, 2);
  EXPECT_EQ(seeds, (std::vector<uint64_t>{42, 43, 44}));
  EXPECT_EQ(manager->Current()->random.Below(1000000), Scene(Engine{}, 44).random.Below(1000000));
}

TEST_F(SceneManagerFiles, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  manager->asyncBudget = 4;
  manager->LoadScene(1);  // a scene that asks for nothing itself
  manager->ApplyPending();
  Scene* first = manager->Current();
  auto& firstProbe = Probe(*first);

  AsyncLoad* op = manager->LoadSceneAsync(2);
  op->allowSceneActivation = false;
  float last = 0;
  int loadingFrames = 0;
  while (op->progress() < 0.9f && loadingFrames < 1000) {
    manager->RunFrame(kDt);
    ++loadingFrames;
    EXPECT_GE(op->progress(), last);
    last = op->progress();
    ASSERT_EQ(manager->Current(), first);
  }
  EXPECT_GT(loadingFrames, 10);  // 30 objects, fields and checks at 4 a frame
  Scene* building = made;
  ASSERT_NE(building, first);
  for (int i = 0; i < 20; ++i) {
    manager->RunFrame(kDt);
    EXPECT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
  }
  EXPECT_EQ(manager->Current(), first);
  EXPECT_EQ(firstProbe.updates, loadingFrames + 20);  // the running scene kept running
  EXPECT_EQ(Probe(*building, "P29").value, 3);         // built ...
  EXPECT_FALSE(Probe(*building, "P0").awoken);          // ... but asleep

  op->allowSceneActivation = true;
  manager->ApplyPending();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->progress(), 1.f);
  EXPECT_EQ(manager->Current(), building);
  EXPECT_EQ(manager->CurrentBuildIndex(), 2);
  EXPECT_EQ(manager->Current()->name, "Big");
  EXPECT_TRUE(Probe(*building, "P0").awoken);
  EXPECT_FALSE(manager->HasPending());
}

// Stands for a device's textures or sounds, made ahead of need a piece at a time.
struct CountedPreparation : AssetPreparation {
  int left = 0;
  int made = 0;
  int PiecesLeft() const override { return left; }
  void PrepareNextPiece() override {
    if (left == 0) return;
    --left;
    ++made;
  }
};

TEST_F(SceneManagerFiles, ABackgroundLoadIsBuiltOnlyOnceEveryPreparedPieceIsMade) {
  CountedPreparation textures, sounds;
  textures.left = 4;
  sounds.left = 3;
  manager->SetPreparations({&textures, nullptr, &sounds});
  manager->asyncBudget = 1000;  // the scene itself is built in the first frame
  manager->LoadScene(1);          // a scene that asks for nothing itself
  manager->ApplyPending();
  Scene* first = manager->Current();

  AsyncLoad* op = manager->LoadSceneAsync(2);  // allowed to switch as soon as it is ready
  float last = 0;
  for (int frame = 1; frame <= 7; ++frame) {
    manager->RunFrame(kDt);
    SCOPED_TRACE(frame);
    EXPECT_EQ(textures.made + sounds.made, frame);  // one piece a frame, the textures first
    EXPECT_EQ(textures.made, std::min(frame, 4));
    if (frame < 7) {
      ASSERT_EQ(manager->Current(), first);
      EXPECT_FALSE(op->isDone());
      EXPECT_LT(op->progress(), 0.9f);
      EXPECT_GT(op->progress(), last);  // it fills as the pieces are made
      last = op->progress();
    }
  }
  // The last piece made, the load is ready and switches in that same frame.
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->progress(), 1.f);
  EXPECT_EQ(manager->Current()->name, "Big");
  EXPECT_EQ(textures.left + sounds.left, 0);
}

TEST_F(SceneManagerFiles, WithoutABackgroundLoadThePreparationFollowsTheFirstFrame) {
  CountedPreparation textures;
  textures.left = 5;
  manager->SetPreparations({&textures});
  manager->LoadScene(1);
  manager->ApplyPending();
  ASSERT_NE(manager->Current(), nullptr);
  EXPECT_EQ(textures.made, 0);  // the scene's first frame is not held back by it
  manager->RunFrame(kDt);
  EXPECT_EQ(textures.made, 5);  // all made before the second frame: none is left for play
  EXPECT_EQ(textures.left, 0);
}

TEST_F(SceneManagerFiles, ABackgroundLoadMakesTheCopiesItsSceneAsksForOneAFrameBeforeItSwitches) {
  CountedPreparation textures;
  textures.left = 2;
  manager->SetPreparations({&textures});
  manager->asyncBudget = 1000;  // built in the first frame
  manager->LoadScene(1);
  manager->ApplyPending();
  Scene* first = manager->Current();
  AsyncLoad* op = manager->LoadSceneAsync("scenes/Planned.json");
  Scene* building = nullptr;
  float last = 0;
  int frames = 0;
  while (!op->isDone() && frames < 20) {
    manager->RunFrame(kDt);
    ++frames;
    if (!building) building = made;
    SCOPED_TRACE(frames);
    if (op->isDone()) break;
    ASSERT_EQ(manager->Current(), first);
    SceneObject* tmpl = building->Find("Template");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(building->PreparedCopies(*tmpl), frames);  // one a frame, from the frame it is built
    EXPECT_FALSE(tmpl->GetComponent<SmProbe>()->awoken);
    EXPECT_GE(op->progress(), last);  // never back, though the copies are counted only once built
    EXPECT_LT(op->progress(), 0.9f);
    last = op->progress();
  }
  EXPECT_EQ(frames, 5) << "switched before its copies were made, or waited past them";
  ASSERT_TRUE(op->isDone());
  Scene& planned = *manager->Current();
  EXPECT_EQ(planned.name, "Planned");
  EXPECT_EQ(planned.PlannedCopiesLeft(), 0);
  EXPECT_EQ(planned.PreparedCopies(*planned.Find("Template")), 5);
  EXPECT_EQ(textures.left, 0);
  // Loaded at once, the scene has them all before it wakes.
  manager->LoadScene("scenes/Planned.json");
  manager->ApplyPending();
  EXPECT_EQ(manager->Current()->PreparedCopies(*manager->Current()->Find("Template")), 5);
  EXPECT_EQ(manager->Current()->PlannedCopiesLeft(), 0);
}

TEST_F(SceneManagerFiles, BadRequestsThrowAndKeepTheRunningScene) {
  manager->LoadScene(1);
  manager->ApplyPending();
  Scene* running = manager->Current();

  auto errorOf = [&] {
    try {
      for (int i = 0; i < 100 && manager->HasPending(); ++i) manager->RunFrame(kDt);
    } catch (const LoadError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  manager->LoadScene(7);
  EXPECT_NE(errorOf().find("scenes/manifest.json: no scene has build index 7 (the list has 4)"), std::string::npos);
  manager->LoadScene(3);
  EXPECT_NE(errorOf().find("scenes/Broken.json: Bad: SmProbe.value: expected an integer"), std::string::npos);
  AsyncLoad* op = manager->LoadSceneAsync(3);
  std::string asyncError = errorOf();
  EXPECT_NE(asyncError.find("scenes/Broken.json: Bad: SmProbe.value"), std::string::npos);
  EXPECT_TRUE(op->failed());
  EXPECT_EQ(op->error(), asyncError);
  EXPECT_FALSE(op->isDone());
  manager->LoadScene("scenes/../../Second.json");
  EXPECT_NE(errorOf().find("leaves the assets folder"), std::string::npos);

  EXPECT_EQ(manager->Current(), running);
  EXPECT_EQ(manager->Current()->name, "Second");
  EXPECT_FALSE(manager->HasPending());
}

TEST_F(SceneManagerFiles, ANewerRequestReplacesABackgroundLoad) {
  AsyncLoad* op = manager->LoadSceneAsync(2);
  manager->asyncBudget = 1;
  manager->ApplyPending();  // started, far from built
  EXPECT_LT(op->progress(), 0.9f);
  manager->LoadScene(1);
  manager->ApplyPending();
  EXPECT_TRUE(op->cancelled());
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(manager->Current()->name, "Second");
  EXPECT_FALSE(manager->HasPending());
}

// Counts wakings across scenes, so that a scene dropped with its load can still be checked.
struct SmWakeCounter : Component {
  static inline int woken = 0;
  void Awake() override { ++woken; }
  static void Describe(TypeBuilder<SmWakeCounter>&) {}
};

// A load built and waiting for activation has let go of its parsed files; replaced then, it
// still destroys what it made, nested objects and all, and none of it wakes.
TEST_F(SceneManagerFiles, ALoadReplacedWhileItWaitsForActivationWakesNothingItMade) {
  RegisterType<SmWakeCounter>("SmWakeCounter");
  Write("scenes/Nested.json", R"({"name": "Nested", "objects": [
    {"name": "Top", "components": [{"type": "SmWakeCounter"}], "children": [
      {"name": "Child", "components": [{"type": "SmWakeCounter"}], "children": [
        {"name": "Grandchild", "components": [{"type": "SmWakeCounter"}]}]}]},
    {"name": "Other", "components": [{"type": "SmWakeCounter"}]}]})");
  SmWakeCounter::woken = 0;
  manager->LoadScene(1);
  manager->ApplyPending();
  AsyncLoad* op = manager->LoadSceneAsync("scenes/Nested.json");
  op->allowSceneActivation = false;
  for (int frame = 0; frame < 50 && op->progress() < 0.9f; ++frame) manager->RunFrame(kDt);
  ASSERT_EQ(op->progress(), 0.9f);
  ASSERT_NE(made->Find("Top/Child/Grandchild"), nullptr);  // built ...
  EXPECT_EQ(SmWakeCounter::woken, 0);                    // ... and asleep

  manager->LoadScene(0);
  manager->ApplyPending();
  EXPECT_TRUE(op->cancelled());
  EXPECT_EQ(manager->Current()->name, "First");
  EXPECT_EQ(SmWakeCounter::woken, 0);

  // The same file loaded to the end wakes all four.
  AsyncLoad* again = manager->LoadSceneAsync("scenes/Nested.json");
  for (int frame = 0; frame < 50 && !again->isDone(); ++frame) manager->RunFrame(kDt);
  ASSERT_TRUE(again->isDone());
  EXPECT_EQ(SmWakeCounter::woken, 4);
}

TEST_F(SceneManagerFiles, ScenesByPathOrFileKeepTheirBuildIndexAndReloadFromTheirSource) {
  manager->LoadScene("scenes//Second.json");
  manager->ApplyPending();
  EXPECT_EQ(manager->CurrentBuildIndex(), 1);
  manager->LoadScene("scenes/Extra.json");
  manager->ApplyPending();
  EXPECT_EQ(manager->Current()->name, "Extra");
  EXPECT_EQ(manager->CurrentBuildIndex(), -1);
  manager->LoadSceneFile(root / "scenes/../scenes/First.json");
  manager->ApplyPending();
  EXPECT_EQ(manager->Current()->name, "First");
  EXPECT_EQ(manager->CurrentBuildIndex(), 0);

  fs::create_directories(root / "elsewhere");
  Write("elsewhere/Test.json", R"({"name": "Test", "objects": [{"name": "Probe", "components": [{"type": "SmProbe", "value": 5}]}]})");
  manager->LoadSceneFile(root / "elsewhere/Test.json");
  manager->ApplyPending();
  EXPECT_EQ(manager->CurrentBuildIndex(), -1);
  Probe(*manager->Current()).value = 99;
  manager->ReloadScene();  // a level restart of a scene that has no build index
  manager->ApplyPending();
  EXPECT_EQ(manager->Current()->name, "Test");
  EXPECT_EQ(Probe(*manager->Current()).value, 5);
}

}  // namespace scene_manager_test
}  // namespace tl
