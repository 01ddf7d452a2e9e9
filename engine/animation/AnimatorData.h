// What an Animator is authored with: its parameters, and its states, each chosen by one parameter
// and moving child transforms with simple procedural clips (swings and kicks).
#pragma once
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace tl {

template <class T> class TypeBuilder;

// A named switch the game sets. A trigger stays set until a state consumes it (or it is reset).
struct AnimatorParameter {
  std::string name;
  bool trigger = false;
  bool value = false;  // a bool's value before the game first sets it
  static void Describe(TypeBuilder<AnimatorParameter>& t);
};

// A to-and-fro rotation of one child: a leg, an arm, a rotor blade.
//   angle(t) = degrees * sin(360 * frequency * t + phase), about `axis` in the child's rest frame.
// Frequency 0 with phase 90 holds a fixed pose (a slumped body, a raised arm).
struct BoneSwing {
  std::string bone;  // child path below the animator's object, "" for the object itself
  Vec3 axis{1, 0, 0};
  float degrees = 20.f;
  float frequency = 1.f;  // cycles per second
  float phase = 0.f;      // degrees
  static void Describe(TypeBuilder<BoneSwing>& t);
};

// A one-shot shove of one child away from its rest pose and back: a gun's recoil, a flinch.
// It snaps out over the first tenth of `duration` and eases home over the rest.
struct BoneKick {
  std::string bone;
  Vec3 offset{0, 0, 0};   // local position at the peak, added to the rest position
  Vec3 degrees{0, 0, 0};  // Euler rotation at the peak, on top of the rest rotation
  float duration = 0.3f;
  static void Describe(TypeBuilder<BoneKick>& t);
};

// A state is chosen by one parameter: a bool state while that bool equals `value`, a trigger state
// (a one-shot) when that trigger fires. A state with no parameter is the fallback.
struct AnimatorState {
  std::string name;
  std::string parameter;
  bool value = true;
  float duration = 0.f;  // a one-shot's length; 0: its longest kick
  std::vector<BoneSwing> swings;
  std::vector<BoneKick> kicks;
  static void Describe(TypeBuilder<AnimatorState>& t);
};

}  // namespace tl
