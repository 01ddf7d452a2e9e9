/*
 * Writes a group's properties in list order and links them by exact name to those of the next
 * state's group.
 */
#include "cycling/ShaderPropertyGroup.h"

namespace tl {

void ShaderPropertyGroup::Apply(float lerpValue, const std::vector<MaterialSlot>& materials) const {
  for (const ShaderProperty& p : properties) p.Apply(lerpValue, materials);
}

void ShaderPropertyGroup::SetNextGroupInCycle(const ShaderPropertyGroup* nextPropertyGroup) {
  if (!nextPropertyGroup) return;
  for (ShaderProperty& p : properties)
    for (const ShaderProperty& q : nextPropertyGroup->properties)
      if (q.name == p.name) {
        // The address lies inside the next group's vector, so growing or replacing that list
        // invalidates the link.
        p.SetNextStepValues(&q);
        break;
      }
}

void ShaderPropertyGroup::Describe(TypeBuilder<ShaderPropertyGroup>& t) {
  t.Field("groupName", &ShaderPropertyGroup::groupName);
  t.Field("properties", &ShaderPropertyGroup::properties);
}

}  // namespace tl
