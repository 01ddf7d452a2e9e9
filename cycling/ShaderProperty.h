// One named material property of a cycled state: a float, an on/off switch with its shader
// keyword, or a colour. Linked at run time to the same-named property of the following state,
// it writes into materials the value that lies a given fraction of the way towards that partner.
#pragma once
#include <string>
#include <vector>

#include "cycling/MaterialSlot.h"
#include "cycling/PropertyType.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class ShaderProperty {
 public:
  std::string name;
  PropertyType type = PropertyType::Float;
  Color colorDefault{1, 1, 1, 1};
  float floatDefault = 0;
  bool boolean = false;
  std::string keyword;
  // The next state's partner; never authored or copied, rebuilt when a state starts to blend.
  const ShaderProperty* _nextInCycle = nullptr;

  ShaderProperty() = default;
  // A copy is a new record: it is not linked to anything until its own state links it.
  ShaderProperty(const ShaderProperty& o);
  ShaderProperty& operator=(const ShaderProperty& o);

  const std::string& Name() const { return name; }
  // Writes this state's value, `lerpValue` of the way towards the partner's, into every material.
  // A type outside the three kinds throws std::out_of_range.
  void Apply(float lerpValue, const std::vector<MaterialSlot>& materials) const;
  void SetNextStepValues(const ShaderProperty* shaderProperty) { _nextInCycle = shaderProperty; }

  static void Describe(TypeBuilder<ShaderProperty>& t);
};

}  // namespace tl
