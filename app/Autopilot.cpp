#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/io/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/PlayerSettings.h"
#include "engine/ui/Button.h"
#include "scripts/AntitankController.h"
#include "scripts/GameManager.h"
#include "scripts/forces/ArmouredCarController.h"
#include "scripts/forces/HelicopterControllerEnemy.h"
#include "scripts/HealthControllerEnemy.h"
#include "scripts/HealthControllerPlayer.h"
#include "scripts/TankController.h"

namespace tl {

namespace {

// What blocks a shell or the hull: the ground, walls, props and plain scenery.
constexpr LayerMask kSolid{(1u << 0) | (1u << 10) | (1u << 11) | (1u << 18)};
constexpr LayerMask kSolidOrEnemy{kSolid.value | (1u << 9)};

// The signed angle in degrees from a to b about the up axis, positive to the right.
float YawBetween(Vec3 a, Vec3 b) {
  float ya = std::atan2(a.x, a.z), yb = std::atan2(b.x, b.z);
  return math::DeltaAngle(glm::degrees(ya), glm::degrees(yb));
}
float Elevation(Vec3 v) { return glm::degrees(std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z))); }

}  // namespace

void Autopilot::Tap(Input& input, Key key) {
  if (key == SDLK_UNKNOWN) return;  // the player has left that control without a key
  input.KeyDown(key);
  held_ = key;
}

void Autopilot::Release(Input& input) {
  if (held_) input.KeyUp(held_);
  held_ = 0;
  input.ControllerAxis(kController, SDL_CONTROLLER_AXIS_LEFTX, 0.f);
  input.ControllerAxis(kController, SDL_CONTROLLER_AXIS_LEFTY, 0.f);
}

void Autopilot::Stick(Input& input, Vec2 v, const Preferences* prefs, bool gunner) {
  // The player's dead zone, sensitivity and inverted axis are undone, so that the tank gets
  // the deflection asked for: a player would have learnt their own set-up too.
  float dz = input.stickDeadZone(), sens = prefs ? prefs->stickSensitivity : 1.f;
  if (prefs && (gunner ? prefs->invertGunner : prefs->invertDriving)) v.y = -v.y;
  auto raw = [&](float e) {
    if (std::fabs(e) < 1e-4f) return 0.f;
    float live = std::min(1.f, std::fabs(e) / sens);
    return std::copysign(std::min(1.f, dz + live * (1.f - dz) + 1e-4f), e);
  };
  input.ControllerAxis(kController, SDL_CONTROLLER_AXIS_LEFTX, raw(v.x));
  input.ControllerAxis(kController, SDL_CONTROLLER_AXIS_LEFTY, -raw(v.y));  // sticks report y down
}

SceneObject* Autopilot::NearestEnemy(Scene& scene, const Vec3& from) {
  enemies_.clear();  // the search appends
  scene.FindAllWithTag("Enemy", enemies_);
  SceneObject* best = nullptr;
  float bestDistance = 1e9f;
  for (SceneObject* e : enemies_) {
    // A killed enemy is untagged at once; the flag is a second look for parts that keep a tag.
    auto* health = e->GetComponent<HealthControllerEnemy>();
    if (health && health->isDead) continue;
    if (e == ignored_.Get() && now_ < ignoredUntil_) continue;
    float d = glm::length(e->transform().position() - from);
    // Cars and anti-tank guns hit far harder than a rifle: they count as nearer than they are.
    if (e->GetComponent<ArmouredCarController>() || e->GetComponent<AntitankController>()) d *= kHeavyWeight;
    // The one being fought keeps its place unless another is clearly nearer: swapping loses aim.
    if (e == engaged_.Get()) d *= kStickiness;
    if (d < bestDistance) {
      bestDistance = d;
      best = e;
    }
  }
  return best;
}

bool Autopilot::ClearShot(Scene& scene, TankController& tank, SceneObject& target) const {
  auto* physics = scene.Get<PhysicsWorld>();
  if (!physics || !tank.output) return true;
  Vec3 from = tank.output->position();
  Vec3 to = AimPoint(target);
  Vec3 d = to - from;
  float len = glm::length(d);
  if (len < 1e-3f) return true;
  RaycastHit hit;
  if (!physics->Raycast(from, d / len, len, kSolidOrEnemy, hit)) return true;
  // Struck the target itself (or a part of it) or something just before it.
  for (Transform* t = hit.object ? &hit.object->transform() : nullptr; t; t = t->parent())
    if (&t->object() == &target) return true;
  return hit.distance > len - 2.f;
}

