#include "engine/physics/PhysicsSettings.h"

#include "engine/core/Scene.h"
#include "engine/io/TypeBuilder.h"
#include "engine/physics/PhysicsWorld.h"

namespace tl {

void FieldCodec<LayerPair>::Read(LayerPair& v, const nlohmann::json& j, LoadContext&) {
  auto layer = [](const nlohmann::json& e) {
    if (!e.is_number_integer() || e.get<int64_t>() < 0 || e.get<int64_t>() >= LayerMatrix::kCount)
      detail::Expect("a layer 0-31", e);
    return e.get<int>();
  };
  if (!j.is_array() || j.size() != 2) detail::Expect("a pair of layers [a, b]", j);
  v.a = layer(j[0]);
  v.b = layer(j[1]);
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
  for (size_t i = 0; i < layerNames.size(); ++i)
    for (size_t k = 0; k < i; ++k)
      if (!layerNames[i].empty() && layerNames[i] == layerNames[k])
        return "layerNames: \"" + layerNames[i] + "\" names layers " + std::to_string(k) + " and " + std::to_string(i);
  return {};
}

void PhysicsSettings::Awake() {
  if (auto* world = scene().Get<PhysicsWorld>()) world->Configure(*this);
}

}  // namespace tl
