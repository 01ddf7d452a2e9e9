/*
 * Asks the game manager each frame whether the purchase is possible, recolours the button when the
 * answer changes, and runs the shake. Start has to come first: it records the authored colours and
 * resting position that later frames go back to.
 */
#include "scripts/PriceButton.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scripts/GameManager.h"

namespace tl {

void PriceButton::Start() {
  rect_ = GetComponent<RectTransform>();
  if (rect_) restPosition_ = rect_->anchoredPosition;
  if (face) faceColor_ = face->color;
  if (price) priceColor_ = price->color;
}

bool PriceButton::Affordable() const {
  // With no game manager the button counts as affordable, so it is neither greyed nor shaken.
  if (!gameManager) return true;
  return upgradeRow >= 0 ? gameManager->CanBuyUpgrade(upgradeRow) : gameManager->CanBuyTankGun(tankGunIndex);
}

void PriceButton::ShowAffordable(bool on) {
  affordable_ = on;
  shown_ = true;
  if (face) face->color = on ? faceColor_ : disabledFace;
  if (price) price->color = on ? priceColor_ : mutedPrice;
}

void PriceButton::Update() {
  bool now = Affordable();
  // shown_ stays false until the first call, so the colours are applied once even when the answer
  // equals the initial affordable_.
  if (!shown_ || now != affordable_) ShowAffordable(now);
  Input* input = scene().engine().input;
  if (!now && input && input->GetPointerDown() && rect_ && rect_->worldRect().Contains(input->pointerPosition()))
    shakeLeft_ = shakeSeconds;
  if (!rect_) return;
  if (shakeLeft_ > 0) {
    shakeLeft_ = std::max(0.f, shakeLeft_ - scene().time.deltaTime());
    // Falls from 1 to 0 with the time left, so the last shaking frame lands at rest. With the
    // defaults and 0.15 s left, fade is 0.5 and phase 7.5 radians, which puts the button about
    // 3.75 units to the right.
    float fade = shakeSeconds > 0 ? shakeLeft_ / shakeSeconds : 0.f;
    float phase = (shakeSeconds - shakeLeft_) * 50.f;
    rect_->anchoredPosition = restPosition_ + Vec2(std::sin(phase) * shakeDistance * fade, 0.f);
  } else if (rect_->anchoredPosition != restPosition_) {
    rect_->anchoredPosition = restPosition_;
  }
}

void PriceButton::Describe(TypeBuilder<PriceButton>& t) {
  t.Field("gameManager", &PriceButton::gameManager);
  t.Field("upgradeRow", &PriceButton::upgradeRow);
  t.Field("tankGunIndex", &PriceButton::tankGunIndex);
  t.Field("face", &PriceButton::face);
  t.Field("price", &PriceButton::price);
  t.Field("disabledFace", &PriceButton::disabledFace);
  t.Field("mutedPrice", &PriceButton::mutedPrice);
  t.Field("shakeSeconds", &PriceButton::shakeSeconds);
  t.Field("shakeDistance", &PriceButton::shakeDistance);
}

}  // namespace tl