void Autopilot::Drive(Input& input, Scene& scene, TankController& tank, const Vec3& goal) {
  const Preferences* prefs = scene.engine().preferences;
  Transform& t = tank.transform();
  Vec3 to = goal - t.position();
  to.y = 0;
  float distance = glm::length(to);
  float heading = YawBetween(t.forward(), to);
  // The hull turns at about 50 degrees a second: far off course it turns almost on the
  // spot, near it it drives on and steers. Moving keeps the enemies' aim off.
  float forward = std::fabs(heading) < 25.f ? 1.f : 0.15f;
  float turn = std::clamp(heading / 10.f, -1.f, 1.f);

  // Something solid straight ahead: turn away from it for a moment.
  if (auto* physics = scene.Get<PhysicsWorld>()) {
    RaycastHit hit;
    Vec3 eye = t.position() + Vec3(0, 1.2f, 0);
    if (physics->Raycast(eye, t.forward(), 9.f, LayerMask{kSolid.value & ~(1u << 11)}, hit) && hit.distance < distance) {
      if (now_ >= blockedUntil_) avoidTurn_ = heading >= 0 ? 1.f : -1.f;
      blockedUntil_ = now_ + 0.7;
    }
  }
  if (now_ < blockedUntil_) {
    turn = avoidTurn_;
    forward = 0.45f;
  }
  // Hardly moved for a second while trying to: back off, turning.
  float moved = glm::length(t.position() - lastPosition_);
  lastPosition_ = t.position();
  if (moved < 0.01f && forward > 0) {
    if (stuckSince_ < 0) stuckSince_ = now_;
    if (now_ - stuckSince_ > 1.0) {
      reverseUntil_ = now_ + 1.2;
      stuckSince_ = -1;
      avoidTurn_ = -avoidTurn_;
    }
  } else {
    stuckSince_ = -1;
  }
  if (now_ < reverseUntil_) {
    forward = -1.f;
    turn = avoidTurn_;
  }
  Stick(input, {turn, forward}, prefs, false);
}

void Autopilot::Aim(Input& input, Scene& scene, TankController& tank, SceneObject& target, bool fireAsItIs) {
  const Preferences* prefs = scene.engine().preferences;
  Transform& muzzle = tank.output ? *tank.output : tank.transform();
  Vec3 to = AimPoint(target) - muzzle.position();
  // Shells fly straight at a fixed speed: a moving target is met where it will be.
  to += targetVelocity_ * (glm::length(to) / kShellSpeed);
  float yaw = YawBetween(muzzle.forward(), to);
  float pitch = Elevation(to) - Elevation(muzzle.forward());
  // A car circling the tank sweeps the bearing fast: the stick leads by the bearing's own rate
  // (a full stick turns the turret kTurretRate degrees a second) and corrects what is left.
  Vec3 flat(to.x, 0, to.z);
  float flat2 = std::max(1.f, glm::dot(flat, flat));
  float bearingRate = glm::degrees((to.z * targetVelocity_.x - to.x * targetVelocity_.z) / flat2);
  float stickX = bearingRate / kTurretRate + yaw / 3.f;
  Stick(input, {std::clamp(stickX, -1.f, 1.f), std::clamp(pitch / 3.f, -1.f, 1.f)}, prefs, true);
  // Anything within about a metre of the aim point is a hit: the tolerance widens up close.
  float tolerance = std::max(kAimTolerance, glm::degrees(std::atan2(1.f, glm::length(to))));
  // Fires once the gun is loaded (its button usable again), as a player watching it would.
  bool loaded = !tank.shootButton || (tank.shootButton->isActiveAndEnabled() && tank.shootButton->interactable);
  bool onTarget = fireAsItIs || (std::fabs(yaw) < tolerance && std::fabs(pitch) < tolerance);
  if (loaded && onTarget && now_ - lastShot_ > 0.3 && !held_) {
    Tap(input, input.BoundKey(Action::Fire));  // whatever key the player has bound
    lastShot_ = now_;
  }
}

Vec3 Autopilot::AimPoint(SceneObject& target) const {
  // The shell passes through a car's body (a trigger) and only its blast, five metres round
  // where it strikes, does harm: aimed at the ground it stands on the blast takes it in.
  // Soldiers, guns and helicopters are solid: struck directly.
  Vec3 base = target.transform().position();
  if (target.GetComponent<HelicopterControllerEnemy>()) return base;
  if (target.GetComponent<ArmouredCarController>()) return base + Vec3(0, 0.2f, 0);
  // The gun's shield and carriage are solid and low; a soldier (2.8 m tall) in the chest.
  if (target.GetComponent<AntitankController>()) return base + Vec3(0, 0.7f, 0);
  return base + Vec3(0, 1.3f, 0);
}

void Autopilot::TrackTarget(SceneObject& target) {
  Vec3 p = target.transform().position();
  if (&target != tracked_.Get()) {
    tracked_ = Ref<SceneObject>(&target);
    targetVelocity_ = Vec3(0.f);
  } else if (now_ > trackedAt_) {
    Vec3 v = (p - trackedPosition_) / float(now_ - trackedAt_);
    targetVelocity_ = glm::mix(targetVelocity_, v, 0.2f);  // smoothed: one frame's step is noisy
  }
  trackedPosition_ = p;
  trackedAt_ = now_;
}

bool Autopilot::InGunReach(TankController& tank, SceneObject& target) const {
  Transform& muzzle = tank.output ? *tank.output : tank.transform();
  Vec3 to = AimPoint(target) - muzzle.position();
  // The gun lifts 20 degrees above the hull and dips 10 below it; keep a margin on each.
  float e = Elevation(to) - Elevation(tank.transform().forward());
  return e < kMaxElevation && e > kMinElevation;
}

