/*
 * Describes the scene's physics settings to the loader, checks them, and passes them to the
 * physics world when the component wakes. A layer pair has its own reader and writer, which share
 * one form, a two-number array.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/io/FieldCodec.h"
#include "engine/physics/PhysicsWorld.h"

namespace tl {

void FieldTraits<LayerPair, void>::Describe(FieldType& t) {
  t.shape = FieldType::Shape::Custom;
  t.kind = "layerpair";
  t.customRead = [](void* value, const nlohmann::json& j, LoadContext&) {
    auto& v = *static_cast<LayerPair*>(value);
    // The two layers are not compared with each other, so [3, 3] is read like any other pair.
    if (!j.is_array() || j.size() != 2) detail::Expect("a pair of layers [a, b]", j);
    v.a = int(detail::Integer(j[0], 0, LayerMatrix::kCount - 1, "a layer 0-31"));
    v.b = int(detail::Integer(j[1], 0, LayerMatrix::kCount - 1, "a layer 0-31"));
  };
  t.customWrite = [](const void* value) -> nlohmann::json {
    auto& v = *static_cast<const LayerPair*>(value);
    return {v.a, v.b};
  };
}

void PhysicsSettings::Describe(TypeBuilder<PhysicsSettings>& t) {
  t.Field("layerNames", &PhysicsSettings::layerNames);
  t.Field("ignoredPairs", &PhysicsSettings::ignoredPairs);
  t.Field("gravity", &PhysicsSettings::gravity);
  t.Field("queriesHitTriggers", &PhysicsSettings::queriesHitTriggers);
}

std::string PhysicsSettings::ValidateAuthoring() const {
  if (layerNames.size() > size_t(LayerMatrix::kCount))
    return "layerNames: at most 32 layers, got " + std::to_string(layerNames.size());
  // Each name is compared with those before it, so "a", "", "a" reports layers 0 and 2; empty
  // names may repeat, as they keep later names at their index.
  for (size_t i = 0; i < layerNames.size(); ++i)
    for (size_t k = 0; k < i; ++k)
      if (!layerNames[i].empty() && layerNames[i] == layerNames[k])
        return "layerNames: \"" + layerNames[i] + "\" names layers " + std::to_string(k) + " and " + std::to_string(i);
  return {};
}

void PhysicsSettings::Awake() {
  // In a scene without a physics world the settings do nothing.
  if (auto* world = scene().Get<PhysicsWorld>()) world->Configure(*this);
}

}  // namespace tl
