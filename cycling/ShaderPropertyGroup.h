// The properties one cycled state writes into a set of materials, in list order.
#pragma once
#include <string>
#include <vector>

#include "cycling/ShaderProperty.h"

namespace tl {

class ShaderPropertyGroup {
 public:
  std::string groupName;
  std::vector<ShaderProperty> properties;

  const std::string& Name() const { return groupName; }
  void Apply(float lerpValue, const std::vector<MaterialSlot>& materials) const;
  void ApplyDefault(const std::vector<MaterialSlot>& materials) const { Apply(0, materials); }
  // Links each property to the first same-named one of `nextPropertyGroup` (exact name); a
  // property without a partner keeps the link it had. Null does nothing.
  void SetNextGroupInCycle(const ShaderPropertyGroup* nextPropertyGroup);

  static void Describe(TypeBuilder<ShaderPropertyGroup>& t);
};

}  // namespace tl
