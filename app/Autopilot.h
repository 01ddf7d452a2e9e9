// Plays the game by itself through the player's own controls: a controller's stick (drive, or
// aim in the gunner's view), the fire key, the view key and the confirm key (play, continue).
// It looks at the scene to decide (where the enemies, the tank and its gun are, which panel is
// up) but changes nothing in it except through the input, exactly as a player at the keyboard
// and pad would. It picks the nearest enemy, drives towards it round what stands in the way,
// switches to the gunner's view in range, aims and fires, switches back when the target is gone
// or out of sight, and presses continue after a win or a loss. Cars and anti-tank guns are
// taken on before soldiers; a moving target is led; a target too high for the gun (a tower
// close by) is first backed away from.
#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/math/Math.h"

namespace tl {

class SceneManager;
class Scene;
class SceneObject;
class GameManager;
class TankController;
struct Preferences;

class Autopilot : public InputSource {
 public:
  // The one controller the autopilot plays with, an id no real controller gets.
  static constexpr int kController = (1 << 30) + 1;
  static constexpr float kGunRange = 70.f;    // switches to the gunner's view within this distance
  static constexpr float kAimTolerance = 0.6f;  // degrees off the target at which it fires
  static constexpr float kTurretRate = 40.f;   // degrees a second at a full stick
  static constexpr float kShellSpeed = 140.f;   // the main gun's shells, metres a second
  static constexpr float kHeavyWeight = 0.5f;   // cars and anti-tank guns are taken on first
  static constexpr float kStickiness = 0.6f;    // the engaged enemy counts as this much nearer
  static constexpr float kMaxElevation = 17.f, kMinElevation = -8.f;  // the gun's reach, with a margin

  explicit Autopilot(SceneManager& scenes) : scenes_(scenes) { enemies_.reserve(64); }

  void Feed(double time, Input& input) override;
  // Lets go of everything it holds (when a player takes over).
  void Release(Input& input);

  const std::vector<int>& levelsWon() const { return won_; }
  const std::vector<int>& levelsLost() const { return lost_; }

 private:
  void Tap(Input& input, Key key);  // pressed now, released next frame
  void Stick(Input& input, Vec2 v, const Preferences* prefs, bool gunner);
  void Drive(Input& input, Scene& scene, TankController& tank, const Vec3& goal);
  void Aim(Input& input, Scene& scene, TankController& tank, SceneObject& target, bool fireAsItIs);
  SceneObject* NearestEnemy(Scene& scene, const Vec3& from);
  Vec3 AimPoint(SceneObject& target) const;
  void TrackTarget(SceneObject& target);  // estimates the target's velocity for the lead
  bool InGunReach(TankController& tank, SceneObject& target) const;
  bool ClearShot(Scene& scene, TankController& tank, SceneObject& target) const;
  void NoteOutcome(GameManager& gm);

  SceneManager& scenes_;
  std::vector<SceneObject*> enemies_;
  Key held_ = 0;           // a key tapped last frame, released this frame
  double now_ = 0;
  double lastTap_ = -10;   // of the view or confirm key: one switch at a time
  double lastShot_ = -10;
  double lastClearShot_ = 0;  // in the gunner's view: when the target was last in plain sight
  double blockedUntil_ = 0;  // turning away from an obstacle until then
  double reverseUntil_ = 0;  // backing off when stuck until then
  double stuckSince_ = -1;
  float avoidTurn_ = 1.f;
  Vec3 lastPosition_{0.f};
  bool wasRunning_ = false;
  int runningLevel_ = 0;
  std::vector<int> won_, lost_;
  Ref<SceneObject> tracked_;
  Vec3 trackedPosition_{0.f}, targetVelocity_{0.f};
  double trackedAt_ = 0;
  // One enemy fought for too long without result (out of reach behind something) is left alone
  // for a while so that the others do not get a free hand.
  Ref<SceneObject> engaged_, ignored_;
  double engagedSince_ = 0, ignoredUntil_ = 0;
  static constexpr double kGiveUpAfter = 25, kIgnoreFor = 30;
};

}  // namespace tl
