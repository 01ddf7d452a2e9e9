// The scene's cycling controller: at start-up it runs every authored cycle side by side, each
// stepping materials, a light, effects, objects and sound volumes through its states. It does no
// work in frames between a cycle's updates. Nothing else drives it; it also lets code apply, read
// and replace a state's shader values.
#pragma once
#include <vector>

#include "cycling/CycleData.h"
#include "engine/core/Behaviour.h"

namespace tl {

class VantrelGlobalController : public Behaviour {
 public:
  using PropertyType = tl::PropertyType;
  using ShaderProperty = tl::ShaderProperty;
  using ShaderPropertyGroup = tl::ShaderPropertyGroup;
  using ShaderData = tl::ShaderData;
  using CycleData = tl::CycleData;
  using CycleStepData = tl::CycleStepData;
  using AudioData = tl::AudioData;

  std::vector<CycleData> cycles;

  // One shader record of a state (or all of them) at fraction 0, and the state's light. Does
  // nothing for a cycle or state index out of range; skips the shader part for a shader index
  // out of range.
  void ApplyShaderProperty(int cycleIndex, int stateIndex, int shaderIndex);
  void ApplyShaderProperty(int cycleIndex, int stateIndex);
  // The stored record itself. Throws std::out_of_range for any index out of range.
  ShaderData& GetShaderData(int cycleIndex, int stateIndex, int shaderIndex);
  // Stores a copy of `shaderPropertyCopy`: the caller's record stays its own. Throws
  // std::out_of_range for any index out of range.
  void SetShaderData(int cycleIndex, int stateIndex, int shaderIndex, const ShaderData& shaderPropertyCopy);

  // Binds every record's material names to the scene's materials.
  void BindMaterials();

  std::string ValidateAuthoring() const override;
  void Awake() override;
  void Start() override;
  static void Describe(TypeBuilder<VantrelGlobalController>& t);

 private:
  CycleData& Cycle(int cycleIndex);
};

}  // namespace tl
