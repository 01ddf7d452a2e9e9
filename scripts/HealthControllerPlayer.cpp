/*
 * Turns blows into lost health, a bar colour and a red glow, and ends the level at zero. Blows
 * come in through ReduceHealth, which updates the bar and starts RedScreenGlow. One glow loop runs
 * at a time: later blows only raise glowAmount and renew glowDelta, which the running loop reads
 * each frame. BarColor and GlowAlpha look up the player's preferences at each call, so a changed
 * setting shows the next time a colour is written.
 */
#include "scripts/HealthControllerPlayer.h"

#include "engine/core/Scene.h"
#include "engine/store/PlayerSettings.h"
#include "engine/ui/Image.h"
#include "scripts/GameManager.h"
#include "scripts/RagdollManager.h"

namespace tl {

void HealthControllerPlayer::Awake() { gameManager = scene().FindFirst<GameManager>(true); }

Color HealthControllerPlayer::BarColor(float h) const {
  const Preferences* p = scene().engine().preferences;
  // Blue, yellow and magenta stay apart for every common kind of colour blindness, where the
  // authored green to red does not.
  bool safe = p && p->colourBlindHealthBar;
  Color full = safe ? kSafeFullColor : fullHealthColor, mid = safe ? kSafeMidColor : midHealthColor;
  Color low = safe ? kSafeLowColor : lowHealthColor, zero = safe ? kSafeZeroColor : zeroHealthColor;
  // The bands meet without a jump: at 0.66 both neighbouring formulas give mid, at 0.33 both give
  // low. A health of 0.83 gives (0.83 - 0.66) / 0.34 = 0.5, halfway from mid to full.
  if (h > 0.66f) return Color::Lerp(mid, full, (h - 0.66f) / 0.34f);
  if (h > 0.33f) return Color::Lerp(low, mid, (h - 0.33f) / 0.33f);
  return Color::Lerp(zero, low, h / 0.33f);
}

// Only the alpha shown is capped; glowAmount keeps its own value, so the cap does not change how
// long the fade lasts.
float HealthControllerPlayer::GlowAlpha() const {
  const Preferences* p = scene().engine().preferences;
  return p ? std::min(glowAmount, p->FlashCap()) : glowAmount;
}

void HealthControllerPlayer::ReduceHealth(float damage, Transform& attackerT, bool itsExplosion) {
  if (isDead || !gameManager || !gameManager->mainGameIsRunning) return;
  lastBlowFrom = attackerT.position();
  blowsTaken += 1;
  // With maxHealth at 1000, a blow of 250 takes a quarter of full health.
  healthAmount -= damage / maxHealth;
  if (healthLine) healthLine->fillAmount = healthAmount;
  StartRoutine(RedScreenGlow(damage));
  if (healthLine) healthLine->color = BarColor(healthAmount);
  if (healthAmount > 0) return;
  // Set before Lose and the ragdoll, so a further blow from here on is turned away at the top.
  isDead = true;
  if (healthCanvas) healthCanvas->SetActive(false);
  object().tag = "Untagged";
  gameManager->Lose();
  if (ragdollManager) ragdollManager->ToggleRagdoll(true, attackerT, itsExplosion);
}

Routine HealthControllerPlayer::RedScreenGlow(float n) {
  glowDelta = glowTime;
  // A blow of 350 adds 0.5, which at the default speed of 1 fades in half a second once the 1.5
  // second hold is over.
  glowAmount = std::min(1.f, glowAmount + n / 700.f);
  Color color = glowImage ? glowImage->color : Color{1, 0, 0, 1};
  if (glowImage) glowImage->color = {color.r, color.g, color.b, GlowAlpha()};
  if (hasGlow) co_return;  // the running glow carries on with the raised amount and renewed hold
  hasGlow = true;
  while (glowAmount > 0) {
    float dt = scene().time.deltaTime();
    if (glowDelta > 0) {
      glowDelta -= dt;
    } else {
      glowAmount -= dt * reduceGlowSpeed;
      if (glowImage) glowImage->color = {color.r, color.g, color.b, GlowAlpha()};
    }
    co_await NextFrame{};
  }
  // Cleared only when the glow is spent, so that the next blow starts a new loop.
  hasGlow = false;
}

void HealthControllerPlayer::Describe(TypeBuilder<HealthControllerPlayer>& t) {
  t.Field("maxHealth", &HealthControllerPlayer::maxHealth)
      .State("healthAmount", &HealthControllerPlayer::healthAmount)
      .State("isDead", &HealthControllerPlayer::isDead)
      .Field("healthLine", &HealthControllerPlayer::healthLine)
      .Field("healthCanvas", &HealthControllerPlayer::healthCanvas)
      .Field("ragdollManager", &HealthControllerPlayer::ragdollManager)
      .Field("fullHealthColor", &HealthControllerPlayer::fullHealthColor)
      .Field("midHealthColor", &HealthControllerPlayer::midHealthColor)
      .Field("lowHealthColor", &HealthControllerPlayer::lowHealthColor)
      .Field("zeroHealthColor", &HealthControllerPlayer::zeroHealthColor)
      .State("glowAmount", &HealthControllerPlayer::glowAmount)
      .Field("reduceGlowSpeed", &HealthControllerPlayer::reduceGlowSpeed)
      .Field("glowImage", &HealthControllerPlayer::glowImage)
      .State("hasGlow", &HealthControllerPlayer::hasGlow)
      .State("lastBlowFrom", &HealthControllerPlayer::lastBlowFrom)
      .State("blowsTaken", &HealthControllerPlayer::blowsTaken);
  t.Op("DebugDamage", &HealthControllerPlayer::DebugDamage);
  t.State("gameManager", &HealthControllerPlayer::gameManager);
  t.State("glowDelta", &HealthControllerPlayer::glowDelta);
  t.State("glowTime", &HealthControllerPlayer::glowTime);
}

}  // namespace tl
