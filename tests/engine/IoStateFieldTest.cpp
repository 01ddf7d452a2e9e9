// Run-time state fields: the game sets them, the harness and the debug overlay read them, and a
// scene file may not set them, neither directly, nor by a prefab override, nor inside a record.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/io/FieldCodec.h"
#include "engine/io/LoadError.h"
#include "engine/io/SceneLoader.h"
#include "scripts/GameTypes.h"

namespace tl {
namespace io_state_field_test {

namespace fs = std::filesystem;

// A record with one authored and one state field, held in the component's authored "wave" field:
// it lets the tests check that state is refused one level down, where the outer field itself may
// be set.
struct StateWave {
  int size = 0;
  int sent = 0;
  static void Describe(TypeBuilder<StateWave>& t) { t.Field("size", &StateWave::size).State("sent", &StateWave::sent); }
};

struct StateKeeper : Component {
  float speed = 1;
  bool isDead = false;
  StateWave wave;
  static void Describe(TypeBuilder<StateKeeper>& t) {
    t.Field("speed", &StateKeeper::speed).State("isDead", &StateKeeper::isDead).Field("wave", &StateKeeper::wave);
  }
};

class IoStateFields : public ::testing::Test {
 protected:
  // The type must be registered before any load, since the scenes name it as a string. The folder
  // name joins the process id and the test name, so tests running side by side do not overwrite
  // each other's files, and the first remove_all clears what an earlier run with the same name may
  // have left.
  void SetUp() override {
    RegisterType<StateKeeper>("StateKeeper");
    RegisterGameTypes();
    root = fs::temp_directory_path() / ("treadline-state-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "prefabs");
    std::ofstream(root / "prefabs/Keeper.json") << R"({"name": "Keeper", "components": [{"type": "StateKeeper"}]})";
  }
  void TearDown() override { fs::remove_all(root); }
  // Returns the text of the LoadError, or an empty string when the scene loads. Each call
  // overwrites S.json and loads into a new Scene, so no case sees objects from the one before. An
  // exception of another type is not caught here and fails the test.
  std::string LoadMessage(const std::string& text) {
    std::ofstream(root / "scenes/S.json") << text;
    Scene scene;
    try {
      SceneLoader(root).LoadSceneAsset("scenes/S.json", scene);
    } catch (const LoadError& e) {
      return e.what();
    }
    return {};
  }
  fs::path root;
};

TEST_F(IoStateFields, AreRefusedFromSceneFilesInEveryForm) {
  struct Case {
    const char* name;
    const char* scene;
    const char* expect;
  };
  // Each expected text is a part of the message, not the whole. In the record case the path stops
  // at the component's field, "StateKeeper.wave", and the inner name "sent" follows with the
  // record's own type, StateWave.
  const Case cases[] = {
      {"Direct", R"({"objects": [{"name": "K", "components": [{"type": "StateKeeper", "isDead": true}]}]})",
       "scenes/S.json: K: StateKeeper.isDead: is run-time state, set by the game; a scene file cannot set it"},
      {"Override", R"({"objects": [{"prefab": "prefabs/Keeper.json", "overrides": {"StateKeeper.isDead": true}}]})",
       "scenes/S.json: Keeper: StateKeeper.isDead: is run-time state"},
      {"InARecord", R"({"objects": [{"name": "K", "components": [{"type": "StateKeeper", "wave": {"sent": 3}}]}]})",
       "K: StateKeeper.wave: sent: run-time state of StateWave"},
      {"AGameFlag", R"({"objects": [{"name": "G", "components": [{"type": "HealthControllerPlayer", "isDead": true}]}]})",
       "G: HealthControllerPlayer.isDead: is run-time state"},
  };
  // The checks do not stop the loop, so one run reports every form that is wrongly accepted. A
  // scene that loads gives an empty message, in which no expected text is found, so it fails too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string message = LoadMessage(c.scene);
    EXPECT_NE(message.find(c.expect), std::string::npos) << message;
  }
  // The authored fields around them still load.
  EXPECT_EQ(LoadMessage(R"({"objects": [{"name": "K", "components": [{"type": "StateKeeper", "speed": 2,
      "wave": {"size": 4}}]}]})"), "");
}

TEST_F(IoStateFields, AreWatchedLikeAnyField) {
  Scene scene;
  auto& k = scene.CreateObject("K").AddComponent<StateKeeper>();
  k.isDead = true;
  k.wave.sent = 7;
  const TypeInfo& type = k.Type();
  // Field finds state and authored members alike; the state flag is what tells them apart. The
  // null check must be an ASSERT because the lines below dereference the pointer.
  const FieldInfo* isDead = type.Field("isDead");
  ASSERT_NE(isDead, nullptr);
  EXPECT_TRUE(isDead->state);
  EXPECT_EQ(WriteField(*isDead, static_cast<Component*>(&k)), true);
  // Writing a record includes its state members: sent was set to 7 and size keeps its default,
  // giving {"size": 0, "sent": 7}.
  EXPECT_EQ(WriteField(*type.Field("wave"), static_cast<Component*>(&k)), (nlohmann::json{{"size", 0}, {"sent", 7}}));
  // Fixed in code, not authored, still there to watch: the game manager's rewards and prices.
  const TypeInfo* gm = TypeRegistry::Global().Find("GameManager");
  ASSERT_NE(gm, nullptr);
  // A missing name ends the test at once, while a field that is there but not marked as state is
  // reported and the loop goes on.
  for (const char* name : {"levelReward", "upLevelReward", "upgradePrices", "tankGunPrices", "mainGameIsRunning"}) {
    const FieldInfo* f = gm->Field(name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_TRUE(f->state) << name;
  }
}

}  // namespace io_state_field_test
}  // namespace tl
