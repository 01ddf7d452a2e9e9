// One authored cycle: its steps in order, the light it drives and how many passes it makes.
#pragma once
#include <string>
#include <vector>

#include "cycling/CycleStepData.h"

namespace tl {

class Behaviour;

class CycleData {
 public:
  std::string name;
  Ref<Light> light;
  int repeat = -1;  // "value of -1 infinite repeat"; 0 never runs
  std::vector<CycleStepData> steps;

  const std::string& Name() const { return name; }

  // Starts the cycle as a waiting routine of `host`.
  RoutineHandle ExecuteCycling(Behaviour& host);
  // Every pass runs each step towards the following one, the last towards the first. A cycle
  // without steps ends at once, whatever its repeat count: it has nothing to wait on, and a
  // pass loop that never waits would stall the frame.
  Routine InternalExecuteCycling(Behaviour& host);

  // A step's shader record (or all of them, in order) at fraction 0, then the step's light.
  // Nothing at all for a step index out of range; no shader part for a shader index out of range.
  void ApplyShaderValues(int stateIndex, int shaderIndex);
  void ApplyShaderValues(int stateIndex);
  // Throws std::out_of_range for an index outside the list.
  CycleStepData& GetState(int stateIndex);
  // Replaces a stored record with a copy of `shaderPropertyCopy`. Links of other steps into the
  // replaced record are re-paired with the new one rather than left pointing at freed values.
  void SetShaderValues(int stateIndex, int shaderIndex, const ShaderData& shaderPropertyCopy);

  static void Describe(TypeBuilder<CycleData>& t);

 private:
  bool HasState(int stateIndex) const { return stateIndex >= 0 && size_t(stateIndex) < steps.size(); }
};

}  // namespace tl
