// Scene and prefab files: every kind of field, references by id and by path, prefab instances
// with overrides, nested prefabs, the moment the scene wakes, and the message each kind of bad
// data gets. Fixture files are written to a fresh folder per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <unistd.h>

#include "engine/core/Scene.h"
#include "engine/io/LoadError.h"
#include "engine/io/SceneLoader.h"
#include "engine/core/TypeBuilder.h"
#include "engine/io/FieldCodec.h"

namespace tl {
namespace io_scene_loader_test {

namespace fs = std::filesystem;
using nlohmann::json;

// Exercises the scene loader from JSON text on disk to live objects. A handful of small components
// with described fields are registered under their names, each test writes scene and prefab files
// to its own folder, loads them, and inspects the objects, references and wake-up flags that
// result. The bad-data half runs a table of broken files through the same fixture and checks both
// the message and that the target scene survives. A stepped load needs its calls in order:
// BeginAsset, Step until it returns true, then Activate.
enum class IoMood { Calm = 0, Wary = 1, Angry = 2 };
}  // namespace io_scene_loader_test
// A template can't be specialized from inside a sibling namespace, so the test namespace is closed
// and reopened around this. The names stand in the order of the enumerators' values: "Angry" is
// entry 2, matching IoMood::Angry.
template <> struct EnumNames<io_scene_loader_test::IoMood> {
  static constexpr std::string_view names[] = {"Calm", "Wary", "Angry"};
};
namespace io_scene_loader_test {

// A plain record, not a Component, that describes itself through the same builder. IoEveryKind
// holds it both singly and in a list, and its steps put a list inside a record.
struct IoStats {
  float speed = 0;
  int count = 0;
  std::vector<float> steps;
  static void Describe(TypeBuilder<IoStats>& t) {
    t.Field("speed", &IoStats::speed);
    t.Field("count", &IoStats::count);
    t.Field("steps", &IoStats::steps);
  }
};

// The defaults written out here differ from what the Kinds scene gives, so a field that the loader
// skipped shows up as a mismatch rather than passing by luck.
struct IoEveryKind : Component {
  bool flag = false;
  int count = 0;
  // The scene gives 5000000000, which is beyond the 32-bit range, so a path through int would lose
  // it.
  int64_t big = 0;
  float ratio = 0;
  std::string label;
  Vec2 v2{0.f};
  Vec3 v3{0.f};
  Vec4 v4{0.f};
  Quat turn{1, 0, 0, 0};
  Color tint{0, 0, 0, 0};
  Color hex{0, 0, 0, 0};
  // Two masks for the two authored spellings: mask is given as a number and layers as a list of
  // layer indexes.
  LayerMask mask, layers;
  IoMood mood = IoMood::Calm;
  std::vector<int> counts;
  std::vector<std::string> names;
  IoStats stats;
  std::vector<IoStats> waves;
  static void Describe(TypeBuilder<IoEveryKind>& t) {
    t.Field("flag", &IoEveryKind::flag).Field("count", &IoEveryKind::count).Field("big", &IoEveryKind::big);
    t.Field("ratio", &IoEveryKind::ratio).Field("label", &IoEveryKind::label);
    t.Field("v2", &IoEveryKind::v2).Field("v3", &IoEveryKind::v3).Field("v4", &IoEveryKind::v4);
    t.Field("turn", &IoEveryKind::turn).Field("tint", &IoEveryKind::tint).Field("hex", &IoEveryKind::hex);
    t.Field("mask", &IoEveryKind::mask).Field("layers", &IoEveryKind::layers).Field("mood", &IoEveryKind::mood);
    t.Field("counts", &IoEveryKind::counts).Field("names", &IoEveryKind::names);
    t.Field("stats", &IoEveryKind::stats).Field("waves", &IoEveryKind::waves);
  }
};

// The workhorse of these tests. Files that leave out health or lives get 1 and 0, and several
// expectations below count on those defaults.
struct IoHealth : Component {
  float health = 1;
  int lives = 0;
  // Not described as a field, so a file can't set it; it turns true through Awake alone and
  // thereby tells whether the object was woken.
  bool awoken = false;
  void Awake() override { awoken = true; }
  static void Describe(TypeBuilder<IoHealth>& t) {
    t.Field("health", &IoHealth::health).Field("lives", &IoHealth::lives);
  }
};

// Covers references to an object, to its transform and to a component, plus a list of them. A
// component reference is authored as the object's id or path, and the component of the right type
// is then looked up on that object.
struct IoLinks : Component {
  Ref<SceneObject> object;
  Ref<Transform> transform;
  Ref<IoHealth> health;
  std::vector<Ref<IoHealth>> healths;
  static void Describe(TypeBuilder<IoLinks>& t) {
    t.Field("object", &IoLinks::object).Field("transform", &IoLinks::transform);
    t.Field("health", &IoLinks::health).Field("healths", &IoLinks::healths);
  }
};

// Checks its own data the way the game's spawners do.
struct IoRoster : Component {
  std::vector<int> counts;
  // Returns the complaint, or an empty string when the data is fine. Counts of [0, 0] sum to 0 and
  // are refused, [1] sums to 1 and passes, and an empty list also sums to 0. The EmptyRoster case
  // expects the file, object and type in front of this text.
  std::string ValidateAuthoring() const override {
    return std::accumulate(counts.begin(), counts.end(), 0) == 0 ? "the roster totals 0" : "";
  }
  static void Describe(TypeBuilder<IoRoster>& t) { t.Field("counts", &IoRoster::counts); }
};

// Records what it could see when it woke.
struct IoWatcher : Component {
  Ref<IoHealth> target;
  // Stays at -1 if the watcher never woke or woke with its target unset; either way it can't be
  // mistaken for the 7 that the Wake scene gives.
  float healthAtAwake = -1;
  size_t objectsAtAwake = 0;
  bool everyWatcherAwakeAtEnable = false;
  bool awoken = false;
  // Reads through the reference instead of just testing it, so the target's own fields must
  // already be filled in when the first Awake runs.
  void Awake() override {
    awoken = true;
    healthAtAwake = target ? target->health : -1;
    objectsAtAwake = scene().objects().size();
  }
  // Detects Awake and OnEnable being interleaved object by object: the first watcher enabled would
  // then find a later one still asleep. A watcher under an inactive object is allowed to be
  // asleep, hence the second half of the condition.
  void OnEnable() override {
    std::vector<IoWatcher*> all;
    scene().FindAll(all, true);
    everyWatcherAwakeAtEnable = true;
    for (auto* w : all) everyWatcherAwakeAtEnable &= w->awoken || !w->object().activeInHierarchy();
  }
  static void Describe(TypeBuilder<IoWatcher>& t) { t.Field("target", &IoWatcher::target); }
};

// Gives a test the registered component types and an empty folder to act as the assets root. The
// types are registered again for each test, so running several in one process repeats the same
// names.
class IoSceneFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterType<IoEveryKind>("IoEveryKind");
    RegisterType<IoHealth>("IoHealth");
    RegisterType<IoLinks>("IoLinks");
    RegisterType<IoRoster>("IoRoster");
    RegisterType<IoWatcher>("IoWatcher");
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Parameterized tests are named like "Test/UnknownType". Left in, the slash would make a
    // nested folder, and TearDown would remove the inner one and leave its parent behind.
    for (char& c : test) if (c == '/') c = '_';
    root = fs::temp_directory_path() / ("treadline-io-" + std::to_string(::getpid()) + "-" + test);
    // Clears what an interrupted run with the same process id may have left; removing a folder
    // that isn't there is not an error.
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  void Write(const std::string& rel, const std::string& text) {
    // An ofstream doesn't create folders, and on a missing one it would fail silently here,
    // leaving the test to puzzle over an absent file.
    fs::create_directories((root / rel).parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a loader opens the file.
    std::ofstream(root / rel) << text;
  }
  // The loader is gone when this returns, so the scene must stand on its own. A LoadError isn't
  // caught, so an unexpected one fails the calling test with its message.
  std::unique_ptr<Scene> Load(const std::string& rel) {
    auto scene = std::make_unique<Scene>();
    SceneLoader(root).LoadSceneAsset(rel, *scene);
    return scene;
  }
  // Throws rather than returning null, so a wrong path or a missing component fails the one test
  // with a readable message instead of crashing the run. The reference is good for as long as the
  // scene keeps the component.
  template <class T>
  static T& Get(Scene& s, const char* path) {
    SceneObject* o = s.Find(path);
    if (!o) throw std::runtime_error(std::string("no object ") + path);
    T* c = o->GetComponent<T>();
    if (!c) throw std::runtime_error(std::string("no component on ") + path);
    return *c;
  }

  fs::path root;
};

// A quaternion and its negation are the same rotation, so the sign of the dot product is dropped.
// For unit quaternions 0.9999 is the cosine of half the angle between them, which lets through a
// difference of about 1.6 degrees.
bool SameRotation(const Quat& a, const Quat& b) { return std::abs(glm::dot(a, b)) > 0.9999f; }

TEST_F(IoSceneFiles, ReadsEveryKindOfFieldAndObjectProperty) {
  Write("scenes/Kinds.json", R"json({
    "name": "Kinds",
    "settings": {"fixedDeltaTime": 0.01, "timeScale": 0.5, "targetFrameRate": 30},
    "objects": [{
      "id": "thing", "name": "Thing", "tag": "Prop", "layer": 8,
      "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
      "components": [{"type": "IoEveryKind", "flag": true, "count": -7, "big": 5000000000, "ratio": 0.25,
        "label": "tank", "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "turn": [10, 20, 30],
        "tint": [0.5, 0.25, 1], "hex": "#ff8000", "mask": 768, "layers": [0, 9], "mood": "Angry",
        "counts": [3, 1, 2], "names": ["a", "b"], "stats": {"speed": 1.5, "count": 2, "steps": [0.5, 0.75]},
        "waves": [{"speed": 1}, {"count": 4}]}],
      "children": [{"name": "Child", "active": false, "components": [{"type": "IoHealth", "enabled": false}]}]
    }]
  })json");
  auto scene = Load("scenes/Kinds.json");
  EXPECT_EQ(scene->name, "Kinds");
  EXPECT_FLOAT_EQ(scene->time.fixedDeltaTime, 0.01f);
  EXPECT_FLOAT_EQ(scene->time.timeScale, 0.5f);
  EXPECT_EQ(scene->time.targetFrameRate, 30);

