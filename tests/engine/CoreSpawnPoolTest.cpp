// Copies prepared ahead of their spawns: a spawn that takes one is exactly what a fresh copy of the
// template would be at that moment (values, tree, references, lifecycle), whatever was done to the
// template after the copies were made; prepared copies stay out of the scene until spawned; and
// taking one allocates nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TypeBuilder.h"
#include "tests/engine/CoreJournal.h"
#include "tests/engine/HeapCount.h"
#include "tests/engine/SpawnSignature.h"

namespace tl::test {
namespace core_spawn_pool_test {

struct Tuned : Behaviour {
  int count = 1;
  float speed = 2;
  std::string label = "short";
  std::vector<int> steps{1, 2};
  Vec3 offset{0.f};
  int undeclared = 0;  // not a declared field: copied as it is
  static void Describe(TypeBuilder<Tuned>& t) {
    t.Field("count", &Tuned::count).Field("speed", &Tuned::speed).Field("label", &Tuned::label);
    t.Field("steps", &Tuned::steps).Field("offset", &Tuned::offset);
  }
};

struct Links : Behaviour {
  Ref<SceneObject> inside;
  Ref<Transform> insideTransform;
  Ref<Tuned> insidePart;
  Ref<SceneObject> outside;
  std::vector<Ref<SceneObject>> mixed;
  static void Describe(TypeBuilder<Links>& t) {
    t.Field("inside", &Links::inside).Field("insideTransform", &Links::insideTransform);
    t.Field("insidePart", &Links::insidePart).Field("outside", &Links::outside).Field("mixed", &Links::mixed);
  }
};

struct Extra : Component {};

enum class Kind { Lone, Tree, ActiveTemplate, DisabledParts };
enum class Edit { None, Values, Reshaped };

// One scene holding a template of a kind and two objects outside it, "base" and "depot".
struct Stage {
  Scene scene;
  Journal& journal = AddJournal(scene);
  SceneObject* tmpl = nullptr;
  SceneObject* turret = nullptr;
  SceneObject* barrel = nullptr;

  explicit Stage(Kind kind) {
    RegisterType<Tuned>("SpawnPoolTuned");
    RegisterType<Links>("SpawnPoolLinks");
    RegisterType<Extra>("SpawnPoolExtra");
    SceneObject& base = scene.CreateObject("base");
    scene.CreateObject("depot");
    // Templates are held inactive under a parent, as the game's are, unless the kind says not.
    SceneObject& shelf = scene.CreateObject("shelf");
    shelf.SetActive(kind == Kind::ActiveTemplate);
    tmpl = &scene.CreateObject("tank", &shelf.transform());
    tmpl->AddComponent<Recorder>();
    Tuned& rootPart = tmpl->AddComponent<Tuned>();
    rootPart.undeclared = 7;
    if (kind == Kind::Lone) return;
    turret = &scene.CreateObject("turret", &tmpl->transform());
    turret->transform().SetLocalPosition({0, 1, 0});
    turret->AddComponent<Recorder>();
    Tuned& part = turret->AddComponent<Tuned>();
    barrel = &scene.CreateObject("barrel", &turret->transform());
    barrel->AddComponent<Recorder>();
    Links& links = tmpl->AddComponent<Links>();
    links.inside = barrel;
    links.insideTransform = &turret->transform();
    links.insidePart = &part;
    links.outside = &base;
    links.mixed = {Ref<SceneObject>(barrel), Ref<SceneObject>(&base)};
    if (kind == Kind::DisabledParts) {
      part.SetEnabled(false);
      barrel->SetActive(false);
    }
  }

  void Apply(Edit edit) {
    if (edit == Edit::Values) {
      // What the game does to templates at run time, and more: a longer name than the copy
      // was made with, tag, layer, a rescale like the kill mark's, longer lists, new targets.
      tmpl->name = "tank-with-a-much-longer-name-than-before";
      tmpl->tag = "Enemy";
      tmpl->layer = 9;
      tmpl->transform().SetLocalScale(tmpl->transform().localScale() * 0.7f);
      Tuned& t = *tmpl->GetComponent<Tuned>();
      t.count = 42;
      t.speed = -3.5f;
      t.label = "a label far longer than any small-string buffer holds";
      t.steps.assign(40, 5);
      t.offset = {1, 2, 3};
      t.undeclared = 99;
      t.SetEnabled(false);
      if (Links* l = tmpl->GetComponent<Links>()) {
        l->outside = scene.Find("depot");
        l->inside = turret;
        l->mixed.push_back(scene.Find("depot"));
        l->mixed.push_back(tmpl);
      }
      if (barrel) barrel->SetActive(!barrel->activeSelf());
    } else if (edit == Edit::Reshaped) {
      (turret ? turret : tmpl)->AddComponent<Extra>();
    }
  }

