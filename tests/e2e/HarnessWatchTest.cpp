// Watch expressions read a small scene built in code: every form, the active-first rule for
// "the first component of that type", references as paths, vectors as arrays, null when absent.
#include <gtest/gtest.h>

#include <cmath>

#include "app/Report.h"
#include "app/WatchExpression.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"

namespace tl {
namespace harness_watch_test {

using nlohmann::json;

struct HarnessProbe : Component {
  float speed = 0;
  int count = 0;
  Vec3 offset{0.f};
  Ref<Transform> target;
  std::vector<Ref<SceneObject>> targets;
  static void Describe(TypeBuilder<HarnessProbe>& t) {
    t.Field("speed", &HarnessProbe::speed);
    t.Field("count", &HarnessProbe::count);
    t.Field("offset", &HarnessProbe::offset);
    t.Field("target", &HarnessProbe::target);
    t.Field("targets", &HarnessProbe::targets);
  }
};

// Its field "tag" shares a name with the object property: the field wins.
struct HarnessMarker : Component {
  int level = 0;
  std::string tag = "from-field";
  static void Describe(TypeBuilder<HarnessMarker>& t) {
    t.Field("level", &HarnessMarker::level);
    t.Field("tag", &HarnessMarker::tag);
  }
};

struct HarnessLonely : Component {
  int level = 7;
  static void Describe(TypeBuilder<HarnessLonely>& t) { t.Field("level", &HarnessLonely::level); }
};

// Numbers within 1e-4 (rotations pass through quaternions), everything else exactly.
bool Near(const json& a, const json& b) {
  if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) < 1e-4;
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!Near(a[i], b[i])) return false;
    return true;
  }
  return a == b;
}

class HarnessWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterType<HarnessProbe>("HarnessProbe");
    RegisterType<HarnessMarker>("HarnessMarker");
    RegisterType<HarnessLonely>("HarnessLonely");

    SceneObject& tank = scene.CreateObject("Tank");
    tank.tag = "Soldier";
    tank.transform().SetPosition({1, 2, 3});
    tank.transform().SetEulerAngles({0, 90, 0});
    tankProbe = &tank.AddComponent<HarnessProbe>();
    tankProbe->speed = 4.5f;
    tankProbe->count = 3;
    tankProbe->offset = {0.5f, -1, 2};

    SceneObject& base = scene.CreateObject("Base");
    base.transform().SetPosition({10, 0, 0});
    flag = &scene.CreateObject("Flag", &base.transform());
    flag->transform().SetLocalPosition({0, 5, 0});
    flag->AddComponent<HarnessProbe>().speed = 1;
    tankProbe->target = &flag->transform();
    tankProbe->targets = {Ref<SceneObject>(&base), Ref<SceneObject>(flag)};

    // The inactive marker comes first in the scene; the active one is still "the first".
    SceneObject& hidden = scene.CreateObject("Hidden");
    hidden.AddComponent<HarnessMarker>().level = 1;
    hidden.AddComponent<HarnessLonely>().level = 9;
    hidden.SetActive(false);
    SceneObject& shown = scene.CreateObject("Shown");
    shown.tag = "Prop";
    shown.AddComponent<HarnessMarker>().level = 2;
  }

  json Eval(const std::string& text) {
    std::string error;
    auto w = WatchExpression::Parse(text, &error);
    EXPECT_TRUE(w) << text << ": " << error;
    return w ? w->Evaluate(scene) : json("unparsed");
  }

  Scene scene;
  HarnessProbe* tankProbe = nullptr;
  SceneObject* flag = nullptr;
};

