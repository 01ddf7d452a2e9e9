// The start of the application: the loading bar that fills no faster than 0.15 a second and
// hands over to the game scene only when full, and the analytics start-up.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/EngineScene.h"
#include "engine/io/SceneManager.h"
#include "engine/ui/Image.h"
#include "scripts/GameTypes.h"
#include "scripts/LevelLoader.h"
#include "scripts/superinit.h"
#include "tests/scripts/GameFixture.h"

namespace tl::test {
namespace loading_test {

namespace fs = std::filesystem;

// The loading scene is made in code and stepped by the test; the scene manager builds the game
// scene (build index 1, forty objects) in the background between its frames.
class LevelLoaderTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    fs::create_directories(dir / "assets" / "scenes");
    std::ofstream(dir / "assets/scenes/Loading.json") << R"({"name": "Loading", "objects": []})";
    std::string objects;
    for (int i = 0; i < 40; ++i) objects += std::string(i ? "," : "") + R"({"name": "Thing)" + std::to_string(i) + "\"}";
    std::ofstream(dir / "assets/scenes/Game.json") << R"({"name": "Game", "objects": [)" + objects + "]}";
    std::ofstream(dir / "assets/scenes/manifest.json") << R"({"scenes": ["scenes/Loading.json", "scenes/Game.json"]})";
    manager = std::make_unique<SceneManager>(dir / "assets", Engine{}, 1);
    scenes = manager.get();
    loading = NewScene();
    bar = &loading->CreateObject("LoadingLine").AddComponent<Image>();
    bar->fillAmount = 0.4f;  // whatever the scene shows before the first frame
    loader = &loading->CreateObject("Loader").AddComponent<LevelLoader>();
    loader->loadingLine = bar;
    loading->WakeAll();
  }
  void TearDown() override {
    loading.reset();
    manager.reset();
    GameFixture::TearDown();
  }
  // One frame of the loading scene; the manager does its share between frames when `work`.
  void Frame(bool work) {
    loading->Frame(kFrame);
    if (work) manager->ApplyPending();
  }
  bool Switched() const { return manager->Current() != nullptr; }

  std::unique_ptr<SceneManager> manager;
  std::unique_ptr<Scene> loading;
  Image* bar = nullptr;
  LevelLoader* loader = nullptr;
};

TEST_F(LevelLoaderTest, AnInstantLoadStillFillsTheBarAtItsOwnPaceBeforeSwitching) {
  manager->asyncBudget = 100000;  // the whole scene is built at the first chance
  float previous = 0;
  int frames = 0;
  while (!Switched() && frames < 2000) {
    Frame(true);
    ++frames;
    float t = float(loading->time.time);
    EXPECT_FLOAT_EQ(bar->fillAmount, loader->currentValue);
    EXPECT_LE(bar->fillAmount, 0.15f * t + 1e-4f) << "frame " << frames;
    EXPECT_LE(bar->fillAmount - previous, 0.15f * kFrame + 1e-6f) << "frame " << frames;
    if (!Switched() && frames > 2) {
      EXPECT_LT(bar->fillAmount, 1.f - 1e-6f) << "switched only once the bar is full";
    }
    previous = bar->fillAmount;
  }
  ASSERT_TRUE(Switched());
  EXPECT_EQ(manager->Current()->name, "Game");
  EXPECT_NEAR(bar->fillAmount, 1.f, 1e-6f);
  EXPECT_NEAR(loading->time.time, 1.0 / 0.15, 3 * kFrame) << "about 6.7 seconds";
}

TEST_F(LevelLoaderTest, ASlowLoadHoldsTheBarAtTheLoadsOwnProgress) {
  manager->asyncBudget = 1;
  int frames = 0, caughtUp = 0;
  while (!Switched() && frames < 20000) {
    bool work = frames % 20 == 19;  // the background load gets a little time now and then
    Frame(work);
    ++frames;
    float target = loader->targetValue;
    EXPECT_LE(bar->fillAmount, target + 1e-6f) << "never ahead of the load, frame " << frames;
    if (!Switched() && target < 1.f && bar->fillAmount == target) ++caughtUp;
  }
  ASSERT_TRUE(Switched());
  EXPECT_GT(caughtUp, 100) << "the bar spends the slow load sitting at the load's progress";
  EXPECT_GT(loading->time.time, 1.0 / 0.15 + 1.0) << "a slow load takes longer than the bar alone";
  EXPECT_GT(frames, 800);
}

TEST_F(LevelLoaderTest, StartsFromAnEmptyBarAndLoadsTheGameScene) {
  Frame(false);
  EXPECT_EQ(loader->sceneIndex, 1);
  EXPECT_EQ(bar->fillAmount, 0.f) << "the bar starts empty whatever the scene showed";
  EXPECT_TRUE(manager->HasPending());
  manager->asyncBudget = 100000;
  manager->ApplyPending();
  Frame(false);
  EXPECT_NEAR(loader->targetValue, 1.f, 1e-6f) << "built and held: 0.9 of progress is a full target";
  EXPECT_NEAR(bar->fillAmount, 0.15f * kFrame, 1e-6f);
  EXPECT_FALSE(Switched());
}

// ---------------------------------------------------------------- analytics start-up

struct StartupCase {
  const char* name;
  bool service;
  bool readyBefore;
  bool logsA;
};
void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }

class SuperinitTest : public GameFixture, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(SuperinitTest, InitialisesTheServiceOnceWhenItIsNotReady) {
  const StartupCase& c = GetParam();
  if (c.readyBefore) analytics->Initialize();
  if (!c.service) analytics.reset();
  scene = NewScene();
  scene->CreateObject("Init").AddComponent<superinit>();
  scene->WakeAll();
  EXPECT_EQ(LogHas("a"), c.logsA);
  EXPECT_EQ(scene->time.targetFrameRate, 60);
  if (!c.service) return;
  EXPECT_TRUE(analytics->IsReady());
  EXPECT_EQ(AnalyticsLines("initialize").size(), 1u) << "never initialised twice";
}

const StartupCase kStartupCases[] = {
    {"NotReady", true, false, true},
    {"AlreadyReady", true, true, false},
    {"NoService", false, false, false},
};
INSTANTIATE_TEST_SUITE_P(Startup, SuperinitTest, ::testing::ValuesIn(kStartupCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace loading_test
}  // namespace tl::test
