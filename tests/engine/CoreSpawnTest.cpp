// Spawning copies of object trees: references inside the copied tree follow the copy, references
// outside keep their targets, and copies wake at once when active, already in place.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/core/TypeBuilder.h"
#include "tests/engine/CoreJournal.h"

namespace tl::test {
namespace core_spawn_test {

// Spawns copies of small object trees and holds them against their template. The first part aims a
// reference field of Wiring at something inside or outside the tank, spawns the tank and reads the
// same field from the copy; TankTemplate builds the tree and works out the expected target by a
// walk of its own. The second part records lifecycle hooks in the journal, or the pose seen while
// waking, to show when a copy wakes and where it stands by then. Peer is empty because it only has
// to be something a reference can point at.
struct Peer : Component {};

// A plain record, not a component. Describing its fields lets the copying reach references nested
// in a Wiring, both in a single record and in a list of records.
struct Link {
  Ref<SceneObject> object;
  std::vector<Ref<Transform>> transforms;
  static void Describe(TypeBuilder<Link>& t) {
    t.Field("object", &Link::object);
    t.Field("transforms", &Link::transforms);
  }
};

// One field of every kind of reference an authored component can hold.
struct Wiring : Behaviour {
  Ref<SceneObject> object;
  Ref<Transform> transform;
  Ref<Peer> peer;
  std::vector<Ref<SceneObject>> objects;
  std::vector<Ref<Peer>> peers;
  Link link;
  std::vector<Link> links;
  Ref<SceneObject> unregistered;  // not a declared field: copied as it is

  // Only references declared here are redirected into the copy. One left out would keep pointing
  // into the template, as unregistered does.
  static void Describe(TypeBuilder<Wiring>& t) {
    t.Field("object", &Wiring::object);
    t.Field("transform", &Wiring::transform);
    t.Field("peer", &Wiring::peer);
    t.Field("objects", &Wiring::objects);
    t.Field("peers", &Wiring::peers);
    t.Field("link", &Wiring::link);
    t.Field("links", &Wiring::links);
  }
};

// The template "tank" with a child "turret" (holding a Peer) and a grandchild "barrel", and an
// object "base" outside the template, also with a Peer.
struct TankTemplate {
  // Both types are registered before any component of theirs is added. The base is created without
  // a parent, which is what puts it outside the copied tree.
  explicit TankTemplate(Scene& scene) {
    RegisterType<Peer>("CoreSpawnPeer");
    RegisterType<Wiring>("CoreSpawnWiring");
    tank = &scene.CreateObject("tank");
    turret = &scene.CreateObject("turret", &tank->transform());
    turretPeer = &turret->AddComponent<Peer>();
    barrel = &scene.CreateObject("barrel", &turret->transform());
    base = &scene.CreateObject("base");
    basePeer = &base->AddComponent<Peer>();
    wiring = &tank->AddComponent<Wiring>();
  }

  // Where `target` of the template is in the copy, found by walking both trees side by side
  // (child order and component order), independently of the engine's own remapping.
  const Trackable* Counterpart(const Trackable* target, SceneObject& copyRoot) const {
    std::map<const Trackable*, const Trackable*> pairs;
    // Held in a std::function so that the lambda can call itself by name for the children.
    std::function<void(SceneObject&, SceneObject&)> walk = [&](SceneObject& o, SceneObject& c) {
      pairs[&o] = &c;
      // Pairs components by index, so the copy must have the same components in the same order.
      // The transform cases also depend on an object's transform being among its components.
      for (size_t i = 0; i < o.components().size(); ++i) pairs[o.components()[i].get()] = c.components()[i].get();
      for (int i = 0; i < o.transform().childCount(); ++i)
        walk(o.transform().GetChild(i)->object(), c.transform().GetChild(i)->object());
    };
    walk(*tank, copyRoot);
    auto it = pairs.find(target);
    // Null means that the target is not part of the tank's tree, as with the base or its Peer.
    return it == pairs.end() ? nullptr : it->second;
  }

