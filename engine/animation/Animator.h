// Drives a character's or a machine's child transforms from named bool and trigger parameters that
// game code sets ("isRunning", "recoil"). The authored states each pick a procedural clip; every
// LateUpdate the animator chooses the state, blends into it over transitionTime and poses the bones.
//
// Choosing, each frame: a set trigger that a state listens to fires that one-shot state (the first
// such state in the list; the trigger is consumed, others wait for the next frame). A one-shot plays
// for its length, then the first bool state whose parameter has its value takes over, or else the
// first state without a parameter. Every bone a state names is held by the animator from then on,
// at its rest pose wherever the current state does not move it.
//
// The animator builds itself from its fields on first use: its Start, or a parameter set or read
// before that. A bone's rest pose is its local pose at that moment.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorData.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace tl {

class Animator : public Component {
 public:
  Animator() = default;
  Animator(const Animator& o);  // copies what is authored; a copy wakes with its own bones and values
  // As the copy constructor, into a prepared copy that never woke (the scene's SpawnPool): the
  // authored part is written, the rest is left as it is.
  Animator& operator=(const Animator& o);

  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  float transitionTime = 0.1f;  // seconds to blend from one state's pose into the next
  float speed = 1.f;            // playback rate of every clip

  // Unknown names, or a bool used as a trigger and the other way round, are logged (once per animator).
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool ConsumeTrigger(std::string_view name);  // true, and cleared, if it was set
  bool IsTriggerSet(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  const std::string& CurrentState() const;  // empty when no state applies
  float stateTime() const { return stateTime_; }  // seconds since the current state was entered

  // The room its first use fills (its parameters, bones and states' bone lists), made ahead so that
  // the frame it wakes in allocates nothing. Nothing it does shows: the first use fills it as it would.
  void ReserveForWake() override { MakeRoomToBuild(); }
  void PlanAhead() override { MakeRoomToBuild(); }
  void Start() override;
  void LateUpdate() override;

  static void Describe(TypeBuilder<Animator>& t);

 private:
  struct Param {
    std::string name;
    bool trigger = false;
    bool value = false;
  };
  struct Bone {
    Ref<Transform> transform;
    Vec3 restPosition{0.f}, fromPosition{0.f}, position{0.f};
    Quat restRotation{1, 0, 0, 0}, fromRotation{1, 0, 0, 0}, rotation{1, 0, 0, 0};
    // What the animator last wrote: a bone found elsewhere since was moved by the game (a gun
    // pitched by its controller), and that becomes its rest pose for the motion on top.
    Vec3 writtenPosition{0.f};
    Quat writtenRotation{1, 0, 0, 0};
    bool written = false;
  };
  enum class Kind { Fallback, Bool, Trigger, Broken };
  // A swing's axis as a unit vector, worked out when first used and again only when the authored
  // axis changes, instead of twice every frame.
  struct SwingAxis {
    Vec3 authored{0.f};
    Vec3 unit{0.f};
    bool usable = false;  // long enough to turn about
  };
  struct Rig {
    Kind kind = Kind::Fallback;
    int param = -1;
    float length = 0.f;
    std::vector<int> swingBones, kickBones;  // bone index per swing and kick, -1 when missing
    std::vector<SwingAxis> swingAxes;        // one per swing
  };
  static SwingAxis AxisOf(const Vec3& authored);

  void MakeRoomToBuild();
  void Build();
  void Built() const { if (!built_) const_cast<Animator*>(this)->Build(); }
  int FindParam(std::string_view name) const;
  int Lookup(std::string_view name, bool trigger, const char* use);
  int BoneFor(const std::string& path, const std::string& state);
  int ChosenState() const;
  void Enter(int state);
  void Pose();
  void Report(const std::string& message);

  std::vector<Param> params_;
  std::vector<Bone> bones_;
  std::vector<Rig> rigs_;
  int current_ = -1;
  float stateTime_ = 0.f;
  float blendTime_ = 0.f;
  bool built_ = false;
  bool reported_ = false;
};

}  // namespace tl
