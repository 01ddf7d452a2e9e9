// One state of a cycle: its shader values, light, sound volumes, and the effects and objects that
// show while it runs. Its routine holds the state, blends towards the next one, then ends.
#pragma once
#include <string>
#include <vector>

#include "cycling/AudioData.h"
#include "cycling/ShaderData.h"
#include "engine/core/Routine.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleEffect.h"

namespace tl {

class Scene;

class CycleStepData {
 public:
  std::string name;
  float transitionTime = 0;        // "The time it would take to transition to the next state"
  float transitionTimeStep = 0.01f; // "The time between update of the shader values"
  float time = 0;                  // "The duration of this state": the hold before blending
  int repeat = -1;                 // 2 or more stretches the blend phase to repeat x transitionTime
  std::vector<ShaderData> shaderDataList;
  std::vector<Ref<ParticleEffect>> particles;
  std::vector<Ref<SceneObject>> gameObjects;
  std::vector<AudioData> audioSources;
  float lightIntensity = 0;
  Color lightColor{1, 1, 1, 1};

  const std::string& Name() const { return name; }

  // The step's routine on the scene's clock: hold this state for `time`, blend towards `nextStep`
  // every `transitionTimeStep`, then stop the effects and hide the objects.
  Routine ApplyCycling(Scene& scene, const CycleStepData& nextStep, Ref<Light> light);

  void ApplyShaderGroupValues(int shaderIndex) const;  // nothing for an index out of range
  void ApplyShaderGroupValues() const;
  void ApplyLightValues(Light* light) const;
  void UpdateShaders(float lerpValue) const;
  void UpdateAudioDataArray(float lerpValue) const;
  void EnableParticles() const;   // with their children
  void DisableParticles() const;  // emission stops; particles already out live on
  void SetActiveGameObjects(bool active) const;
  void OnCompleted() const;

  // Both throw std::out_of_range for an index outside the list.
  ShaderData& GetShader(int shaderIndex);
  void SetShader(int shaderIndex, const ShaderData& shaderPropertyCopy);

  static void Describe(TypeBuilder<CycleStepData>& t);
};

}  // namespace tl