  SceneObject& thing = *scene->Find("Thing");
  EXPECT_EQ(thing.id, "thing");
  EXPECT_EQ(thing.tag, "Prop");
  EXPECT_EQ(thing.layer, 8);
  EXPECT_EQ(thing.transform().localPosition(), Vec3(1, 2, 3));
  EXPECT_NEAR(glm::length(thing.transform().forward() - math::Right), 0.f, 1e-5f);  // yaw 90 faces +x
  EXPECT_EQ(thing.transform().localScale(), Vec3(2, 2, 2));
  // Find has to reach an inactive object here, since Child is authored with "active": false.
  SceneObject& child = *scene->Find("Thing/Child");
  EXPECT_FALSE(child.activeSelf());
  EXPECT_FALSE(child.GetComponent<IoHealth>()->enabled());

  auto& k = *thing.GetComponent<IoEveryKind>();
  EXPECT_TRUE(k.flag);
  EXPECT_EQ(k.count, -7);
  EXPECT_EQ(k.big, 5000000000LL);
  EXPECT_EQ(k.ratio, 0.25f);
  EXPECT_EQ(k.label, "tank");
  EXPECT_EQ(k.v2, Vec2(1, 2));
  EXPECT_EQ(k.v3, Vec3(1, 2, 3));
  EXPECT_EQ(k.v4, Vec4(1, 2, 3, 4));
  // Three numbers for a quaternion field are read as Euler angles, the same way as an object's
  // "rotation".
  EXPECT_TRUE(SameRotation(k.turn, math::Euler(10, 20, 30)));
  // The file gives three channels, and the missing alpha is expected to become 1, not the field's
  // default of 0.
  EXPECT_EQ(k.tint, Color(0.5f, 0.25f, 1, 1));
  // The green byte of "#ff8000" is 80 in hex, or 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(k.hex.g, 128.f / 255, 1e-6f);
  EXPECT_EQ(k.hex.b, 0.f);
  // 768 is 256 + 512, the bits for layers 8 and 9, and is stored as given.
  EXPECT_EQ(k.mask.value, 768u);
  // Layer 8 is tested as well because the entries must be taken as indexes of layers, with nothing
  // set between or beside them.
  EXPECT_TRUE(k.layers.Contains(0) && k.layers.Contains(9) && !k.layers.Contains(8));
  EXPECT_EQ(k.mood, IoMood::Angry);
  EXPECT_EQ(k.counts, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(k.names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(k.stats.speed, 1.5f);
  EXPECT_EQ(k.stats.count, 2);
  EXPECT_EQ(k.stats.steps, (std::vector<float>{0.5f, 0.75f}));
  // An assertion that stops the test, as the two lines after it index into the list.
  ASSERT_EQ(k.waves.size(), 2u);
  EXPECT_EQ(k.waves[0].speed, 1.f);
  EXPECT_EQ(k.waves[1].count, 4);

  // What the registry writes back is what was authored (the record copy and the overlay rely on it).
  json authored = json::parse(R"json({"flag": true, "count": -7, "big": 5000000000, "ratio": 0.25, "label": "tank",
    "v3": [1, 2, 3], "mask": 768, "mood": "Angry", "names": ["a", "b"],
    "stats": {"speed": 1.5, "count": 2, "steps": [0.5, 0.75]}})json");
  for (auto& [name, value] : authored.items()) {
    // The lookup goes by the name used in the file, and must stop the test on null because the
    // next line dereferences the result.
    const FieldInfo* f = k.Type().Field(name);
    ASSERT_TRUE(f) << name;
    // The fractions used here, such as 0.25 and 0.75, are exact in binary, so a float widened to a
    // JSON number still compares equal; a value like 0.1 would not. The turn, tint, hex and layers
    // fields are among those left out of the comparison.
    EXPECT_EQ(WriteField(*f, static_cast<Component*>(&k)), value) << name;
  }
}

// A stands first in the file and points at B and C, while B points back at A. No order of creation
// satisfies both, so references can be bound only after all the objects exist.
TEST_F(IoSceneFiles, ReferencesResolveByIdAndByPathInEitherDirection) {
  Write("scenes/Refs.json", R"json({"objects": [
    {"id": "a", "name": "A", "components": [{"type": "IoLinks", "object": "#b", "transform": "B/C", "health": "#c",
      "healths": ["#b", "B/C", null]}]},
    {"id": "b", "name": "B", "components": [{"type": "IoHealth"}, {"type": "IoLinks", "object": "A", "health": null}],
     "children": [{"id": "c", "name": "C", "components": [{"type": "IoHealth"}]}]}
  ]})json");
  auto scene = Load("scenes/Refs.json");
  SceneObject& b = *scene->Find("B");
  SceneObject& c = *scene->Find("B/C");
  auto& links = Get<IoLinks>(*scene, "A");
  EXPECT_EQ(links.object.Get(), &b);
  EXPECT_EQ(links.transform.Get(), &c.transform());
  EXPECT_EQ(links.health.Get(), c.GetComponent<IoHealth>());
  // The null entry keeps its place in the list, giving three elements and not two.
  ASSERT_EQ(links.healths.size(), 3u);
  // "#b" names an object, but the list holds IoHealth references, so what comes back is the
  // IoHealth on B.
  EXPECT_EQ(links.healths[0].Get(), b.GetComponent<IoHealth>());
  EXPECT_EQ(links.healths[1].Get(), c.GetComponent<IoHealth>());
  EXPECT_EQ(links.healths[2].Get(), nullptr);
  auto& back = Get<IoLinks>(*scene, "B");
  EXPECT_EQ(back.object.Get(), scene->Find("A"));
  // An authored null is a valid way to say "no target" and isn't reported as a dangling reference.
  EXPECT_EQ(back.health.Get(), nullptr);
}

