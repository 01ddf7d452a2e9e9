/*
 * Lists the authored fields of the animator's data structs for the TypeBuilder, pairing each name
 * with a member pointer.
 */
#include "engine/animation/AnimatorData.h"

#include "engine/core/TypeBuilder.h"

namespace tl {

// A field added to the struct needs its own line here, or the builder is not told of it.
void AnimatorParameter::Describe(TypeBuilder<AnimatorParameter>& t) {
  t.Field("name", &AnimatorParameter::name);
  t.Field("trigger", &AnimatorParameter::trigger);
  t.Field("value", &AnimatorParameter::value);
}

void BoneSwing::Describe(TypeBuilder<BoneSwing>& t) {
  t.Field("bone", &BoneSwing::bone);
  t.Field("axis", &BoneSwing::axis);
  t.Field("degrees", &BoneSwing::degrees);
  t.Field("frequency", &BoneSwing::frequency);
  t.Field("phase", &BoneSwing::phase);
}

void BoneKick::Describe(TypeBuilder<BoneKick>& t) {
  t.Field("bone", &BoneKick::bone);
  t.Field("offset", &BoneKick::offset);
  t.Field("degrees", &BoneKick::degrees);
  t.Field("duration", &BoneKick::duration);
}

// swings and kicks hold structs with a Describe of their own, so an entry's fields are named
// there.
void AnimatorState::Describe(TypeBuilder<AnimatorState>& t) {
  t.Field("name", &AnimatorState::name);
  t.Field("parameter", &AnimatorState::parameter);
  t.Field("value", &AnimatorState::value);
  t.Field("duration", &AnimatorState::duration);
  t.Field("swings", &AnimatorState::swings);
  t.Field("kicks", &AnimatorState::kicks);
}

}  // namespace tl
