// A pressable widget. A press that is released over the same button clicks it: the bound call
// runs first ("Type.Operation" of a component on `target`, with `argument` when `hasArgument`),
// then the onClick functions added from code. While not interactable it ignores presses and its
// image shows the disabled tint. The bound call may also be "SceneObject.SetActive" with the
// argument 0 or 1, which shows or hides the target itself.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace tl {

template <class T> class TypeBuilder;
class SceneObject;

// Final, so that asking an object for one (the UI layout asks every widget) is one comparison.
class Button final : public Component {
 public:
  bool interactable = true;
  Ref<SceneObject> target;
  std::string call;  // "Type.Operation", empty for none
  int argument = 0;
  bool hasArgument = false;
  // Multiplied into the colour of the Image on the button's own object.
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  std::vector<std::function<void()>> onClick;

  static void Describe(TypeBuilder<Button>& t);

  void AddListener(std::function<void()> f) { onClick.push_back(std::move(f)); }
  // What a click does. Problems with the bound call are logged, never thrown.
  void Click();
  Color Tint(bool pressed) const { return !interactable ? disabledColor : pressed ? pressedColor : normalColor; }
  std::string ValidateAuthoring() const override;

 private:
  bool InvokeBoundCall(std::string* problem) const;
};

}  // namespace tl
