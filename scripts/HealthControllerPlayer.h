// The tank's health: a fraction of maxHealth, shown by a bar in four colour bands and by a red
// screen glow that flares with each blow, holds, then fades. At zero the level is lost.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class Image;
class GameManager;
class RagdollManager;

class HealthControllerPlayer : public Behaviour {
 public:
  float maxHealth = 1000;
  float healthAmount = 1;
  bool isDead = false;
  Ref<Image> healthLine;
  Ref<SceneObject> healthCanvas;
  Ref<RagdollManager> ragdollManager;
  Color fullHealthColor{0.2f, 0.85f, 0.25f, 1};
  Color midHealthColor{0.95f, 0.85f, 0.2f, 1};
  Color lowHealthColor{0.95f, 0.45f, 0.1f, 1};
  Color zeroHealthColor{0.85f, 0.1f, 0.1f, 1};
  float glowAmount = 0;
  float glowDelta = 0;
  float glowTime = 1.5f;  // fixed in code
  float reduceGlowSpeed = 1;
  Ref<Image> glowImage;
  bool hasGlow = false;
  // Where the latest blow that counted came from and how many have, for the HUD's damage marker.
  Vec3 lastBlowFrom{0.f};
  int blowsTaken = 0;

  void Awake() override;
  void ReduceHealth(float damage, Transform& attackerT, bool itsExplosion);
  // A blow of `amount` from the tank itself: the debug console's and the play tests' way to hurt
  // the tank by name, since enemy fire cannot be scripted.
  void DebugDamage(int amount) { ReduceHealth(float(amount), transform(), false); }
  // The bar's colour at health fraction h, through the four bands.
  Color BarColor(float h) const;
  float GlowAlpha() const;  // glowAmount, capped by the player's reduced flashes
  static constexpr Color kSafeFullColor{0.15f, 0.45f, 1.f, 1};
  static constexpr Color kSafeMidColor{0.95f, 0.85f, 0.15f, 1};
  static constexpr Color kSafeLowColor{0.95f, 0.45f, 0.75f, 1};
  static constexpr Color kSafeZeroColor{0.85f, 0.1f, 0.85f, 1};
  static void Describe(TypeBuilder<HealthControllerPlayer>& t);

 private:
  Routine RedScreenGlow(float n);
  Ref<GameManager> gameManager;
};

}  // namespace tl
