// Destroying objects and components: what still runs, when references read null, and that nothing
// is left pointing at freed memory.
#include <gtest/gtest.h>

#include "tests/engine/CoreJournal.h"

namespace tl::test {
namespace core_destroy_test {

constexpr float kFrame = 0.02f;

// Destroys its victim during its Update of a chosen frame.
struct Destroyer : Behaviour {
  SceneObject* victim = nullptr;
  long onFrame = 0;
  void Update() override {
    if (victim && scene().time.frameCount == onFrame) scene().Destroy(*victim);
  }
};

// Checks its references in LateUpdate, after every Update of the frame.
struct Watcher : Behaviour {
  Ref<SceneObject> object;
  Ref<Transform> transform;
  Ref<Recorder> component;
  int lateUpdatesSeeingTarget = 0;
  void LateUpdate() override {
    if (object && this->transform && component) ++lateUpdatesSeeingTarget;
  }
};

TEST(CoreSafeRefs, RefsReadNullFromTheEndOfTheFrameOfDestroy) {
  Scene scene;
  auto& victim = scene.CreateObject("victim");
  auto& recorder = victim.AddComponent<Recorder>();
  auto& watcher = scene.CreateObject("watcher").AddComponent<Watcher>();
  watcher.object = &victim;
  watcher.transform = &victim.transform();
  watcher.component = &recorder;
  auto& destroyer = scene.CreateObject("destroyer").AddComponent<Destroyer>();
  destroyer.victim = &victim;
  destroyer.onFrame = 1;
  Ref<SceneObject> held(&victim);

  scene.Frame(kFrame);
  scene.Frame(kFrame);  // Destroy runs in this frame's Update
  EXPECT_EQ(watcher.lateUpdatesSeeingTarget, 2) << "the target is still there for the rest of that frame";
  EXPECT_FALSE(held);
  EXPECT_EQ(held.Get(), nullptr);
  EXPECT_FALSE(watcher.object);
  EXPECT_FALSE(watcher.transform);
  EXPECT_FALSE(watcher.component);
  scene.Frame(kFrame);
  EXPECT_EQ(watcher.lateUpdatesSeeingTarget, 2);
}

TEST(CoreSafeRefs, DestroyedObjectLeavesSearchesAtOnce) {
  Scene scene;
  auto& root = scene.CreateObject("root");
  auto& child = scene.CreateObject("child", &root.transform());
  child.tag = "Enemy";
  child.AddComponent<Recorder>();
  ASSERT_EQ(scene.Find("root/child"), &child);
  ASSERT_EQ(scene.FindWithTag("Enemy"), &child);
  ASSERT_NE(scene.FindFirst<Recorder>(), nullptr);

  scene.Destroy(child);
  EXPECT_EQ(scene.Find("root/child"), nullptr);
  EXPECT_EQ(root.transform().Find("child"), nullptr);
  EXPECT_EQ(scene.FindWithTag("Enemy"), nullptr);
  EXPECT_EQ(scene.FindFirst<Recorder>(), nullptr);
  EXPECT_EQ(child.GetComponent<Recorder>(), nullptr);
}

struct OrderCase {
  const char* name;
  bool victimFirst;  // the victim's Update runs before the destroyer's
  const char* expected;
};

class CoreDestroyDuringUpdate : public ::testing::TestWithParam<OrderCase> {};

TEST_P(CoreDestroyDuringUpdate, VictimGetsNothingMoreButOnDisableAndOnDestroy) {
  Scene scene;
  Journal& journal = AddJournal(scene);
  journal.everyHook = true;
  // Components update in the order they were added.
  SceneObject& victim = scene.CreateObject("v");
  if (GetParam().victimFirst) victim.AddComponent<Recorder>();
  auto* destroyer = &scene.CreateObject("d").AddComponent<Destroyer>();
  if (!GetParam().victimFirst) victim.AddComponent<Recorder>();
  destroyer->victim = &victim;
  destroyer->onFrame = 1;
  scene.Frame(kFrame);
  journal.Clear();
  scene.Frame(kFrame);
  scene.Frame(kFrame);
  EXPECT_EQ(journal.Text(), GetParam().expected);
}

const OrderCase kOrderCases[] = {
    {"VictimAlreadyUpdated", true, "| v.FixedUpdate v.Update v.OnDisable v.OnDestroy |"},
    {"VictimNotYetUpdated", false, "| v.FixedUpdate v.OnDisable v.OnDestroy |"},
};

INSTANTIATE_TEST_SUITE_P(Order, CoreDestroyDuringUpdate, ::testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CoreDestroy, DestroyingAParentDestroysItsWholeSubtree) {
  Scene scene;
  Journal& journal = AddJournal(scene);
  journal.frameMarks = false;
  auto& keep = scene.CreateObject("keep");
  auto& parent = scene.CreateObject("parent", &keep.transform());
  auto& child = scene.CreateObject("child", &parent.transform());
  auto& grandchild = scene.CreateObject("grandchild", &child.transform());
  for (SceneObject* o : {&parent, &child, &grandchild}) o->AddComponent<Recorder>();
  Ref<SceneObject> refs[] = {&parent, &child, &grandchild};
  scene.Frame(kFrame);
  journal.Clear();

  scene.Destroy(parent);
  scene.Frame(kFrame);
  for (auto& r : refs) EXPECT_FALSE(r);
  EXPECT_EQ(journal.Count("parent.OnDestroy") + journal.Count("child.OnDestroy") + journal.Count("grandchild.OnDestroy"),
            3)
      << journal.Text();
  EXPECT_EQ(keep.transform().childCount(), 0);
  EXPECT_EQ(scene.objects().size(), 1u);
}

TEST(CoreDestroy, ObjectParentedUnderADestroyedOneGoesWithIt) {
  // Otherwise it would be left holding its freed parent.
  Scene scene;
  auto& doomed = scene.CreateObject("doomed");
  auto& late = scene.CreateObject("late");
  Ref<SceneObject> lateRef(&late);
  scene.Destroy(doomed);
  late.transform().SetParent(&doomed.transform());
  auto& made = scene.CreateObject("made", &doomed.transform());
  Ref<SceneObject> madeRef(&made);
  scene.Frame(kFrame);
  EXPECT_FALSE(lateRef);
  EXPECT_FALSE(madeRef);
  EXPECT_TRUE(scene.objects().empty());
}

// Destroys another object from its own OnDestroy.
struct TakesOneWithIt : Behaviour {
  SceneObject* other = nullptr;
  void OnDestroy() override { scene().Destroy(*other); }
};

TEST(CoreDestroy, DestroyInOnDestroyRemovesTheOtherInTheSameFrame) {
  Scene scene;
  Journal& journal = AddJournal(scene);
  auto& first = scene.CreateObject("first");
  auto& second = scene.CreateObject("second");
  second.AddComponent<Recorder>();
  first.AddComponent<TakesOneWithIt>().other = &second;
  Ref<SceneObject> secondRef(&second);
  scene.Frame(kFrame);
  journal.Clear();
  scene.Destroy(first);
  scene.Frame(kFrame);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(journal.Text(), "| second.Update second.OnDisable second.OnDestroy");
  EXPECT_TRUE(scene.objects().empty());
}

TEST(CoreDestroy, DestroyingAComponentKeepsItsObject) {
  Scene scene;
  Journal& journal = AddJournal(scene);
  auto& obj = scene.CreateObject("obj");
  auto& r = obj.AddComponent<Recorder>();
  Ref<Recorder> ref(&r);
  scene.Frame(kFrame);
  journal.Clear();
  scene.Destroy(r);
  EXPECT_EQ(obj.GetComponent<Recorder>(), nullptr);
  scene.Frame(kFrame);
  EXPECT_EQ(journal.Text(), "| obj.OnDisable obj.OnDestroy");
  EXPECT_FALSE(ref);
  EXPECT_EQ(scene.Find("obj"), &obj);
  EXPECT_EQ(obj.components().size(), 1u);  // the transform
}

TEST(CoreDestroy, NeverWokenComponentGetsNoOnDestroy) {
  Scene scene;
  Journal& journal = AddJournal(scene);
  journal.frameMarks = false;
  auto& obj = scene.CreateObject("obj");
  obj.SetActive(false);
  obj.AddComponent<Recorder>();
  scene.Destroy(obj);
  scene.Frame(kFrame);
  EXPECT_EQ(journal.Text(), "");
}

struct DelayCase {
  float delay;
  int framesAlive;  // frames at 0.02 s that end with the object still there
};

class CoreDelayedDestroy : public ::testing::TestWithParam<DelayCase> {};

TEST_P(CoreDelayedDestroy, GoesAtTheEndOfTheFirstFrameAtOrAfterTheDelay) {
  Scene scene;
  auto& obj = scene.CreateObject("obj");
  Ref<SceneObject> ref(&obj);
  scene.Destroy(obj, GetParam().delay);
  for (int i = 0; i < GetParam().framesAlive; ++i) {
    scene.Frame(kFrame);
    ASSERT_TRUE(ref) << "gone after frame " << i + 1;
  }
  scene.Frame(kFrame);
  EXPECT_FALSE(ref);
}

INSTANTIATE_TEST_SUITE_P(Delays, CoreDelayedDestroy,
                         ::testing::Values(DelayCase{0.01f, 0}, DelayCase{0.02f, 0}, DelayCase{0.05f, 2},
                                           DelayCase{0.1f, 4}, DelayCase{1.f, 49}, DelayCase{6.f, 299}));

TEST(CoreDelayedDestroy, TargetDestroyedEarlierIsNoTrouble) {
  Scene scene;
  auto& obj = scene.CreateObject("obj");
  auto& other = scene.CreateObject("other");
  scene.Destroy(obj, 0.1f);
  scene.Destroy(obj);
  for (int i = 0; i < 10; ++i) scene.Frame(kFrame);
  EXPECT_EQ(scene.objects().size(), 1u);
  EXPECT_EQ(scene.objects()[0].get(), &other);
}

}  // namespace core_destroy_test
}  // namespace tl::test
