// Whether a canvas sits under another one is kept between layouts: after every change above it
// (a canvas added, disabled or destroyed on an object above, the canvas or an object above
// moved under another parent or to the root) it must be what a plain look up the tree gives.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace tl {
namespace ui_canvas_nesting_test {

constexpr float kFrame = 1.f / 60.f;

bool PlainLookUp(const Canvas& c) {
  for (Transform* t = c.transform().parent(); t; t = t->parent())
    if (t->object().GetComponent<Canvas>()) return true;
  return false;
}

// hud (a canvas) and, apart, enemy > holder > bar (a canvas), and a loose object.
struct Tree {
  Log log;
  std::unique_ptr<Scene> scene;
  SceneObject* hud = nullptr;
  SceneObject* enemy = nullptr;
  SceneObject* holder = nullptr;
  SceneObject* bar = nullptr;
  SceneObject* loose = nullptr;
  Canvas* barCanvas = nullptr;
  Tree() {
    RegisterUiTypes();
    log.echoToStderr = false;
    Engine e;
    e.log = &log;
    scene = std::make_unique<Scene>(e);
    AddUi(*scene);
    hud = &scene->CreateObject("Hud");
    hud->AddComponent<RectTransform>();
    hud->AddComponent<Canvas>();
    enemy = &scene->CreateObject("Enemy");
    holder = &scene->CreateObject("Holder", &enemy->transform());
    bar = &scene->CreateObject("Bar", &holder->transform());
    bar->AddComponent<RectTransform>();
    barCanvas = &bar->AddComponent<Canvas>();
    barCanvas->worldSpace = true;
    loose = &scene->CreateObject("Loose");
  }
};

struct NestingCase {
  const char* name;
  std::function<void(Tree&)> change;
  bool nested;
};

TEST(UiCanvasNesting, TheKeptAnswerFollowsEveryChangeAbove) {
  const NestingCase cases[] = {
      {"nothing changed", [](Tree&) {}, false},
      {"a canvas added to the enemy", [](Tree& t) { t.enemy->AddComponent<Canvas>(); }, true},
      {"a canvas added to the holder, then disabled",
       [](Tree& t) { t.holder->AddComponent<Canvas>().SetEnabled(false); }, true},
      {"the holder's canvas destroyed",
       [](Tree& t) {
         Canvas& c = t.holder->AddComponent<Canvas>();
         t.scene->Frame(kFrame);
         t.scene->Destroy(c);
       },
       false},
      {"the bar moved under the HUD", [](Tree& t) { t.bar->transform().SetParent(&t.hud->transform()); }, true},
      {"the holder moved under the HUD", [](Tree& t) { t.holder->transform().SetParent(&t.hud->transform()); }, true},
      {"the enemy put under the HUD", [](Tree& t) { t.enemy->transform().SetParent(&t.hud->transform()); }, true},
      {"the enemy under the HUD, then out again",
       [](Tree& t) {
         t.enemy->transform().SetParent(&t.hud->transform());
         t.scene->Frame(kFrame);
         t.enemy->transform().SetParent(nullptr);
       },
       false},
      {"the bar taken to the root", [](Tree& t) { t.bar->transform().SetParent(nullptr); }, false},
      {"the enemy put under a loose object that then gets a canvas",
       [](Tree& t) {
         t.enemy->transform().SetParent(&t.loose->transform());
         t.scene->Frame(kFrame);
         t.loose->AddComponent<Canvas>();
       },
       true},
  };
  for (const NestingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    t.scene->Frame(kFrame);
    ASSERT_FALSE(t.barCanvas->UnderAnotherCanvas());  // the answer kept before the change
    c.change(t);
    EXPECT_EQ(PlainLookUp(*t.barCanvas), c.nested) << "the case says otherwise";
    EXPECT_EQ(t.barCanvas->UnderAnotherCanvas(), c.nested);
    t.scene->Frame(kFrame);
    EXPECT_EQ(t.barCanvas->UnderAnotherCanvas(), PlainLookUp(*t.barCanvas)) << "a frame later";
  }
}

}  // namespace ui_canvas_nesting_test
}  // namespace tl