  SceneObject* tank = nullptr;
  SceneObject* turret = nullptr;
  SceneObject* barrel = nullptr;
  SceneObject* base = nullptr;
  Peer* turretPeer = nullptr;
  Peer* basePeer = nullptr;
  Wiring* wiring = nullptr;
};

class CoreSpawnRemap : public ::testing::Test {
 protected:
  // Declared before the template, whose constructor creates its objects in this scene.
  Scene scene;
  TankTemplate t{scene};
};

// One way to aim a single reference and read it back. Reading returns the common Trackable base,
// so that objects, transforms and components can all be compared by the same test body.
struct RefCase {
  const char* field;
  std::function<void(TankTemplate&, Wiring&)> aim;      // points the field of the template
  std::function<const Trackable*(const Wiring&)> read;  // reads it back
  bool inside;                                          // the target is in the copied tree
};

class CoreSpawnRemapCases : public CoreSpawnRemap, public ::testing::WithParamInterface<RefCase> {};

TEST_P(CoreSpawnRemapCases, CopyFollowsReferencesInsideAndKeepsOutside) {
  const RefCase& c = GetParam();
  c.aim(t, *t.wiring);
  // Remembered before the spawn, so that the last check can tell whether copying changed the
  // template's own field.
  const Trackable* original = c.read(*t.wiring);
  ASSERT_NE(original, nullptr);

  SceneObject& copy = scene.Spawn(*t.tank);
  Wiring* copied = copy.GetComponent<Wiring>();
  ASSERT_NE(copied, nullptr);
  ASSERT_NE(copied, t.wiring);

  const Trackable* expected = c.inside ? t.Counterpart(original, copy) : original;
  ASSERT_NE(expected, nullptr);
  // For an inside target the expected one is a counterpart, so the comparison is false while
  // inside is true; for an outside target it is the other way round. Equal values would mean that
  // the row is labelled wrongly or that the walk led back to the template.
  EXPECT_NE(expected == original, c.inside) << "the table's own premise";
  EXPECT_EQ(c.read(*copied), expected);
  EXPECT_EQ(c.read(*t.wiring), original) << "the template's own field must be left alone";
}

// Lists hold a target outside and one inside together: with {base, barrel}, element 0 must stay
// the base while element 1 becomes the copy's barrel. That shows the choice is made for each
// element and not once for the list. For the root itself, the counterpart is the spawned object.
const RefCase kRefCases[] = {
    {"ObjectInside", [](TankTemplate& f, Wiring& w) { w.object = f.turret; },
     [](const Wiring& w) -> const Trackable* { return w.object.Get(); }, true},
    {"ObjectIsTheRootItself", [](TankTemplate& f, Wiring& w) { w.object = f.tank; },
     [](const Wiring& w) -> const Trackable* { return w.object.Get(); }, true},
    {"ObjectOutside", [](TankTemplate& f, Wiring& w) { w.object = f.base; },
     [](const Wiring& w) -> const Trackable* { return w.object.Get(); }, false},
    {"TransformInside", [](TankTemplate& f, Wiring& w) { w.transform = &f.barrel->transform(); },
     [](const Wiring& w) -> const Trackable* { return w.transform.Get(); }, true},
    {"TransformOutside", [](TankTemplate& f, Wiring& w) { w.transform = &f.base->transform(); },
     [](const Wiring& w) -> const Trackable* { return w.transform.Get(); }, false},
    {"ComponentInside", [](TankTemplate& f, Wiring& w) { w.peer = f.turretPeer; },
     [](const Wiring& w) -> const Trackable* { return w.peer.Get(); }, true},
    {"ComponentOutside", [](TankTemplate& f, Wiring& w) { w.peer = f.basePeer; },
     [](const Wiring& w) -> const Trackable* { return w.peer.Get(); }, false},
    {"ListElementInside", [](TankTemplate& f, Wiring& w) { w.objects = {f.base, f.barrel}; },
     [](const Wiring& w) -> const Trackable* { return w.objects[1].Get(); }, true},
    {"ListElementOutside", [](TankTemplate& f, Wiring& w) { w.objects = {f.base, f.barrel}; },
     [](const Wiring& w) -> const Trackable* { return w.objects[0].Get(); }, false},
    {"ComponentListInside", [](TankTemplate& f, Wiring& w) { w.peers = {f.turretPeer}; },
     [](const Wiring& w) -> const Trackable* { return w.peers[0].Get(); }, true},
    {"RecordInside", [](TankTemplate& f, Wiring& w) { w.link.object = f.turret; },
     [](const Wiring& w) -> const Trackable* { return w.link.object.Get(); }, true},
    {"RecordOutside", [](TankTemplate& f, Wiring& w) { w.link.object = f.base; },
     [](const Wiring& w) -> const Trackable* { return w.link.object.Get(); }, false},
    {"ListInRecordInside", [](TankTemplate& f, Wiring& w) { w.link.transforms = {&f.turret->transform()}; },
     [](const Wiring& w) -> const Trackable* { return w.link.transforms[0].Get(); }, true},
    {"RecordInListInside",
     [](TankTemplate& f, Wiring& w) { w.links = {Link{f.base, {}}, Link{f.barrel, {}}}; },
     [](const Wiring& w) -> const Trackable* { return w.links[1].object.Get(); }, true},
    {"RecordInListOutside",
     [](TankTemplate& f, Wiring& w) { w.links = {Link{f.base, {}}, Link{f.barrel, {}}}; },
     [](const Wiring& w) -> const Trackable* { return w.links[0].object.Get(); }, false},
};

// The field text becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Fields, CoreSpawnRemapCases, ::testing::ValuesIn(kRefCases),
                         [](const auto& info) { return std::string(info.param.field); });

// The turret is inside the copied tree, so a declared field would have followed the copy; this one
// still points at the template's turret.
TEST_F(CoreSpawnRemap, UndeclaredReferencesAreCopiedAsTheyAre) {
  t.wiring->unregistered = t.turret;
  SceneObject& copy = scene.Spawn(*t.tank);
  EXPECT_EQ(copy.GetComponent<Wiring>()->unregistered.Get(), t.turret);
}

TEST_F(CoreSpawnRemap, CopyHasTheWholeTreeWithNamesTagsLayersAndPoses) {
  t.tank->tag = "Enemy";
  t.tank->layer = 9;
  t.turret->transform().SetLocalPosition({0, 1.5f, 0});
  t.turret->transform().SetLocalEulerAngles({0, 30, 0});
  // An inactive child must be copied as well and stay inactive in the copy, which the lookup by
  // path below checks.
  t.barrel->SetActive(false);

  SceneObject& copy = scene.Spawn(*t.tank);
  EXPECT_EQ(copy.name, "tank");
  EXPECT_EQ(copy.tag, "Enemy");
  EXPECT_EQ(copy.layer, 9);
  Transform* copyTurret = copy.transform().Find("turret");
  ASSERT_NE(copyTurret, nullptr);
  EXPECT_NE(copyTurret, &t.turret->transform());
  EXPECT_EQ(copyTurret->localPosition(), t.turret->transform().localPosition());
  // Rotations are compared by the angle between them, with a small tolerance, while the local
  // position has to match exactly.
  EXPECT_LT(math::Angle(copyTurret->localRotation(), t.turret->transform().localRotation()), 1e-3f);
  ASSERT_NE(copy.transform().Find("turret/barrel"), nullptr);
  EXPECT_FALSE(copy.transform().Find("turret/barrel")->object().activeSelf());
  EXPECT_NE(copyTurret->object().GetComponent<Peer>(), nullptr);
}

// ---------------------------------------------------------------- waking copies

struct SpawnCase {
  const char* name;
  bool templateActive;
  bool childActive;
  bool componentEnabled;
  const char* afterSpawn;     // the journal right after Spawn, before any frame
  const char* afterActivate;  // then after the copy is activated (if it was not) and one frame
};

class CoreSpawnWake : public ::testing::TestWithParam<SpawnCase> {};

// Spawns a copy of a two-object tree and reads the journal twice: right after Spawn, then after
// the copy has been activated and one frame has run. Activating a copy that is already active must
// add no second Awake or OnEnable.
TEST_P(CoreSpawnWake, CopiesWakeAtOnceOnlyWhenActive) {
  const SpawnCase& c = GetParam();
  Scene scene;
  Journal& journal = AddJournal(scene);
  journal.frameMarks = false;
  auto& tmpl = scene.CreateObject("tmpl");
  // Kept inactive while the tree is put together, so that nothing wakes half-built. The later
  // SetActive brings the template to the state of the case, and the hooks this calls are cleared
  // away.
  tmpl.SetActive(false);
  tmpl.AddComponent<Recorder>().SetEnabled(c.componentEnabled);
  auto& child = scene.CreateObject("child", &tmpl.transform());
  child.SetActive(c.childActive);
  child.AddComponent<Recorder>();
  tmpl.SetActive(c.templateActive);
  journal.Clear();  // from here on, only the copy's hooks

  SceneObject& copy = scene.Spawn(tmpl);
  EXPECT_EQ(journal.Text(), c.afterSpawn);
  // The template's recorders write the same names as the copy's, so the template is put to sleep
  // before the frame; otherwise its Start and Update would mix with the copy's. Whatever this
  // writes is dropped by the Clear that follows.
  tmpl.SetActive(false);
  journal.Clear();
  copy.SetActive(true);
  scene.Frame(0.02f);
  EXPECT_EQ(journal.Text(), c.afterActivate);
}

// The order of waking differs. A copy that is active when spawned has every Awake in the tree run
// before the first OnEnable, while one activated later goes object by object, the root's Awake and
// OnEnable before the child's. A disabled component still gets its Awake, but no OnEnable, Start
// or Update.
const SpawnCase kSpawnCases[] = {
    {"ActiveCopyWakesAtOnceAwakesFirst", true, true, true, "tmpl.Awake child.Awake tmpl.OnEnable child.OnEnable",
     "tmpl.Start child.Start tmpl.Update child.Update"},
    {"InactiveCopyWaitsForActivation", false, true, true, "",
     "tmpl.Awake tmpl.OnEnable child.Awake child.OnEnable tmpl.Start child.Start tmpl.Update child.Update"},
    {"InactiveChildOfActiveCopySleeps", true, false, true, "tmpl.Awake tmpl.OnEnable", "tmpl.Start tmpl.Update"},
    {"DisabledComponentOfActiveCopyOnlyWakes", true, true, false, "tmpl.Awake child.Awake child.OnEnable",
     "child.Start child.Update"},
};

INSTANTIATE_TEST_SUITE_P(States, CoreSpawnWake, ::testing::ValuesIn(kSpawnCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Notes where it is when it wakes.
struct NotesPose : Behaviour {
  // The starting values match no pose the test expects, so a hook that did not run cannot pass for
  // one that ran in the right place.
  Vec3 positionAtAwake{-1.f};
  Vec3 forwardAtAwake{-1.f};
  Vec3 positionAtEnable{-1.f};
  void Awake() override {
    positionAtAwake = transform().position();
    forwardAtAwake = transform().forward();
  }
  void OnEnable() override { positionAtEnable = transform().position(); }
};

TEST(CoreSpawnPose, CopyIsPlacedBeforeItWakes) {
  Scene scene;
  auto& tmpl = scene.CreateObject("shell");
  tmpl.SetActive(false);
  tmpl.AddComponent<NotesPose>();
  // Active again so that its copies wake inside Spawn. The template wakes here too, at its own
  // pose, which is not the one the copies are given.
  tmpl.SetActive(true);
  auto& holder = scene.CreateObject("holder");
  // Moved and turned so that world and local poses differ: taken as local to this parent, the
  // position and rotation given to Spawn would put the copy elsewhere and facing another way.
  holder.transform().SetPosition({10, 0, 0});
  holder.transform().SetEulerAngles({0, 90, 0});

  struct Case {
    Transform* parent;
  } cases[] = {{nullptr}, {&holder.transform()}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.parent ? "under a turned parent" : "at the root");
    SceneObject& copy = scene.Spawn(tmpl, Vec3(3, 4, 5), math::Euler(0, 90, 0), c.parent);
    auto* pose = copy.GetComponent<NotesPose>();
    EXPECT_NEAR(math::Distance(pose->positionAtAwake, {3, 4, 5}), 0.f, 1e-4f);
    EXPECT_NEAR(math::Distance(pose->positionAtEnable, {3, 4, 5}), 0.f, 1e-4f);
    // A turn of 90 degrees about the vertical axis takes forward to Right, and under the turned
    // holder it must still be that single turn in the world.
    EXPECT_NEAR(math::Distance(pose->forwardAtAwake, math::Right), 0.f, 1e-4f);
    EXPECT_EQ(copy.transform().parent(), c.parent);
  }
}

}  // namespace core_spawn_test
}  // namespace tl::test