TEST_F(IoSceneFiles, PrefabInstancesTakeOverridesAndKeepTheirOwnReferencesInside) {
  Write("prefabs/Soldier.json", R"json({"id": "soldier", "name": "Soldier", "tag": "Soldier",
    "components": [{"type": "IoHealth", "health": 3},
                   {"type": "IoLinks", "object": "#head", "transform": "Body/Head", "health": "#head"}],
    "children": [{"id": "body", "name": "Body", "children": [
      {"id": "head", "name": "Head", "position": [0, 1.5, 0], "components": [{"type": "IoHealth", "health": 1}]}]}]})json");
  Write("scenes/Game.json", R"json({"objects": [
    {"id": "player", "name": "Player", "components": [{"type": "IoHealth", "health": 10}]},
    {"prefab": "prefabs/Soldier.json", "id": "s1", "name": "Soldier1", "position": [5, 0, 0],
     "overrides": {"Body/Head:IoHealth.health": 2, "IoLinks.object": "#player", "#body:position": [0, 0.5, 0],
                   "#head:active": false, "IoHealth.enabled": false, "Body:tag": "Torso"},
     "components": [{"type": "IoRoster", "counts": [1]}],
     "children": [{"id": "flag", "name": "Flag"}]},
    {"prefab": "prefabs/Soldier.json", "id": "s2", "name": "Soldier2"},
    {"id": "spotter", "name": "Spotter",
     "components": [{"type": "IoLinks", "object": "#s1/head", "health": "#s2/head", "transform": "Soldier1/Body"}]}
  ]})json");
  // An override key is an optional object, a colon, and the property. "Body/Head:IoHealth.health"
  // finds the object by path, "#body:position" by the prefab's own id, and "IoLinks.object" with
  // no object part means the instance root. A type and a dot address a component's field; a bare
  // word such as "tag" addresses the object itself.
  auto scene = Load("scenes/Game.json");
  SceneObject& s1 = *scene->Find("Soldier1");
  SceneObject& s2 = *scene->Find("Soldier2");
  SceneObject& head1 = *scene->Find("Soldier1/Body/Head");
  SceneObject& head2 = *scene->Find("Soldier2/Body/Head");

  // The instance's id replaces the prefab root's "soldier", while the objects below get it as a
  // prefix: "head" becomes "s1/head". This is how two instances of one prefab avoid duplicate ids.
  EXPECT_EQ(s1.id, "s1");
  EXPECT_EQ(head1.id, "s1/head");
  EXPECT_EQ(head2.id, "s2/head");
  EXPECT_EQ(s1.tag, "Soldier");
  EXPECT_EQ(s1.transform().localPosition(), Vec3(5, 0, 0));
  EXPECT_EQ(scene->Find("Soldier1/Body")->transform().localPosition(), Vec3(0, 0.5f, 0));
  EXPECT_EQ(scene->Find("Soldier1/Body")->tag, "Torso");
  // Checks the neighbour, since an override written into shared prefab data would move this Body
  // as well.
  EXPECT_EQ(scene->Find("Soldier2/Body")->transform().localPosition(), Vec3(0, 0, 0));
  EXPECT_FALSE(head1.activeSelf());
  EXPECT_TRUE(head2.activeSelf());

  // Overrides change one instance only.
  EXPECT_EQ(head1.GetComponent<IoHealth>()->health, 2.f);
  EXPECT_EQ(head2.GetComponent<IoHealth>()->health, 1.f);
  EXPECT_FALSE(s1.GetComponent<IoHealth>()->enabled());
  EXPECT_TRUE(s2.GetComponent<IoHealth>()->enabled());
  // Disabling the component through an override must leave its other fields as the prefab set
  // them.
  EXPECT_EQ(s1.GetComponent<IoHealth>()->health, 3.f);

  // Inside a prefab, "#head" and "Body/Head" mean this instance's head; an override written in
  // the scene resolves in the scene.
  auto& links1 = *s1.GetComponent<IoLinks>();
  auto& links2 = *s2.GetComponent<IoLinks>();
  EXPECT_EQ(links1.object.Get(), scene->Find("Player"));
  EXPECT_EQ(links2.object.Get(), &head2);
  EXPECT_EQ(links1.transform.Get(), &head1.transform());
  EXPECT_EQ(links2.transform.Get(), &head2.transform());
  EXPECT_EQ(links2.health.Get(), head2.GetComponent<IoHealth>());

  // What the instance adds lives on its root.
  EXPECT_NE(s1.GetComponent<IoRoster>(), nullptr);
  EXPECT_EQ(s2.GetComponent<IoRoster>(), nullptr);
  // A child added in the scene belongs to the scene's ids, so it stays "flag" and doesn't become
  // "s1/flag", although it sits under Soldier1 in the tree.
  EXPECT_EQ(scene->Find("Soldier1/Flag")->id, "flag");

  // From outside, the scoped ids reach into instances.
  auto& spotter = Get<IoLinks>(*scene, "Spotter");
  EXPECT_EQ(spotter.object.Get(), &head1);
  EXPECT_EQ(spotter.health.Get(), head2.GetComponent<IoHealth>());
  // Paths go by the instance's name, Soldier1, where ids go by its id, s1.
  EXPECT_EQ(spotter.transform.Get(), &scene->Find("Soldier1/Body")->transform());
}

