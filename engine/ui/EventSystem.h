// The scene's UI event state: the widget selected by the last press. A press on a button that can
// be pressed selects it; a press anywhere else clears the selection. Behaviours that read the
// pointer for themselves (the joystick) look here to leave presses on buttons alone.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tl {

class SceneObject;

class EventSystem : public Component {
 public:
  SceneObject* currentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(SceneObject* obj) { selected_ = obj; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<SceneObject> selected_;
};

}  // namespace tl
