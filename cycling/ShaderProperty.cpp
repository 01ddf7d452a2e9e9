/*
 * Writes one property into materials, blended between this state's value and that of the linked
 * partner. Colours and floats move linearly with the fraction, while a switch steps at the end.
 * Slots without a bound material are passed over silently, so binding has to come first for
 * anything to show.
 */
#include "cycling/ShaderProperty.h"

#include <algorithm>
#include <stdexcept>

#include "engine/render/Material.h"

namespace tl {

ShaderProperty::ShaderProperty(const ShaderProperty& o)
    : name(o.name), type(o.type), colorDefault(o.colorDefault), floatDefault(o.floatDefault), boolean(o.boolean),
      keyword(o.keyword) {}

ShaderProperty& ShaderProperty::operator=(const ShaderProperty& o) {
  name = o.name;
  type = o.type;
  colorDefault = o.colorDefault;
  floatDefault = o.floatDefault;
  boolean = o.boolean;
  keyword = o.keyword;
  // The old link was chosen for the overwritten record; keeping it would blend the new values
  // towards the wrong partner.
  _nextInCycle = nullptr;
  return *this;
}

void ShaderProperty::Apply(float lerpValue, const std::vector<MaterialSlot>& materials) const {
  // Without a partner the target is this property itself, so any fraction gives its own value.
  const ShaderProperty& target = _nextInCycle ? *_nextInCycle : *this;
  const float c = std::clamp(lerpValue, 0.f, 1.f);
  switch (type) {
    case PropertyType::Bool: {
      // The integer steps to the next state at the end of the blend; the keyword keeps following
      // this state until the next state applies its own.
      const ShaderProperty& source = lerpValue < 1.f ? *this : target;
      // With this state on and the next off, 0.99 still writes 1; at 1 the integer becomes 0 while
      // the keyword stays on.
      for (const MaterialSlot& m : materials) {
        if (!m.material) continue;
        m.material->SetInt(name, source.boolean ? 1 : 0);
        if (!keyword.empty()) m.material->SetKeyword(keyword, boolean);
      }
      return;
    }
    case PropertyType::Color: {
      const Color& a = colorDefault;
      const Color& b = target.colorDefault;
      const Color blended{a.r + c * (b.r - a.r), a.g + c * (b.g - a.g), a.b + c * (b.b - a.b), a.a + c * (b.a - a.a)};
      for (const MaterialSlot& m : materials)
        if (m.material) m.material->SetColor(name, blended);
      return;
    }
    case PropertyType::Float: {
      // From 2 towards 6, a fraction of 0.25 gives 3, and 1.5 is clamped to 1 and gives 6.
      const float v = floatDefault + c * (target.floatDefault - floatDefault);
      for (const MaterialSlot& m : materials)
        if (m.material) m.material->SetFloat(name, v);
      return;
    }
  }
  // Reached when `type` holds a number outside the enum; no material has been written by then.
  throw std::out_of_range("shader property \"" + name + "\" has type " + std::to_string(int(type)) +
                          ", which is none of Float (0), Bool (1) or Color (2)");
}

void ShaderProperty::Describe(TypeBuilder<ShaderProperty>& t) {
  t.Field("name", &ShaderProperty::name);
  t.Field("type", &ShaderProperty::type);
  t.Field("colorDefault", &ShaderProperty::colorDefault);
  t.Field("floatDefault", &ShaderProperty::floatDefault);
  t.Field("boolean", &ShaderProperty::boolean);
  t.Field("keyword", &ShaderProperty::keyword);
}

}  // namespace tl
