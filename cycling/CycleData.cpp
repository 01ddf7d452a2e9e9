/*
 * Runs a cycle's steps one after another as routines on a host behaviour, and applies or replaces
 * the shader records stored in them. Each step is handed its successor as the target to blend
 * towards. Because shader properties hold pointers into other records, replacing a record also
 * means repairing the links to it.
 */
#include "cycling/CycleData.h"

#include <functional>
#include <stdexcept>

#include "engine/core/Behaviour.h"

namespace tl {

RoutineHandle CycleData::ExecuteCycling(Behaviour& host) { return host.StartRoutine(InternalExecuteCycling(host)); }

Routine CycleData::InternalExecuteCycling(Behaviour& host) {
  if (steps.empty()) co_return;
  for (int pass = 0; repeat == -1 || pass < repeat; ++pass)
    for (size_t i = 0; i < steps.size(); ++i) {
      // With three steps, i = 2 gives 3 % 3 = 0, the first step; a lone step blends towards
      // itself. The reference is held across the wait below, so steps must not be resized while
      // the cycle runs.
      const CycleStepData& next = steps[(i + 1) % steps.size()];
      co_await host.StartRoutine(steps[i].ApplyCycling(host.scene(), next, light));
    }
}

void CycleData::ApplyShaderValues(int stateIndex, int shaderIndex) {
  if (!HasState(stateIndex)) return;
  CycleStepData& step = steps[size_t(stateIndex)];
  step.ApplyShaderGroupValues(shaderIndex);
  step.ApplyLightValues(light.Get());
}

void CycleData::ApplyShaderValues(int stateIndex) {
  if (!HasState(stateIndex)) return;
  CycleStepData& step = steps[size_t(stateIndex)];
  step.ApplyShaderGroupValues();
  step.ApplyLightValues(light.Get());
}

CycleStepData& CycleData::GetState(int stateIndex) {
  if (!HasState(stateIndex))
    throw std::out_of_range("state index " + std::to_string(stateIndex) + " of cycle \"" + name + "\", which has " +
                            std::to_string(steps.size()));
  return steps[size_t(stateIndex)];
}

void CycleData::SetShaderValues(int stateIndex, int shaderIndex, const ShaderData& shaderPropertyCopy) {
  CycleStepData& step = GetState(stateIndex);
  // These bounds must be taken and compared before SetShader, which may free the old array.
  // std::less gives a defined order even for pointers into unrelated arrays.
  const auto& old = step.GetShader(shaderIndex).shaderPropertyGroups.properties;
  const ShaderProperty* first = old.data();
  const ShaderProperty* last = first + old.size();
  std::vector<bool> relink(steps.size(), false);
  for (size_t i = 0; i < steps.size(); ++i)
    for (ShaderData& d : steps[i].shaderDataList)
      for (ShaderProperty& p : d.shaderPropertyGroups.properties)
        if (std::less_equal<>()(first, p._nextInCycle) && std::less<>()(p._nextInCycle, last)) {
          p._nextInCycle = nullptr;
          relink[i] = true;
        }
  step.SetShader(shaderIndex, shaderPropertyCopy);
  // SetNextCycle pairs whole lists, so one cleared link is enough to pair all of that step's
  // records again.
  for (size_t i = 0; i < steps.size(); ++i)
    if (relink[i])
      for (ShaderData& d : steps[i].shaderDataList) d.SetNextCycle(steps[(i + 1) % steps.size()].shaderDataList);
}

void CycleData::Describe(TypeBuilder<CycleData>& t) {
  t.Field("name", &CycleData::name);
  t.Field("light", &CycleData::light);
  t.Field("repeat", &CycleData::repeat);
  t.Field("steps", &CycleData::steps);
}

}  // namespace tl