TEST_F(IoSceneFiles, NestedPrefabsApplyOverridesFromTheInsideOut) {
  Write("prefabs/Turret.json", R"json({"id": "turret", "name": "Turret",
    "components": [{"type": "IoHealth", "health": 1, "lives": 1}],
    "children": [{"id": "barrel", "name": "Barrel", "components": [{"type": "IoHealth", "health": 5}]}]})json");
  Write("prefabs/Tank.json", R"json({"id": "tank", "name": "Tank",
    "components": [{"type": "IoLinks", "health": "#t/barrel", "transform": "Top/Barrel"}],
    "children": [{"prefab": "prefabs/Turret.json", "id": "t", "name": "Top",
                  "overrides": {"IoHealth.health": 2, "Barrel:IoHealth.health": 6}}]})json");
  Write("scenes/Game.json", R"json({"objects": [
    {"prefab": "prefabs/Tank.json", "id": "p", "name": "P",
     "overrides": {"#t:IoHealth.health": 3, "#t/barrel:IoHealth.lives": 9}},
    {"prefab": "prefabs/Tank.json", "id": "q", "name": "Q"},
    {"name": "X", "components": [{"type": "IoLinks", "health": "#p/t/barrel", "transform": "P/Top/Barrel"}]}
  ]})json");
  auto scene = Load("scenes/Game.json");
  // Three files set this health in turn: the turret says 1, the tank's override 2, and the scene's
  // override 3. Applying them from the outside in would leave 2.
  auto& top = Get<IoHealth>(*scene, "P/Top");
  auto& barrel = Get<IoHealth>(*scene, "P/Top/Barrel");
  EXPECT_EQ(top.health, 3.f);  // the scene has the last word over the tank prefab
  EXPECT_EQ(top.lives, 1);     // what nobody overrode stays the turret's
  // The turret's 5 is replaced by the tank's 6. The scene overrides only lives on this object, so
  // health must not fall back to 5.
  EXPECT_EQ(barrel.health, 6.f);
  EXPECT_EQ(barrel.lives, 9);
  // The second tank has no overrides in the scene, so it shows the tank prefab's value, untouched
  // by what was done to P.
  EXPECT_EQ(Get<IoHealth>(*scene, "Q/Top").health, 2.f);
  // The barrel's lives are not authored anywhere for Q, which leaves the member's default.
  EXPECT_EQ(Get<IoHealth>(*scene, "Q/Top/Barrel").lives, 0);
  // One prefix is added per level of nesting: "barrel" in the turret, "t/barrel" in the tank,
  // "p/t/barrel" in the scene.
  EXPECT_EQ(scene->Find("P/Top/Barrel")->id, "p/t/barrel");

  auto& tankLinks = Get<IoLinks>(*scene, "P");
  // The tank file writes "#t/barrel" with no knowledge of P or Q; it must resolve within the
  // instance that holds the reference, as the check on Q below confirms.
  EXPECT_EQ(tankLinks.health.Get(), &barrel);
  EXPECT_EQ(tankLinks.transform.Get(), &barrel.transform());
  EXPECT_EQ(Get<IoLinks>(*scene, "Q").health.Get(), &Get<IoHealth>(*scene, "Q/Top/Barrel"));
  EXPECT_EQ(Get<IoLinks>(*scene, "X").health.Get(), &barrel);
}

