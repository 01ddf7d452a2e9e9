/*
 * Resolves the authored fields into index tables once, then chooses a state and poses its bones
 * every LateUpdate. Build turns parameter names and bone paths into indices into params_ and
 * bones_, held per state in rigs_. LateUpdate consumes a trigger or asks ChosenState, Enter
 * records where the blend starts, and Pose writes the transforms. rigs_ runs parallel to states,
 * and each rig's lists to that state's swings and kicks, so entries must not be added, removed or
 * reordered once built.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"

namespace tl {
namespace {

// Out fast over the first tenth, home gently over the rest: how a gun's breech recoils and returns.
float KickEnvelope(float u) {
  if (u <= 0.f || u >= 1.f) return 0.f;
  // A quarter sine up, half a cosine down. u = 0.05 gives sin(45 degrees), about 0.71; both curves
  // give 1 at u = 0.1, so they join without a jump; u = 0.55 gives 0.5.
  if (u < 0.1f) return std::sin(u / 0.1f * math::Pi * 0.5f);
  return 0.5f * (1.f + std::cos(math::Pi * (u - 0.1f) / 0.9f));
}

}  // namespace

void Animator::Describe(TypeBuilder<Animator>& t) {
  t.Field("parameters", &Animator::parameters);
  t.Field("states", &Animator::states);
  t.Field("transitionTime", &Animator::transitionTime);
  t.Field("speed", &Animator::speed);
}

Animator::Animator(const Animator& o)
    : Component(o), parameters(o.parameters), states(o.states), transitionTime(o.transitionTime), speed(o.speed) {}

// The target must not have built yet: built_ stays as it is, so a built one would keep tables made
// from its former states.
Animator& Animator::operator=(const Animator& o) {
  Component::operator=(o);
  parameters = o.parameters;
  states = o.states;
  transitionTime = o.transitionTime;
  speed = o.speed;
  return *this;
}

void Animator::Report(const std::string& message) {
  if (reported_) return;
  reported_ = true;
  scene().log().Error("Animator on " + object().Path() + ": " + message);
}

// Swings and kicks that name the same transform share one entry, so their motions combine on one
// rest pose. A missing child yields -1, which Pose skips.
int Animator::BoneFor(const std::string& path, const std::string& state) {
  Transform* t = path.empty() ? &transform() : transform().Find(path);
  if (!t) {
    scene().log().Error("Animator on " + object().Path() + ": state \"" + state + "\" moves \"" + path +
                        "\", which is not a child");
    return -1;
  }
  for (size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].transform.Get() == t) return int(i);
  Bone& b = bones_.emplace_back();
  b.transform = t;
  b.restPosition = b.fromPosition = b.position = t->localPosition();
  b.restRotation = b.fromRotation = b.rotation = t->localRotation();
  return int(bones_.size() - 1);
}

// Sized to what the authored fields will build: a prepared copy is brought up to date from its
// template by assignment, which keeps these capacities, and Build then fills them in place.
void Animator::MakeRoomToBuild() {
  if (built_) return;
  params_.resize(parameters.size());
  for (size_t i = 0; i < parameters.size(); ++i) params_[i].name.reserve(parameters[i].name.size());
  rigs_.resize(states.size());
  size_t boneSlots = 0;
  for (size_t s = 0; s < states.size(); ++s) {
    rigs_[s].swingBones.reserve(states[s].swings.size());
    rigs_[s].swingAxes.reserve(states[s].swings.size());
    rigs_[s].kickBones.reserve(states[s].kicks.size());
    boneSlots += states[s].swings.size() + states[s].kicks.size();
  }
  bones_.reserve(boneSlots);  // at most one bone per swing and kick
}

// Made on first use, after the fields are in place, so that every later frame only reads. What
// MakeRoomToBuild sized ahead is overwritten here, element by element, keeping its room.
void Animator::Build() {
  if (built_) return;
  built_ = true;
  params_.resize(parameters.size());
  for (size_t i = 0; i < parameters.size(); ++i) {
    const AnimatorParameter& p = parameters[i];
    Param& param = params_[i];
    param.name = p.name;
    param.trigger = p.trigger;
    // A trigger starts unset whatever its authored value.
    param.value = p.trigger ? false : p.value;
  }
  rigs_.resize(states.size());
  for (size_t s = 0; s < states.size(); ++s) {
    const AnimatorState& st = states[s];
    Rig& rig = rigs_[s];
    rig.kind = Kind::Fallback;
    rig.param = -1;
    rig.length = 0.f;
    rig.swingBones.clear();
    rig.kickBones.clear();
    rig.swingAxes.clear();
    if (!st.parameter.empty()) {
      rig.param = FindParam(st.parameter);
      if (rig.param < 0) {
        // Neither ChosenState nor the trigger loop picks a Broken state, so it is never entered,
        // yet its bones are still claimed below.
        rig.kind = Kind::Broken;
        scene().log().Error("Animator on " + object().Path() + ": state \"" + st.name + "\" listens to \"" +
                            st.parameter + "\", which is not a parameter");
      } else {
        rig.kind = params_[size_t(rig.param)].trigger ? Kind::Trigger : Kind::Bool;
      }
    }
    for (auto& sw : st.swings) {
      rig.swingBones.push_back(BoneFor(sw.bone, st.name));
      rig.swingAxes.push_back(AxisOf(sw.axis));
    }
    for (auto& k : st.kicks) {
      rig.kickBones.push_back(BoneFor(k.bone, st.name));
      rig.length = std::max(rig.length, k.duration);
    }
    // Kicks of 0.3 and 0.5 s give a length of 0.5; an authored duration of 0.2 replaces that and
    // ends the one-shot sooner. With neither, length stays 0 and the next LateUpdate may already
    // leave the state.
    if (st.duration > 0.f) rig.length = st.duration;
  }
  // The first state is taken as it is: nothing to blend from yet.
  current_ = ChosenState();
  stateTime_ = 0.f;
  // Counts the blend as finished, so Pose uses full weight.
  blendTime_ = transitionTime;
}

void Animator::Start() { Build(); }

// The axis a swing turns about, as the angle-axis rotation has always received it: normalised,
// then normalised again on its way in.
Animator::SwingAxis Animator::AxisOf(const Vec3& authored) {
  SwingAxis a;
  a.authored = authored;
  a.usable = !(glm::length(authored) < 1e-6f);
  if (a.usable) a.unit = math::Normalized(glm::normalize(authored));
  return a;
}

int Animator::FindParam(std::string_view name) const {
  for (size_t i = 0; i < params_.size(); ++i)
    if (params_[i].name == name) return int(i);
  return -1;
}

// Returns -1 for a name that is unknown or of the other kind, and the setters then do nothing.
// `trigger` is the kind the caller needs, so on a mismatch the message names the opposite.
int Animator::Lookup(std::string_view name, bool trigger, const char* use) {
  Build();
  int i = FindParam(name);
  if (i < 0) {
    Report(std::string(use) + ": no parameter \"" + std::string(name) + "\"");
  } else if (params_[size_t(i)].trigger != trigger) {
    Report(std::string(use) + ": \"" + std::string(name) + "\" is a " + (trigger ? "bool" : "trigger"));
    i = -1;
  }
  return i;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int i = Lookup(name, false, "SetBool"); i >= 0) params_[size_t(i)].value = value;
}

bool Animator::GetBool(std::string_view name) const {
  Built();
  int i = FindParam(name);
  return i >= 0 && !params_[size_t(i)].trigger && params_[size_t(i)].value;
}

void Animator::SetTrigger(std::string_view name) {
  if (int i = Lookup(name, true, "SetTrigger"); i >= 0) params_[size_t(i)].value = true;
}

void Animator::ResetTrigger(std::string_view name) {
  if (int i = Lookup(name, true, "ResetTrigger"); i >= 0) params_[size_t(i)].value = false;
}

// Shares the flag with LateUpdate: a trigger taken here first no longer fires its state.
bool Animator::ConsumeTrigger(std::string_view name) {
  int i = Lookup(name, true, "ConsumeTrigger");
  if (i < 0 || !params_[size_t(i)].value) return false;
  params_[size_t(i)].value = false;
  return true;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  Built();
  int i = FindParam(name);
  return i >= 0 && params_[size_t(i)].trigger && params_[size_t(i)].value;
}

bool Animator::HasParameter(std::string_view name) const {
  Built();
  return FindParam(name) >= 0;
}

const std::string& Animator::CurrentState() const {
  static const std::string kNone;
  Built();
  return current_ >= 0 ? states[size_t(current_)].name : kNone;
}

// A matching bool state wins over a fallback even when the fallback is listed earlier. A result of
// -1 means no state applies, and the bones then go to their rest pose.
int Animator::ChosenState() const {
  int fallback = -1;
  for (size_t s = 0; s < rigs_.size(); ++s) {
    const Rig& r = rigs_[s];
    if (r.kind == Kind::Bool && params_[size_t(r.param)].value == states[s].value) return int(s);
    if (r.kind == Kind::Fallback && fallback < 0) fallback = int(s);
  }
  return fallback;
}

// The blend starts from the live transforms, not from the old state's clip, so a change in the
// middle of a blend goes on from the visible pose. Entering the current state again restarts its
// clock.
void Animator::Enter(int state) {
  for (Bone& b : bones_)
    if (Transform* t = b.transform.Get()) {
      b.fromPosition = t->localPosition();
      b.fromRotation = t->localRotation();
    }
  current_ = state;
  stateTime_ = 0.f;
  blendTime_ = 0.f;
}

void Animator::LateUpdate() {
  Build();
  bool fired = false;
  // Runs before the one-shot check, so a new trigger interrupts a one-shot still playing.
  for (size_t s = 0; s < rigs_.size() && !fired; ++s) {
    const Rig& r = rigs_[s];
    if (r.kind != Kind::Trigger || !params_[size_t(r.param)].value) continue;
    params_[size_t(r.param)].value = false;
    Enter(int(s));
    fired = true;
  }
  if (!fired) {
    bool inOneShot = current_ >= 0 && rigs_[size_t(current_)].kind == Kind::Trigger &&
                     stateTime_ < rigs_[size_t(current_)].length;
    if (!inOneShot) {
      int next = ChosenState();
      // ChosenState never returns a trigger state, so a finished one-shot is left here, for -1 if
      // nothing else applies. An unchanged choice is not entered again, which keeps its swings
      // running on.
      if (next != current_) Enter(next);
    }
  }
  // Speed scales the blend as well as the clip: at speed 2, a transitionTime of 0.1 passes in 0.05
  // s of scene time.
  float dt = scene().time.deltaTime() * speed;
  stateTime_ += dt;
  blendTime_ += dt;
  Pose();
}

void Animator::Pose() {
  for (Bone& b : bones_) {
    if (Transform* t = b.transform.Get(); t && b.written) {
      // Set by the game since the last pose: that is where the bone now rests.
      if (t->localPosition() != b.writtenPosition) b.restPosition = t->localPosition();
      if (t->localRotation() != b.writtenRotation) b.restRotation = t->localRotation();
    }
    b.position = b.restPosition;
    b.rotation = b.restRotation;
  }
  if (current_ >= 0) {
    const AnimatorState& st = states[size_t(current_)];
    Rig& rig = rigs_[size_t(current_)];
    const float t = stateTime_;
    for (size_t j = 0; j < st.swings.size(); ++j) {
      const BoneSwing& sw = st.swings[j];
      if (rig.swingBones[j] < 0) continue;
      SwingAxis& axis = rig.swingAxes[j];
      if (sw.axis != axis.authored) axis = AxisOf(sw.axis);  // the game changed the clip
      if (!axis.usable) continue;
      float angle = sw.degrees * std::sin(2.f * math::Pi * sw.frequency * t + sw.phase * math::Deg2Rad);
      Bone& b = bones_[size_t(rig.swingBones[j])];
      // Multiplied on the right, the turn is about the bone's own axes as left by its rest pose
      // and earlier swings, so the order of swings on one bone matters.
      b.rotation = b.rotation * glm::angleAxis(angle * math::Deg2Rad, axis.unit);  // math::AngleAxis, axis ready
    }
    for (size_t j = 0; j < st.kicks.size(); ++j) {
      const BoneKick& k = st.kicks[j];
      if (rig.kickBones[j] < 0 || k.duration <= 0.f) continue;
      // The time does not wrap, so a kick plays once per entry into the state, even if the state
      // lasts longer.
      float e = KickEnvelope(t / k.duration);
      Bone& b = bones_[size_t(rig.kickBones[j])];
      b.position += k.offset * e;
      b.rotation = b.rotation * math::Euler(k.degrees * e);
    }
  }
  // 0.05 s into a transitionTime of 0.1 gives a weight of 0.5. A transitionTime of 0 skips the
  // division and snaps to the pose.
  float w = transitionTime > 0.f ? std::min(1.f, blendTime_ / transitionTime) : 1.f;
  for (Bone& b : bones_) {
    Transform* t = b.transform.Get();
    if (!t) continue;
    if (w < 1.f) {
      t->SetLocalPosition(glm::mix(b.fromPosition, b.position, w));
      t->SetLocalRotation(math::Slerp(b.fromRotation, b.rotation, w));
    } else {
      t->SetLocalPosition(b.position);
      t->SetLocalRotation(b.rotation);
    }
    // Read back from the transform, so the exact comparison at the next pose still holds if the
    // setter adjusted the value.
    b.writtenPosition = t->localPosition();
    b.writtenRotation = t->localRotation();
    b.written = true;
  }
}

}  // namespace tl