void Autopilot::NoteOutcome(GameManager& gm) {
  if (gm.mainGameIsRunning && !wasRunning_) runningLevel_ = gm.currentLevel;
  if (!gm.mainGameIsRunning && wasRunning_) {
    // Win raises the level at once; a loss leaves it.
    bool won = gm.currentLevel > runningLevel_;
    (won ? won_ : lost_).push_back(runningLevel_);
    std::fprintf(stderr, "treadline: the autopilot %s level %d after %.0f s of play\n", won ? "won" : "lost", runningLevel_, now_);
  }
  wasRunning_ = gm.mainGameIsRunning;
}

void Autopilot::Feed(double time, Input& input) {
  now_ = time;
  if (held_) {
    input.KeyUp(held_);
    held_ = 0;
  }
  Scene* scene = scenes_.Current();
  if (!scene || scene->paused) return;
  GameManager* gm = scene->FindFirst<GameManager>(true);
  TankController* tank = scene->FindFirst<TankController>(true);
  if (!gm || !tank) {
    // The loading scene, or a scene of no game: nothing to play yet.
    Stick(input, {0, 0}, nullptr, false);
    return;
  }
  NoteOutcome(*gm);
  if (!gm->mainGameIsRunning) {
    // The menu, or a win or loss panel: confirm (play, continue) now and then.
    Stick(input, {0, 0}, nullptr, false);
    if (now_ - lastTap_ > 0.5) {
      Tap(input, input.BoundKey(Action::Confirm));
      lastTap_ = now_;
    }
    return;
  }
  auto* health = tank->GetComponent<HealthControllerPlayer>();
  if (health && health->isDead) return;

  Vec3 at = tank->transform().position();
  // The first-run tutorial's marked zone comes first: until the tank is in it there is no view
  // button to press.
  SceneObject* zone = scene->Find("TutorialStuff/TutZone");
  if (gm->tutorial && zone && zone->activeInHierarchy()) {
    Drive(input, *scene, *tank, zone->transform().position());
    return;
  }
  SceneObject* target = NearestEnemy(*scene, at);
  bool gunner = gm->fpsView;
  auto switchView = [&] {
    if (now_ - lastTap_ < 0.4) return;
    Tap(input, input.BoundKey(Action::SwitchView));
    lastTap_ = now_;
    lastClearShot_ = now_;
    Stick(input, {0, 0}, scene->engine().preferences, gunner);
  };
  if (!target) {
    if (gunner) {
      switchView();  // also what ends the first-run tutorial, once its target is down
      return;
    }
    // Keep rolling about while the next one comes.
    Drive(input, *scene, *tank, at + tank->transform().right() * 6.f + tank->transform().forward() * 10.f);
    return;
  }
  if (engaged_.Get() != target) {
    engaged_ = Ref<SceneObject>(target);
    engagedSince_ = now_;
  } else if (now_ - engagedSince_ > kGiveUpAfter && enemies_.size() > 1) {
    ignored_ = engaged_;
    ignoredUntil_ = now_ + kIgnoreFor;
    engaged_ = Ref<SceneObject>();
  }
  float distance = glm::length(target->transform().position() - at);
  bool clear = ClearShot(*scene, *tank, *target);
  bool reach = InGunReach(*tank, *target);
  TrackTarget(*target);
  if (gunner) {
    // The first-run tutorial's last step stops the stick and points at the view button: follow it.
    bool tutorialSaysSwitch = gm->tutorial && gm->handTuts.size() > 4 && gm->handTuts[4] && gm->handTuts[4]->activeInHierarchy();
    if (tutorialSaysSwitch) {
      switchView();
      return;
    }
    // Out of reach or hidden for long: back to driving.
    if (distance > kGunRange * 1.2f || (!clear && now_ - lastClearShot_ > 1.5) || (!reach && !gm->tutorial)) {
      switchView();
      return;
    }
    if (clear) lastClearShot_ = now_;
    // The tutorial holds the stick still once the gun is on its target: fire as it is.
    bool stickLive = !gm->joystickPanel || gm->joystickPanel->activeInHierarchy();
    Aim(input, *scene, *tank, *target, !stickLive);
    return;
  }
  // The turret turns on its own, faster than the hull: any heading will do.
  bool viewButton = !gm->bottomPanel || gm->bottomPanel->activeInHierarchy();
  if (distance < kGunRange && clear && viewButton && reach) {
    switchView();
    return;
  }
  if (distance < kGunRange && !reach) {
    // Too close for the gun to lift or dip that far (a tower, a helicopter): back off first.
    Vec3 away = at - target->transform().position();
    away.y = 0;
    float len = glm::length(away);
    Drive(input, *scene, *tank, at + (len > 1e-3f ? away / len : tank->transform().forward()) * 20.f);
    return;
  }
  Drive(input, *scene, *tank, target->transform().position());
}

}  // namespace tl
