/*
 * Reaches a UI graphic's two stencil settings by field or by property name, and evaluates the
 * stencil comparison on the CPU with the same operand order as OpenGL.
 */
#include "engine/ui/UiMaterial.h"

#include "engine/core/TypeBuilder.h"

namespace tl {

void UiMaterial::Describe(TypeBuilder<UiMaterial>& t) {
  t.Field("stencilComp", &UiMaterial::stencilComp);
  t.Field("stencilRef", &UiMaterial::stencilRef);
}

bool UiMaterial::HasProperty(std::string_view p) const { return p == "_StencilComp" || p == "_Stencil"; }

bool UiMaterial::SetInt(std::string_view p, int value) {
  if (p == "_StencilComp") stencilComp = value;
  else if (p == "_Stencil") stencilRef = value;
  else return false;
  return true;
}

int UiMaterial::GetInt(std::string_view p) const {
  if (p == "_StencilComp") return stencilComp;
  if (p == "_Stencil") return stencilRef;
  return 0;
}

// Compares stencilRef as stored: a 0 is not replaced by the mask count here. With Less and a
// reference of 1, a pixel holding 2 passes and one holding 1 fails.
bool UiMaterial::StencilPasses(int stencil) const {
  // As glStencilFunc: the reference is on the left of the comparison.
  int ref = stencilRef;
  switch (stencilComp) {
    case Never: return false;
    case Less: return ref < stencil;
    case Equal: return ref == stencil;
    case LessEqual: return ref <= stencil;
    case Greater: return ref > stencil;
    case NotEqual: return ref != stencil;
    case GreaterEqual: return ref >= stencil;
    default: return true;  // Disabled, Always and anything unknown draw everywhere
  }
}

}  // namespace tl
