/*
 * Gives access by index to the shader records of the cycles, binds and checks those records, and
 * starts the cycles. `Awake` binds the material names through the render world, and `Start` then
 * hands each cycle the controller to run on. The apply calls ignore a bad cycle index, while the
 * get and set calls go through `Cycle`, which throws.
 */
#include "cycling/VantrelGlobalController.h"

#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/render/RenderWorld.h"

namespace tl {

void VantrelGlobalController::ApplyShaderProperty(int cycleIndex, int stateIndex, int shaderIndex) {
  if (cycleIndex >= 0 && size_t(cycleIndex) < cycles.size())
    cycles[size_t(cycleIndex)].ApplyShaderValues(stateIndex, shaderIndex);
}

void VantrelGlobalController::ApplyShaderProperty(int cycleIndex, int stateIndex) {
  if (cycleIndex >= 0 && size_t(cycleIndex) < cycles.size()) cycles[size_t(cycleIndex)].ApplyShaderValues(stateIndex);
}

CycleData& VantrelGlobalController::Cycle(int cycleIndex) {
  if (cycleIndex < 0 || size_t(cycleIndex) >= cycles.size())
    throw std::out_of_range("cycle index " + std::to_string(cycleIndex) + " of " + std::to_string(cycles.size()) +
                            " cycles");
  return cycles[size_t(cycleIndex)];
}

// The reference points into the stored lists, so it must not be kept across a change to their
// size.
ShaderData& VantrelGlobalController::GetShaderData(int cycleIndex, int stateIndex, int shaderIndex) {
  return Cycle(cycleIndex).GetState(stateIndex).GetShader(shaderIndex);
}

// Copying a property drops its link to the next state, so the stored record applies its own values
// at any fraction until it is linked again.
void VantrelGlobalController::SetShaderData(int cycleIndex, int stateIndex, int shaderIndex,
                                            const ShaderData& shaderPropertyCopy) {
  Cycle(cycleIndex).SetShaderValues(stateIndex, shaderIndex, shaderPropertyCopy);
}

// Without a render world the slots stay as they are, and applying values skips those still
// unbound.
void VantrelGlobalController::BindMaterials() {
  RenderWorld* world = scene().Get<RenderWorld>();
  if (!world) return;
  for (CycleData& c : cycles)
    for (CycleStepData& s : c.steps)
      for (ShaderData& d : s.shaderDataList) d.BindMaterials(world->materials());
}

// Returns the first fault with its full path, such as
// "cycles[0].steps[2].shaderDataList[1].materials[0]: ...". The result is also empty when there is
// no render world to check against.
std::string VantrelGlobalController::ValidateAuthoring() const {
  RenderWorld* world = scene().Get<RenderWorld>();
  if (!world) return {};
  for (size_t c = 0; c < cycles.size(); ++c)
    for (size_t s = 0; s < cycles[c].steps.size(); ++s) {
      const auto& list = cycles[c].steps[s].shaderDataList;
      for (size_t d = 0; d < list.size(); ++d) {
        std::string why = list[d].FindAuthoringFault(world->materials());
        if (!why.empty())
          return "cycles[" + std::to_string(c) + "].steps[" + std::to_string(s) + "].shaderDataList[" +
                 std::to_string(d) + "]." + why;
      }
    }
  return {};
}

void VantrelGlobalController::Awake() { BindMaterials(); }

void VantrelGlobalController::Start() {
  for (CycleData& c : cycles) c.ExecuteCycling(*this);
}

void VantrelGlobalController::Describe(TypeBuilder<VantrelGlobalController>& t) {
  t.Field("cycles", &VantrelGlobalController::cycles);
  t.Alias("cycles", "_cycles");
}

}  // namespace tl