// The target comes last in the file and the watchers before it, so waking objects as they are
// created would leave the earlier ones without a target.
TEST_F(IoSceneFiles, EveryAwakeSeesEveryObjectWithItsFieldsSet) {
  Write("scenes/Wake.json", R"json({"objects": [
    {"name": "First", "components": [{"type": "IoWatcher", "target": "#last"}]},
    {"name": "Sleeper", "active": false, "components": [{"type": "IoWatcher", "target": "#last"}]},
    {"name": "Middle", "children": [{"name": "Deep", "components": [{"type": "IoWatcher", "target": "#last"}]}]},
    {"id": "last", "name": "Last", "components": [{"type": "IoHealth", "health": 7}]}
  ]})json");
  auto scene = Load("scenes/Wake.json");
  for (const char* path : {"First", "Middle/Deep"}) {
    auto& w = Get<IoWatcher>(*scene, path);
    EXPECT_TRUE(w.awoken) << path;
    EXPECT_EQ(w.healthAtAwake, 7.f) << path;
    // First, Sleeper, Middle, Deep and Last make five: children and inactive objects count too.
    EXPECT_EQ(w.objectsAtAwake, 5u) << path;
    EXPECT_TRUE(w.everyWatcherAwakeAtEnable) << path;
  }
  EXPECT_FALSE(Get<IoWatcher>(*scene, "Sleeper").awoken);  // inactive objects get nothing
}

// Follows a load split into small steps. Objects and fields are complete when Step returns true,
// yet Awake must wait for Activate.
TEST_F(IoSceneFiles, SteppedLoadWakesNothingUntilActivated) {
  std::string objects;
  for (int i = 0; i < 20; ++i)
    objects += std::string(i ? "," : "") + R"({"name": "H)" + std::to_string(i) +
               R"(", "components": [{"type": "IoHealth", "health": 2}]})";
  Write("scenes/Many.json", R"({"objects": [)" + objects + "]}");
  Scene scene;
  SceneLoader loader(root);
  loader.BeginAsset("scenes/Many.json", scene);
  float last = loader.progress();
  int steps = 0;
  // Progress may stand still but never go back, and it must stay below 1 while work remains, so
  // that 1 can be taken to mean finished.
  while (!loader.Step(3)) {
    ++steps;
    EXPECT_GE(loader.progress(), last);
    EXPECT_LT(loader.progress(), 1.f);
    last = loader.progress();
  }
  // That is 60 units of work, or about 20 steps. The bound is kept low so that a change in how
  // work is counted doesn't break the test, while a load done in one go still does.
  EXPECT_GT(steps, 5);  // 20 objects, 20 fields and 20 checks at 3 a step
  EXPECT_EQ(loader.progress(), 1.f);
  // The last object in the file, so the whole list must have been processed for it to carry its
  // value.
  auto& h = Get<IoHealth>(scene, "H19");
  EXPECT_EQ(h.health, 2.f);
  EXPECT_FALSE(h.awoken);
  loader.Activate();
  EXPECT_TRUE(h.awoken);
}

// ---------------------------------------------------------------- bad data

struct BadCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // and underscores.
  const char* name;
  std::map<std::string, std::string> files;  // the scene is scenes/Bad.json unless it is missing
  std::vector<std::string> expect;           // fragments of the message, in any order
};

// Must stay above kBadCases, which copies it during static initialization; within one source file
// that runs in order of definition. Body has no component on purpose of the missing-component
// case, and the root has no id, so overrides reach it without an object part.
const std::string kSoldier = R"json({"name": "Soldier", "components": [{"type": "IoHealth"}],
  "children": [{"id": "body", "name": "Body", "children": [{"id": "head", "name": "Head",
  "components": [{"type": "IoHealth"}]}]}]})json";

