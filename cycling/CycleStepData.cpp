/*
 * Plays one step of a cycle: it holds the step's own look for a while, blends shaders, light and
 * volumes towards the next step, then shuts down its particles and objects. ApplyCycling drives
 * the other methods in that order, passing them a fraction from 0 to 1. References to lights,
 * particles and objects may be empty and are then skipped, while GetShader throws on a bad index.
 */
#include "cycling/CycleStepData.h"

#include <algorithm>
#include <stdexcept>

#include "cycling/EditorUtilities.h"
#include "engine/core/Scene.h"

namespace tl {

Routine CycleStepData::ApplyCycling(Scene& scene, const CycleStepData& nextStep, Ref<Light> light) {
  // Hold.
  EnableParticles();
  SetActiveGameObjects(true);
  // Linked again on each run and before the first UpdateShaders, so the blend works against the
  // next step's present records.
  for (ShaderData& d : shaderDataList) d.SetNextCycle(nextStep.shaderDataList);
  ApplyLightValues(light.Get());
  UpdateAudioDataArray(0);
  UpdateShaders(0);
  co_await WaitSeconds{time};

  // Blend, every transitionTimeStep rather than every frame: the interval bounds the cost.
  const double start = scene.time.time;
  // A repeat of 2 or more lengthens the loop, not the blend: with a transitionTime of 2 and a
  // repeat of 3 it lasts 6 s, and the fraction stays at 1 from the second second on.
  const double length = double(transitionTime) * (repeat >= 2 ? repeat : 1);
  const float interval = std::max(transitionTimeStep, 0.f);
  // With a transition of 1 s and ticks 0.3 s apart, the last blend falls near 0.9, so the calls
  // after the loop bring shaders and sounds to exactly 1. A transition of 0 skips the loop
  // altogether.
  while (scene.time.time - start < length) {
    const float elapsed = float(scene.time.time - start);
    const float f = transitionTime == 0 ? 0.f : std::clamp(elapsed / transitionTime, 0.f, 1.f);
    UpdateShaders(f);
    // Looked up afresh on each tick rather than kept as a pointer across the wait.
    if (Light* l = light.Get()) {
      l->intensity = lightIntensity + f * (nextStep.lightIntensity - lightIntensity);
      const Color& a = lightColor;
      const Color& b = nextStep.lightColor;
      l->color = {a.r + f * (b.r - a.r), a.g + f * (b.g - a.g), a.b + f * (b.b - a.b), a.a + f * (b.a - a.a)};
    }
    UpdateAudioDataArray(f);
    co_await WaitSeconds{interval};
  }

  // End. The light stays at its last blended value; the next state's hold sets it afresh.
  UpdateShaders(1);
  UpdateAudioDataArray(1);
  // An object listed in the next step too is switched off here and on again by that step's hold.
  OnCompleted();
}

void CycleStepData::ApplyShaderGroupValues(int shaderIndex) const {
  if (shaderIndex >= 0 && size_t(shaderIndex) < shaderDataList.size())
    shaderDataList[size_t(shaderIndex)].ApplyGroupValues();
}

void CycleStepData::ApplyShaderGroupValues() const {
  for (const ShaderData& d : shaderDataList) d.ApplyGroupValues();
}

void CycleStepData::ApplyLightValues(Light* light) const {
  if (!light) return;
  light->intensity = lightIntensity;
  light->color = lightColor;
}

void CycleStepData::UpdateShaders(float lerpValue) const {
  for (const ShaderData& d : shaderDataList) d.Apply(lerpValue);
}

void CycleStepData::UpdateAudioDataArray(float lerpValue) const {
  for (const AudioData& a : audioSources) a.Update(lerpValue);
}

void CycleStepData::EnableParticles() const {
  for (const auto& p : particles)
    if (ParticleEffect* e = p.Get()) e->Play();
}

void CycleStepData::DisableParticles() const {
  for (const auto& p : particles)
    if (ParticleEffect* e = p.Get()) e->Stop();
}

void CycleStepData::SetActiveGameObjects(bool active) const {
  for (const auto& o : gameObjects)
    if (SceneObject* obj = o.Get()) obj->SetActive(active);
}

void CycleStepData::OnCompleted() const {
  DisableParticles();
  SetActiveGameObjects(false);
}

ShaderData& CycleStepData::GetShader(int shaderIndex) {
  if (shaderIndex < 0 || size_t(shaderIndex) >= shaderDataList.size())
    throw std::out_of_range("shader index " + std::to_string(shaderIndex) + " of step \"" + name + "\", which has " +
                            std::to_string(shaderDataList.size()));
  return shaderDataList[size_t(shaderIndex)];
}

void CycleStepData::SetShader(int shaderIndex, const ShaderData& shaderPropertyCopy) {
  GetShader(shaderIndex) = VantrelUtilities::DeepCopy(shaderPropertyCopy);
}

void CycleStepData::Describe(TypeBuilder<CycleStepData>& t) {
  t.Field("name", &CycleStepData::name);
  t.Field("transitionTime", &CycleStepData::transitionTime);
  // The alias refers to its field by string, so renaming the field means changing both lines.
  t.Alias("transitionTime", "duration");
  t.Field("transitionTimeStep", &CycleStepData::transitionTimeStep);
  t.Alias("transitionTimeStep", "updateInterval");
  t.Field("time", &CycleStepData::time);
  t.Alias("time", "delay");
  t.Field("repeat", &CycleStepData::repeat);
  t.Field("shaderDataList", &CycleStepData::shaderDataList);
  t.Field("particles", &CycleStepData::particles);
  t.Field("gameObjects", &CycleStepData::gameObjects);
  t.Field("audioSources", &CycleStepData::audioSources);
  t.Field("lightIntensity", &CycleStepData::lightIntensity);
  t.Field("lightColor", &CycleStepData::lightColor);
}

}  // namespace tl
