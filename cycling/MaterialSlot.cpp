/*
 * Stores a material reference in the scene format as a bare name string. Reading clears the
 * pointer, so a slot stays unbound until its name is looked up again.
 */
#include "cycling/MaterialSlot.h"

#include "engine/io/FieldCodec.h"

namespace tl {

void FieldTraits<MaterialSlot, void>::Describe(FieldType& t) {
  t.shape = FieldType::Shape::Custom;
  t.kind = "material";
  t.customRead = [](void* value, const nlohmann::json& j, LoadContext&) {
    auto& v = *static_cast<MaterialSlot*>(value);
    if (!j.is_string()) detail::Expect("a material name", j);
    v.name = j.get<std::string>();
    v.material = nullptr;
  };
  t.customWrite = [](const void* value) -> nlohmann::json { return static_cast<const MaterialSlot*>(value)->name; };
}

}  // namespace tl