// Pastes the text in unchecked, so a case can pass a fragment with any mistake in it.
std::string Scene1(const std::string& object) { return R"({"objects": [)" + object + "]}"; }
// Names the instance Soldier1, which is why the expected object paths of the override cases start
// with that and not with "Soldier".
std::string Soldier1(const std::string& overrides) {
  return Scene1(R"({"prefab": "prefabs/Soldier.json", "name": "Soldier1", "overrides": )" + overrides + "}");
}

// Messages read as file, object path, field, problem. The file is the one where the bad text was
// written, while the path is that of the live object: a bad value in the prefab gives
// "prefabs/Soldier.json: Soldier1/Body", and a bad override gives "scenes/Bad.json" with the same
// kind of path. The loop cases spell a file as "prefabs/./B.json" or "prefabs//A.json", so loops
// must be found on normalized names. An object without a name is identified by its place, as in
// "A/children[0]".
const BadCase kBadCases[] = {
    {"UnknownType", {{"scenes/Bad.json", Scene1(R"({"name": "Tank", "components": [{"type": "IoHelth"}]})")}},
     {"scenes/Bad.json: Tank: IoHelth: unknown component type", "did you mean \"IoHealth\""}},
    {"UnknownField",
     {{"scenes/Bad.json", Scene1(R"({"name": "Tank", "components": [{"type": "IoHealth", "helth": 3}]})")}},
     {"scenes/Bad.json: Tank: IoHealth.helth: unknown field (did you mean \"health\"?)"}},
    {"WrongType",
     {{"scenes/Bad.json", Scene1(R"({"name": "Tank", "components": [{"type": "IoHealth", "health": "lots"}]})")}},
     {"scenes/Bad.json: Tank: IoHealth.health: expected a number, got \"lots\""}},
    {"WrongTypeInAList",
     {{"scenes/Bad.json", Scene1(R"({"name": "Tank", "components": [{"type": "IoEveryKind", "counts": [1, 2.5]}]})")}},
     {"Tank: IoEveryKind.counts: [1]: expected an integer, got 2.5"}},
    {"WrongTypeInARecord",
     {{"scenes/Bad.json",
       Scene1(R"({"name": "Tank", "components": [{"type": "IoEveryKind", "stats": {"speed": "fast"}}]})")}},
     {"Tank: IoEveryKind.stats: speed: expected a number, got \"fast\""}},
    {"DanglingId",
     {{"scenes/Bad.json", Scene1(R"({"name": "Tank", "components": [{"type": "IoLinks", "object": "#ghost"}]})")}},
     {"scenes/Bad.json: Tank: IoLinks.object: dangling reference \"#ghost\": no object has the id \"ghost\""}},
    {"DanglingPath",
     {{"scenes/Bad.json", Scene1(R"({"name": "Tank", "children": [{"name": "Turret"}],
        "components": [{"type": "IoLinks", "transform": "Tank/Turet"}]})")}},
     {"Tank: IoLinks.transform: dangling reference \"Tank/Turet\": no object \"Turet\" under \"Tank\"",
      "did you mean \"Turret\""}},
    {"DanglingInAList",
     {{"scenes/Bad.json", Scene1(R"({"name": "Tank", "components": [{"type": "IoHealth"},
        {"type": "IoLinks", "healths": ["Tank", "#nobody"]}]})")}},
     {"Tank: IoLinks.healths: [1]: dangling reference \"#nobody\""}},
    {"ReferencedObjectLacksTheComponent",
     {{"scenes/Bad.json", R"({"objects": [{"name": "Tank", "components": [{"type": "IoLinks", "health": "#b"}]},
        {"id": "b", "name": "B"}]})"}},
     {"scenes/Bad.json: Tank: IoLinks.health: dangling reference: B has no IoHealth"}},
    {"NotAReference",
     {{"scenes/Bad.json", Scene1(R"({"name": "Tank", "components": [{"type": "IoLinks", "object": 3}]})")}},
     {"Tank: IoLinks.object: expected a reference"}},
    {"AmbiguousPath",
     {{"scenes/Bad.json", Scene1(R"({"name": "Car", "children": [{"name": "Wheel"}, {"name": "Wheel"}],
        "components": [{"type": "IoLinks", "object": "Car/Wheel"}]})")}},
     {"Car: IoLinks.object: dangling reference \"Car/Wheel\": \"Car/Wheel\" is ambiguous: 2 objects named"}},
    {"DuplicateId",
     {{"scenes/Bad.json", R"({"objects": [{"id": "tank", "name": "Tank"}, {"id": "tank", "name": "Tank2"}]})"}},
     {"scenes/Bad.json: Tank2: id: duplicate id \"tank\" (also used by Tank)"}},
    {"DuplicateScopedId",
     {{"prefabs/Soldier.json", kSoldier},
      {"scenes/Bad.json", R"({"objects": [{"prefab": "prefabs/Soldier.json", "id": "s", "name": "S"},
        {"id": "s", "name": "Other"}]})"}},
     {"scenes/Bad.json: Other: id: duplicate id \"s\" (also used by S)"}},
    {"BadIdCharacters", {{"scenes/Bad.json", Scene1(R"({"id": "a/b", "name": "Tank"})")}},
     {"scenes/Bad.json: Tank: id: an id may not contain '/'"}},
    {"PrefabLoop",
     {{"prefabs/A.json", R"({"name": "A", "children": [{"prefab": "prefabs/./B.json", "name": "B"}]})"},
      {"prefabs/B.json", R"({"name": "B", "children": [{"prefab": "prefabs//A.json", "name": "Again"}]})"},
      {"scenes/Bad.json", Scene1(R"({"prefab": "prefabs/A.json", "name": "Top"})")}},
     {"prefabs/B.json: Top/B/Again: prefab: prefab loop: prefabs/A.json -> prefabs/B.json -> prefabs/A.json"}},
    {"PrefabContainsItself",
     {{"prefabs/A.json", R"({"name": "A", "children": [{"prefab": "prefabs/A.json"}]})"},
      {"scenes/Bad.json", Scene1(R"({"prefab": "prefabs/A.json"})")}},
     {"prefabs/A.json: A/children[0]: prefab: prefab loop: prefabs/A.json -> prefabs/A.json"}},
    {"MissingPrefab", {{"scenes/Bad.json", Scene1(R"({"prefab": "prefabs/Nope.json", "name": "Ghost"})")}},
     {"scenes/Bad.json: Ghost: prefab: no such prefab file \"prefabs/Nope.json\""}},
    {"PrefabOutsideTheAssets", {{"scenes/Bad.json", Scene1(R"({"prefab": "prefabs/../../secret.json", "name": "Sneak"})")}},
     {"scenes/Bad.json: Sneak: prefab: \"prefabs/../../secret.json\" leaves the assets folder"}},
    {"AbsolutePrefabPath", {{"scenes/Bad.json", Scene1(R"({"prefab": "/etc/passwd", "name": "Sneak"})")}},
     {"Sneak: prefab: \"/etc/passwd\" is not a path inside the assets folder"}},
    {"InvalidJson", {{"scenes/Bad.json", "{\"objects\": [\n  {\"name\": \"Tank\",\n   \"layer\": 3,,\n}]}"}},
     {"scenes/Bad.json:3:15: invalid JSON: syntax error"}},
    {"InvalidJsonInAPrefab",
     {{"prefabs/Broken.json", "{\"name\": \"B\"\n \"tag\": 1}"},
      {"scenes/Bad.json", Scene1(R"({"prefab": "prefabs/Broken.json"})")}},
     {"prefabs/Broken.json:2:6: invalid JSON: syntax error while parsing object - unexpected string literal"}},
    {"MissingSceneFile", {}, {"scenes/Bad.json: cannot read the file"}},
    {"NoObjectList", {{"scenes/Bad.json", R"({"name": "Empty"})"}},
     {"scenes/Bad.json: objects: a scene needs a list of \"objects\""}},
    {"PrefabGivenAsScene", {{"scenes/Bad.json", kSoldier}}, {"scenes/Bad.json: components: unknown scene property",
                                                            "is this a prefab?"}},
    {"UnknownObjectProperty", {{"scenes/Bad.json", Scene1(R"({"name": "Tank", "positon": [0, 0, 0]})")}},
     {"scenes/Bad.json: Tank: positon: unknown object property (did you mean \"position\"?)"}},
    {"LayerOutOfRange", {{"scenes/Bad.json", Scene1(R"({"name": "Tank", "layer": 40})")}},
     {"scenes/Bad.json: Tank: layer: expected a layer 0-31, got 40"}},
    {"NameWithASlash", {{"scenes/Bad.json", Scene1(R"({"name": "Tank/Turret"})")}},
     {"name: a name may not contain '/'"}},
    {"TransformAsAComponent", {{"scenes/Bad.json", Scene1(R"({"name": "Tank", "components": [{"type": "Transform"}]})")}},
     {"Tank: Transform: the transform is set by the object's position"}},
    {"ComponentWithoutType", {{"scenes/Bad.json", Scene1(R"({"name": "Tank", "components": [{"health": 1}]})")}},
     {"Tank: components[0]: a component entry needs a \"type\""}},
    {"UnknownSetting", {{"scenes/Bad.json", R"({"settings": {"fixedDelta": 0.1}, "objects": []})"}},
     {"scenes/Bad.json: settings: unknown field \"fixedDelta\""}},
    {"NonPositiveStep", {{"scenes/Bad.json", R"({"settings": {"fixedDeltaTime": 0}, "objects": []})"}},
     {"scenes/Bad.json: settings.fixedDeltaTime: must be above 0"}},
    {"OverrideOfAnUnknownField",
     {{"prefabs/Soldier.json", kSoldier}, {"scenes/Bad.json", Soldier1(R"({"IoHealth.helth": 2})")}},
     {"scenes/Bad.json: Soldier1: IoHealth.helth: unknown field"}},
    {"OverrideOfAMissingChild",
     {{"prefabs/Soldier.json", kSoldier}, {"scenes/Bad.json", Soldier1(R"({"Body/Hed:IoHealth.health": 2})")}},
     {"scenes/Bad.json: Soldier1: overrides \"Body/Hed:IoHealth.health\": no object \"Hed\" under \"Body\""}},
    {"OverrideOfAMissingComponent",
     {{"prefabs/Soldier.json", kSoldier}, {"scenes/Bad.json", Soldier1(R"({"#body:IoHealth.health": 2})")}},
     {"scenes/Bad.json: Soldier1/Body: IoHealth: the object has no such component to override"}},
    {"OverrideOfTheWrongType",
     {{"prefabs/Soldier.json", kSoldier}, {"scenes/Bad.json", Soldier1(R"({"#head:IoHealth.health": [2]})")}},
     {"scenes/Bad.json: Soldier1/Body/Head: IoHealth.health: expected a number, got [2]"}},
    {"OverrideRenamingAnInnerObject",
     {{"prefabs/Soldier.json", kSoldier}, {"scenes/Bad.json", Soldier1(R"({"Body:name": "Torso"})")}},
     {"scenes/Bad.json: Soldier1/Body: name: only the instance root can be renamed"}},
    {"BadValueInsideAPrefab",
     {{"prefabs/Soldier.json", R"({"name": "Soldier", "children": [{"name": "Body",
        "components": [{"type": "IoHealth", "health": true}]}]})"},
      {"scenes/Bad.json", Soldier1("{}")}},
     {"prefabs/Soldier.json: Soldier1/Body: IoHealth.health: expected a number, got true"}},
    {"PrefabPathsStayInsideThePrefab",
     {{"prefabs/Soldier.json", R"({"name": "Soldier", "components": [{"type": "IoLinks", "object": "Player"}]})"},
      {"scenes/Bad.json", R"({"objects": [{"name": "Player"}, {"prefab": "prefabs/Soldier.json", "name": "Soldier1"}]})"}},
     {"prefabs/Soldier.json: Soldier1: IoLinks.object: dangling reference \"Player\": no object \"Player\" under the "
      "prefab root"}},
    {"EmptyRoster",
     {{"scenes/Bad.json", Scene1(R"({"name": "Spawner", "components": [{"type": "IoRoster", "counts": [0, 0]}]})")}},
     {"scenes/Bad.json: Spawner: IoRoster: the roster totals 0"}},
};

// gtest finds this by argument-dependent lookup when it prints a parameter; without it the report
// would show the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// Adds a parameter to the file fixture, so each bad case gets its own folder and the same
// registered types.
class IoBadData : public IoSceneFiles, public ::testing::WithParamInterface<BadCase> {};

TEST_P(IoBadData, IsRejectedWithAMessageNamingFileObjectAndField) {
  const BadCase& c = GetParam();
  // MissingSceneFile has no entries, so nothing is written and the loader meets an absent file.
  for (auto& [rel, text] : c.files) Write(rel, text);
  // Something good in the scene already, so that the test sees the load leave it alone.
  Scene scene;
  // Created before the load, as an object that a clean-up clearing the whole scene would wrongly
  // take along.
  SceneObject& keeper = scene.CreateObject("Keeper");
  auto& keeperHealth = keeper.AddComponent<IoHealth>();
  std::string message;
  try {
    SceneLoader(root).LoadSceneAsset("scenes/Bad.json", scene);
  } catch (const LoadError& e) {
    message = e.what();
  }
  // Stops here if nothing was thrown, because the checks below make sense only after a failed
  // load.
  ASSERT_FALSE(message.empty()) << "the load succeeded";
  for (auto& fragment : c.expect) EXPECT_NE(message.find(fragment), std::string::npos) << message;

  // Nothing of the failed load is left alive, and nothing of it ever woke.
  for (auto& o : scene.objects()) {
    // Objects of the failed load may still be in the list at this point, marked for destruction,
    // until a frame removes them.
    if (o.get() == &keeper) continue;
    EXPECT_TRUE(o->IsBeingDestroyed()) << o->Path();
    if (auto* h = o->GetComponent<IoHealth>()) {
      EXPECT_FALSE(h->awoken) << o->Path();
    }
  }
  // Shows that waking does work in this scene, which gives the false flags above their meaning.
  EXPECT_TRUE(keeperHealth.awoken);
  EXPECT_FALSE(keeper.IsBeingDestroyed());
  scene.Frame(0.02f);  // the scene still runs and sweeps the remains
  // The one left is Keeper: the frame has removed the marked objects and kept the live one.
  ASSERT_EQ(scene.objects().size(), 1u);
}

// Names each test after its case instead of its index, so reordering the table doesn't rename
// tests.
INSTANTIATE_TEST_SUITE_P(Cases, IoBadData, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A and B hold values of the wrong type and C a dangling reference, so the loader must carry on
// past the first problem and still check references after fields have failed.
TEST_F(IoSceneFiles, ReportsSeveralProblemsAtOnceUpToTheLimit) {
  Write("scenes/Bad.json", R"json({"objects": [
    {"name": "A", "components": [{"type": "IoHealth", "health": "x"}]},
    {"name": "B", "components": [{"type": "IoHealth", "lives": 0.5}]},
    {"name": "C", "components": [{"type": "IoLinks", "object": "#none"}]}
  ]})json");
  // Loads into a fresh scene each time and hands back the issues. Both returns must deduce the
  // same type, so the success case spells out an empty vector of LoadIssue.
  auto issuesWith = [&](int limit) {
    Scene scene;
    SceneLoader loader(root);
    // Has to be set before the load starts, as collecting stops at this number.
    loader.maxErrors = limit;
    try {
      loader.LoadSceneAsset("scenes/Bad.json", scene);
    } catch (const LoadError& e) {
      return e.issues();
    }
    return std::vector<LoadIssue>{};
  };
  // A limit of 10 is above the three problems in the file, so this is the complete list; the limit
  // of 2 further down cuts it short.
  auto all = issuesWith(10);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].objectPath, "A");
  EXPECT_EQ(all[0].field, "IoHealth.health");
  EXPECT_EQ(all[1].objectPath, "B");
  EXPECT_EQ(all[1].field, "IoHealth.lives");
  EXPECT_EQ(all[2].field, "IoLinks.object");
  EXPECT_EQ(all[2].file, "scenes/Bad.json");
  EXPECT_EQ(issuesWith(2).size(), 2u);
}

TEST_F(IoSceneFiles, SceneFilesOutsideTheAssetsAreLoadedOnlyByTheirOwnPath) {
  Write("scenes/Ok.json", R"({"objects": [{"name": "A"}]})");
  Scene byAsset, byFile;
  // With "scenes" as the root, this path leads to a file that does exist, so the exception comes
  // from leaving the root and not from a missing file.
  EXPECT_THROW(SceneLoader(root / "scenes").LoadSceneAsset("../scenes/Ok.json", byAsset), LoadError);
  // LoadSceneFile takes the path as given and doesn't hold it to the root; "elsewhere" is never
  // created, and the scene refers to no prefab that would need it.
  SceneLoader(root / "elsewhere").LoadSceneFile(root / "scenes/Ok.json", byFile);
  EXPECT_NE(byFile.Find("A"), nullptr);
}

}  // namespace io_scene_loader_test
}  // namespace tl
