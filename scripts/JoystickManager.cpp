#include "scripts/JoystickManager.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/store/PlayerSettings.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "scripts/GameManager.h"

namespace tl {

void JoystickManager::Start() {
  if (joystickOut) joystickOut->object().SetActive(false);
  rect = GetComponent<RectTransform>();
  eventSystem = scene().FindFirst<EventSystem>();
  gameManager = scene().FindFirst<GameManager>(true);
}

Vec3 JoystickManager::AsPlayerSetUp(Vec3 v, float deadZone) const {
  const Preferences* p = scene().engine().preferences;
  if (!p) return v;
  if (deadZone > 0 || p->stickSensitivity != 1.f) {
    float len = glm::length(v);
    v = len > 0 ? v / len * Preferences::Shape(len, deadZone, p->stickSensitivity) : v;
  }
  bool gunner = gameManager && gameManager->fpsView;
  if (gunner ? p->invertGunner : p->invertDriving) v.z = -v.z;
  return v;
}

void JoystickManager::Update() {
  // A press on a button leaves the joystick alone, but only while that button is on screen: the
  // play button hides itself with the menu, and keys could not drive until the next press else.
  SceneObject* selected = eventSystem ? eventSystem->currentSelectedGameObject() : nullptr;
  if (selected && selected->activeInHierarchy()) return;
  Input* input = scene().engine().input;
  if (!input) return;
  Vec2 pointer = input->pointerPosition();
  if (input->GetPointerDown()) {
    Vec3 p{pointer.x, pointer.y, transform().position().z};
    if (joystickOut) joystickOut->SetPosition(p);
    if (joystickIn) joystickIn->SetPosition(p);
    pointA = p;
    if (joystickOut) joystickOut->object().SetActive(true);
  }
  if (input->GetPointer()) {
    Vec3 offset{pointer.x - pointA.x, pointer.y - pointA.y, 0.f - pointA.z};
    // 100 canvas units of offset make one unit of mainDir: on a canvas scaled to the window that
    // is 100 pixels at the layout's own size and more on a larger window, so the knob keeps to
    // its ring and a full drag is as long a gesture on every screen.
    Transform& own = rect ? rect->transform() : transform();
    float canvasScale = own.parent() ? own.parent()->lossyScale().x : 1.f;
    float pixelsPerUnit = 100.f * (canvasScale > 0 ? canvasScale : 1.f);
    float radius = own.localScale().x * pixelsPerUnit;
    if (glm::dot(offset, offset) > radius * radius) offset = offset / glm::length(offset) * radius;
    dir = offset / pixelsPerUnit;
    const Preferences* p = scene().engine().preferences;
    mainDir = AsPlayerSetUp({dir.x, 0.f, dir.y}, p ? p->touchDeadZone : 0.f);
    if (joystickIn) joystickIn->SetPosition(pointA + dir * pixelsPerUnit);
  } else {
    // No finger down: the keys or the stick of a desktop player steer instead (zero when idle).
    Vec2 keys = input->MoveAxis();
    mainDir = AsPlayerSetUp({keys.x, 0.f, keys.y}, 0.f);  // the controller's dead zone is the input's
  }
  if (input->GetPointerUp()) {
    if (joystickOut) joystickOut->object().SetActive(false);
    if (joystickIn) joystickIn->SetPosition(Vec3(0.f));
  }
}

void JoystickManager::DisableIt() {
  mainDir = Vec3(0.f);
  if (joystickOut) joystickOut->object().SetActive(false);
  if (joystickIn) joystickIn->SetPosition(Vec3(0.f));
}

void JoystickManager::Describe(TypeBuilder<JoystickManager>& t) {
  t.Field("joystickIn", &JoystickManager::joystickIn);
  t.Field("joystickOut", &JoystickManager::joystickOut);
  t.State("mainDir", &JoystickManager::mainDir);
  t.Op("DisableIt", &JoystickManager::DisableIt);
  t.State("pointA", &JoystickManager::pointA);
  t.State("dir", &JoystickManager::dir);
  t.State("rect", &JoystickManager::rect);
  t.State("gameManager", &JoystickManager::gameManager);
}

}  // namespace tl