TEST_F(HarnessWatch, EveryFormReadsItsValue) {
  struct Case {
    std::string expr;
    json expected;
  };
  const std::vector<Case> cases = {
      // Type.field: the first component of the type in the scene.
      {"HarnessProbe.speed", 4.5},
      {"HarnessProbe.count", 3},
      {"HarnessProbe.offset", {0.5, -1, 2}},
      {"HarnessProbe.target", "Base/Flag"},
      {"HarnessProbe.targets", {"Base", "Base/Flag"}},
      {"HarnessProbe.enabled", true},
      {"HarnessMarker.level", 2},  // the active one, though the inactive one comes first
      {"HarnessLonely.level", 9},  // only an inactive one exists: it is read
      {"HarnessMarker.tag", "from-field"},
      // path:Type.field
      {"Base/Flag:HarnessProbe.speed", 1},
      {"Base/Flag:HarnessProbe.target", nullptr},
      {"Hidden:HarnessMarker.level", 1},
      {"#HarnessMarker:HarnessMarker.level", 2},
      // path.property, world values
      {"Base/Flag.position", {10, 5, 0}},
      {"Tank.position", {1, 2, 3}},
      {"Tank.rotation", {0, 90, 0}},
      {"Tank.tag", "Soldier"},
      {"Tank.active", true},
      {"Hidden.active", false},
      // #Type.property: the object that carries the first such component
      {"#HarnessProbe.position", {1, 2, 3}},
      {"#HarnessMarker.tag", "Prop"},
      {"#HarnessLonely.active", false},
      // absent: null
      {"Nobody.position", nullptr},
      {"Base/Nobody.tag", nullptr},
      {"Tank:HarnessMarker.level", nullptr},
      {"Nobody:HarnessProbe.speed", nullptr},
      {"HarnessProbe.noSuchField", nullptr},
      {"NoSuchType.speed", nullptr},
      {"#NoSuchType.position", nullptr},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.expr);
    json v = Eval(c.expr);
    EXPECT_TRUE(Near(v, c.expected)) << "got " << v.dump() << ", expected " << c.expected.dump();
  }
}

TEST_F(HarnessWatch, ValuesFollowTheSceneAsItChanges) {
  tankProbe->SetEnabled(false);
  scene.Find("Tank")->transform().SetPosition({-4, 0, 8});
  EXPECT_TRUE(Near(Eval("Tank.position"), {-4, 0, 8}));
  EXPECT_EQ(Eval("HarnessProbe.enabled"), false);

  // A destroyed target reads as null, in references and in paths alike.
  scene.Destroy(*flag);
  scene.Frame(1.f / 60);
  EXPECT_EQ(Eval("HarnessProbe.target"), nullptr);
  EXPECT_EQ(Eval("HarnessProbe.targets"), json({"Base", nullptr}));
  EXPECT_EQ(Eval("Base/Flag.position"), nullptr);
  EXPECT_EQ(Eval("Base/Flag:HarnessProbe.speed"), nullptr);
}

TEST_F(HarnessWatch, MalformedExpressionsAreRefused) {
  for (const char* text : {"", "speed", ".speed", "Type.", "Tank/Turret.speed", "#.position", "#T.speed", ":T.f",
                           "obj:T", "obj:.f", "obj:T.", "#:T.f"}) {
    std::string error;
    EXPECT_FALSE(WatchExpression::Parse(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST_F(HarnessWatch, ReportKeysWatchesByTheirTextInTheOrderGiven) {
  std::vector<WatchExpression> ws;
  for (const char* text : {"Tank.tag", "HarnessProbe.speed", "Nobody.active", "Tank.tag"})
    ws.push_back(*WatchExpression::Parse(text));
  Report r;
  r.frames = 12;
  r.time = 0.2;
  r.scene = "Fixture";
  r.log = {"hello"};
  r.Watch(ws, scene);
  nlohmann::ordered_json j = r.ToJson();
  EXPECT_EQ(j["frames"], 12);
  EXPECT_EQ(j["scene"], "Fixture");
  EXPECT_EQ(j["log"], nlohmann::ordered_json({"hello"}));
  ASSERT_EQ(j["watch"].size(), 3u);
  auto it = j["watch"].begin();
  EXPECT_EQ(it.key(), "Tank.tag");
  EXPECT_EQ(*it, "Soldier");
  ++it;
  EXPECT_EQ(it.key(), "HarnessProbe.speed");
  EXPECT_EQ(*it, 4.5);
  ++it;
  EXPECT_EQ(it.key(), "Nobody.active");
  EXPECT_TRUE(it->is_null());
}

}  // namespace harness_watch_test
}  // namespace tl