  SceneObject& SpawnOne() {
    SceneObject& copy = scene.Spawn(*tmpl, {3, 0, 4}, math::Euler(0, 90, 0));
    copy.SetActive(true);  // as the spawners do
    return copy;
  }
};

struct PoolCase {
  const char* name;
  Kind kind;
  Edit edit;
};

void PrintTo(const PoolCase& c, std::ostream* os) { *os << c.name; }

class CoreSpawnPool : public ::testing::TestWithParam<PoolCase> {};

TEST_P(CoreSpawnPool, APreparedCopyIsWhatAFreshCopyWouldBe) {
  const PoolCase& c = GetParam();
  Stage pooled(c.kind), fresh(c.kind);
  ASSERT_TRUE(pooled.scene.PrepareCopies(*pooled.tmpl, 2));
  pooled.Apply(c.edit);
  fresh.Apply(c.edit);
  for (int round = 0; round < 2; ++round) {
    pooled.journal.Clear();
    fresh.journal.Clear();
    SceneObject& a = pooled.SpawnOne();
    SceneObject& b = fresh.SpawnOne();
    EXPECT_EQ(pooled.journal.Text(), fresh.journal.Text()) << "round " << round;
    pooled.scene.Frame(0.02f);
    fresh.scene.Frame(0.02f);
    EXPECT_EQ(pooled.journal.Text(), fresh.journal.Text()) << "round " << round;
    EXPECT_EQ(SpawnSignature::Of(a, true), SpawnSignature::Of(b, true)) << "round " << round;
    EXPECT_EQ(a.GetComponent<Tuned>()->undeclared, b.GetComponent<Tuned>()->undeclared);
    EXPECT_NE(&a, pooled.tmpl);
  }
  long prepared = c.edit == Edit::Reshaped ? 0 : 2;
  EXPECT_EQ(pooled.scene.spawnCounts().prepared, prepared);
  EXPECT_EQ(pooled.scene.spawnCounts().missed, 2 - prepared);
  EXPECT_EQ(fresh.scene.spawnCounts().prepared, 0);
  EXPECT_EQ(pooled.scene.PreparedCopies(*pooled.tmpl), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CoreSpawnPool,
                         ::testing::Values(PoolCase{"Lone", Kind::Lone, Edit::None},
                                           PoolCase{"LoneEdited", Kind::Lone, Edit::Values},
                                           PoolCase{"Tree", Kind::Tree, Edit::None},
                                           PoolCase{"TreeEdited", Kind::Tree, Edit::Values},
                                           PoolCase{"TreeReshaped", Kind::Tree, Edit::Reshaped},
                                           PoolCase{"ActiveTemplate", Kind::ActiveTemplate, Edit::None},
                                           PoolCase{"ActiveTemplateEdited", Kind::ActiveTemplate, Edit::Values},
                                           PoolCase{"DisabledParts", Kind::DisabledParts, Edit::None},
                                           PoolCase{"DisabledPartsEdited", Kind::DisabledParts, Edit::Values},
                                           PoolCase{"LoneReshaped", Kind::Lone, Edit::Reshaped}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CoreSpawnPoolCopies, StayOutOfTheSceneUntilSpawned) {
  Stage stage(Kind::Tree);
  size_t objects = stage.scene.objects().size();
  stage.scene.Frame(0.02f);
  stage.journal.Clear();
  ASSERT_TRUE(stage.scene.PrepareCopies(*stage.tmpl, 3));
  EXPECT_EQ(stage.scene.PreparedCopies(*stage.tmpl), 3);
  stage.scene.Frame(0.02f);
  EXPECT_EQ(stage.scene.objects().size(), objects);
  std::vector<Tuned*> parts;
  stage.scene.FindAll(parts, true);
  EXPECT_EQ(parts.size(), 2u);  // the template's own two
  EXPECT_EQ(stage.journal.Text(), "|") << "a prepared copy got a lifecycle call";
  // Preparing again tops the pool up rather than adding to it.
  ASSERT_TRUE(stage.scene.PrepareCopies(*stage.tmpl, 2));
  EXPECT_EQ(stage.scene.PreparedCopies(*stage.tmpl), 3);
  SceneObject& copy = stage.SpawnOne();
  EXPECT_EQ(stage.scene.PreparedCopies(*stage.tmpl), 2);
  EXPECT_EQ(stage.scene.objects().size(), objects + 3);
  EXPECT_EQ(stage.scene.Find("tank"), &copy);  // a root of the scene now, as a fresh copy is
}

TEST(CoreSpawnPoolCopies, GoWithATemplateThatIsDestroyed) {
  Stage stage(Kind::Tree);
  ASSERT_TRUE(stage.scene.PrepareCopies(*stage.tmpl, 2));
  stage.scene.Destroy(*stage.tmpl);
  stage.scene.Frame(0.02f);
  // A new template may reuse the freed one's memory: it must not find the old copies.
  SceneObject& other = stage.scene.CreateObject("other");
  other.AddComponent<Tuned>().count = 5;
  ASSERT_TRUE(stage.scene.PrepareCopies(other, 1));
  SceneObject& copy = stage.scene.Spawn(other);
  EXPECT_EQ(copy.name, "other");
  EXPECT_EQ(copy.GetComponent<Tuned>()->count, 5);
  EXPECT_EQ(copy.GetComponent<Links>(), nullptr);
}

TEST(CoreSpawnPoolCopies, AreTakenWithoutAllocating) {
  if (!HeapCounted()) GTEST_SKIP() << "a sanitizer build keeps its own allocator";
  // An inactive template (the game's enemies) and an active one, whose copy wakes inside Spawn.
  for (Kind kind : {Kind::Tree, Kind::ActiveTemplate}) {
    SCOPED_TRACE(int(kind));
    Stage stage(kind);
    stage.scene.Destroy(*stage.barrel->GetComponent<Recorder>());  // its journal lines allocate
    stage.scene.Destroy(*stage.turret->GetComponent<Recorder>());
    stage.scene.Destroy(*stage.tmpl->GetComponent<Recorder>());
    stage.scene.Frame(0.02f);
    ASSERT_TRUE(stage.scene.PrepareCopies(*stage.tmpl, 1));
    stage.tmpl->GetComponent<Tuned>()->label = "edited";  // fits the room the copy was made with
    long long before = HeapAllocations();
    SceneObject& copy = stage.scene.Spawn(*stage.tmpl, {1, 2, 3}, math::Identity);
    EXPECT_EQ(HeapAllocations() - before, 0) << "kind " << int(kind);
    EXPECT_EQ(stage.scene.spawnCounts().prepared, 1);
    EXPECT_EQ(copy.GetComponent<Tuned>()->label, stage.tmpl->GetComponent<Tuned>()->label);
  }
}

// Copies asked for ahead and made one at a time, as a loading scene makes them.
struct PlanStep {
  const char* what;
  enum Op { Plan, PrepareNow, MakeOne, MakeAll, Spawn } op;
  int count;
  int plannedLeft;  // after the step
  int ready;
};

struct PlanCase {
  const char* name;
  std::vector<PlanStep> steps;
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class CoreSpawnPoolPlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(CoreSpawnPoolPlan, TopsThePoolUpOneCopyAtATime) {
  Stage stage(Kind::Tree);
  Scene& scene = stage.scene;
  size_t objects = scene.objects().size();
  for (const PlanStep& step : GetParam().steps) {
    SCOPED_TRACE(step.what);
    switch (step.op) {
      case PlanStep::Plan: scene.PlanCopies(*stage.tmpl, step.count); break;
      case PlanStep::PrepareNow: ASSERT_TRUE(scene.PrepareCopies(*stage.tmpl, step.count)); break;
      case PlanStep::MakeOne: scene.PrepareNextPlannedCopy(); break;
      case PlanStep::MakeAll: scene.PreparePlannedCopies(); break;
      case PlanStep::Spawn:
        stage.SpawnOne();
        objects += 3;  // the tank, its turret and its barrel
        break;
    }
    EXPECT_EQ(scene.PlannedCopiesLeft(), step.plannedLeft);
    EXPECT_EQ(scene.PreparedCopies(*stage.tmpl), step.ready);
    EXPECT_TRUE(scene.HasSpawnPool(*stage.tmpl));
  }
  EXPECT_EQ(scene.objects().size(), objects) << "a planned copy entered the scene before its spawn";
  EXPECT_EQ(scene.spawnCounts().missed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoreSpawnPoolPlan,
    ::testing::Values(
        PlanCase{"OneAFrame",
                 {{"plan three", PlanStep::Plan, 3, 3, 0},
                  {"first", PlanStep::MakeOne, 0, 2, 1},
                  {"second", PlanStep::MakeOne, 0, 1, 2},
                  {"third", PlanStep::MakeOne, 0, 0, 3},
                  {"none left", PlanStep::MakeOne, 0, 0, 3}}},
        PlanCase{"APlanTopsUpLikePreparing",
                 {{"two made now", PlanStep::PrepareNow, 2, 0, 2},
                  {"plan three: one more", PlanStep::Plan, 3, 1, 2},
                  {"plan two: no more", PlanStep::Plan, 2, 1, 2},
                  {"the rest", PlanStep::MakeAll, 0, 0, 3}}},
        PlanCase{"MadeNowCountsTowardsThePlan",
                 {{"plan four", PlanStep::Plan, 4, 4, 0},
                  {"one", PlanStep::MakeOne, 0, 3, 1},
                  {"three made now", PlanStep::PrepareNow, 3, 1, 3},
                  {"five made now", PlanStep::PrepareNow, 5, 0, 5}}},
        PlanCase{"SpawnsTakeThePlannedCopies",
                 {{"plan two", PlanStep::Plan, 2, 2, 0},
                  {"all", PlanStep::MakeAll, 0, 0, 2},
                  {"spawn", PlanStep::Spawn, 0, 0, 1},
                  {"spawn again", PlanStep::Spawn, 0, 0, 0},
                  {"a plan after spawns tops up again", PlanStep::Plan, 1, 1, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoreSpawnPoolCopies, APlanGoesWithItsTemplate) {
  Stage stage(Kind::Tree);
  stage.scene.PlanCopies(*stage.tmpl, 3);
  stage.scene.PrepareNextPlannedCopy();
  stage.scene.Destroy(*stage.tmpl);
  stage.scene.Frame(0.02f);
  EXPECT_EQ(stage.scene.PlannedCopiesLeft(), 0);
  stage.scene.PreparePlannedCopies();  // nothing to make: no copy of a freed template
  SceneObject& other = stage.scene.CreateObject("other");
  stage.scene.PlanCopies(other, 1);
  EXPECT_EQ(stage.scene.PlannedCopiesLeft(), 1);
  stage.scene.PreparePlannedCopies();
  EXPECT_EQ(stage.scene.PreparedCopies(other), 1);
}

// Asks for copies of its template as the scene loads, from an inactive object as the game's
// spawners do.
struct Planner : Component {
  Ref<SceneObject> original;
  int copies = 0;
  int plans = 0;
  void PlanAhead() override {
    ++plans;
    if (original) scene().PlanCopies(*original, copies);
  }
};

TEST(CoreSpawnPoolCopies, EveryComponentPlansAheadActiveOrNot) {
  RegisterType<Planner>("SpawnPoolPlanner");
  Stage stage(Kind::Tree);
  SceneObject& shelf = stage.scene.CreateObject("spawners");
  shelf.SetActive(false);
  Planner& planner = stage.scene.CreateObject("spawner", &shelf.transform()).AddComponent<Planner>();
  planner.original = stage.tmpl;
  planner.copies = 2;
  Planner& idle = stage.scene.CreateObject("idle").AddComponent<Planner>();
  stage.journal.Clear();
  stage.scene.PlanAhead();
  EXPECT_EQ(planner.plans, 1);
  EXPECT_EQ(idle.plans, 1);
  EXPECT_EQ(stage.scene.PlannedCopiesLeft(), 2);
  stage.scene.PreparePlannedCopies();
  EXPECT_EQ(stage.scene.PreparedCopies(*stage.tmpl), 2);
  EXPECT_EQ(stage.journal.Text(), "") << "planning or making the copies called a lifecycle hook";
}

TEST(CoreSpawnPoolCopies, PlannedCopiesAreTakenWithoutAllocating) {
  if (!HeapCounted()) GTEST_SKIP() << "a sanitizer build keeps its own allocator";
  Stage stage(Kind::ActiveTemplate);  // its copies wake inside Spawn
  stage.scene.Destroy(*stage.barrel->GetComponent<Recorder>());  // their journal lines allocate
  stage.scene.Destroy(*stage.turret->GetComponent<Recorder>());
  stage.scene.Destroy(*stage.tmpl->GetComponent<Recorder>());
  stage.scene.Frame(0.02f);
  // More copies than the scene's lists had room for when they were made: the room is made once
  // the last planned copy is.
  stage.scene.PlanCopies(*stage.tmpl, 40);
  stage.scene.PreparePlannedCopies();
  for (int i = 0; i < 40; ++i) {
    long long before = HeapAllocations();
    stage.scene.Spawn(*stage.tmpl, {float(i), 0, 0}, math::Identity);
    ASSERT_EQ(HeapAllocations() - before, 0) << "spawn " << i;
  }
  EXPECT_EQ(stage.scene.spawnCounts().prepared, 40);
}

}  // namespace core_spawn_pool_test
}  // namespace tl::test
