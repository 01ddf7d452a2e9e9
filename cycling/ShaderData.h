// The shader values one cycled state gives to a set of materials that share one shader. Records of
// two states pair by shader name and materials, and their groups then pair property by property.
#pragma once
#include <string>
#include <vector>

#include "cycling/ShaderPropertyGroup.h"

namespace tl {

class MaterialLibrary;
class Scene;

class ShaderData {
 public:
  std::string shaderName;
  std::vector<MaterialSlot> materials;  // "Affected Materials"
  ShaderPropertyGroup shaderPropertyGroups;  // one group, despite the name

  const std::vector<MaterialSlot>& Materials() const { return materials; }
  void Apply(float lerpValue) const { shaderPropertyGroups.Apply(lerpValue, materials); }
  void ApplyDefault() const { Apply(0); }
  void ApplyGroupValues() const { Apply(0); }
  // Links this record's properties to its partner in the following state's list, if it has one.
  void SetNextCycle(const std::vector<ShaderData>& shaderDataArray);
  // Same shader name, and every material of this record is among `other`'s (not symmetric).
  bool Equals(const ShaderData& other) const;
  // Refills `materials` with the shared materials of the scene's active renderers that use the
  // shader named `shaderName`, each once.
  void AutoPopulateMaterials(Scene& scene);

  // Binds the material names to the library's materials; names it does not have stay unbound.
  void BindMaterials(const MaterialLibrary& library);
  // What is wrong with the record against the library: an unknown shader or material, a
  // material of another shader, a property or keyword the shader lacks, a type of no known kind.
  // Empty when nothing is; otherwise the message starts with the field's path inside the record.
  std::string FindAuthoringFault(const MaterialLibrary& library) const;
  // After a copy made through the scene format: drive the same bound materials as `from`.
  void AdoptAssetsOf(const ShaderData& from);

  static void Describe(TypeBuilder<ShaderData>& t);
};

}  // namespace tl
