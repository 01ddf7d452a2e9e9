// The look of a shop button: while its purchase cannot be paid (or the row is at its top) the
// button is greyed and its price muted, and a press on it gives a short shake, so that a tap
// that buys nothing still answers.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"
#include "engine/math/Math.h"

namespace tl {

class GameManager;
class Image;
class RectTransform;
class Text;

class PriceButton : public Behaviour {
 public:
  Ref<GameManager> gameManager;
  int upgradeRow = -1;    // 0 damage, 1 armour, 2 wheels, 3 reload; -1 for an extra gun
  int tankGunIndex = -1;  // the extra gun this button buys, when upgradeRow is -1
  Ref<Image> face;
  Ref<Text> price;  // may be none (the gun buttons' captions are names)
  Color disabledFace{0.42f, 0.42f, 0.42f, 0.85f};
  Color mutedPrice{0.25f, 0.25f, 0.25f, 0.8f};
  float shakeSeconds = 0.3f;
  float shakeDistance = 8;  // in canvas units

  void Start() override;
  void Update() override;
  static void Describe(TypeBuilder<PriceButton>& t);

  bool affordable() const { return affordable_; }
  bool shaking() const { return shakeLeft_ > 0; }

 private:
  bool Affordable() const;
  void ShowAffordable(bool on);
  Ref<RectTransform> rect_;
  Color faceColor_{1, 1, 1, 1}, priceColor_{1, 1, 1, 1};
  Vec2 restPosition_{0.f};
  bool affordable_ = true;
  bool shown_ = false;
  float shakeLeft_ = 0;
};

}  // namespace tl
