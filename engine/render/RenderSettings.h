// The scene's environment: the sky material, the ambient light and the fog. The first enabled
// one in the scene applies; without one the scene has the defaults below.
#pragma once
#include "engine/core/EnumNames.h"
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class Material;

class RenderSettings : public Component {
 public:
  enum class FogMode { Linear, Exponential, ExponentialSquared };

  std::string skyMaterialName = "Sky";  // authored as "skyMaterial"
  Color ambientColor{0.46f, 0.50f, 0.58f, 1};
  bool fog = true;
  FogMode fogMode = FogMode::Linear;
  Color fogColor{0.74f, 0.80f, 0.86f, 1};
  float fogDensity = 0.01f;  // exponential modes
  float fogStart = 60.f;     // linear mode
  float fogEnd = 400.f;

  // The sky material from the scene's library (null without rendering or without that name).
  Material* skyMaterial();
  void SetSkyMaterial(Material* m);
  void SetSkyMaterial(std::string_view name);

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<RenderSettings>& t);

 private:
  Material* sky_ = nullptr;
  bool resolved_ = false;
};

// How scene files name the values.
template <> struct EnumNames<RenderSettings::FogMode> {
  static constexpr std::string_view names[] = {"Linear", "Exponential", "ExponentialSquared"};
};

}  // namespace tl
