// The base of everything that draws with a material: meshes, particle effects, trails and lines.
// A renderer starts with the library's shared material of its authored name; material() gives it
// a copy of its own (made once, on the first call), so that changing it leaves every other user
// of the shared material alone. Once the copy exists it is what the renderer draws.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Material.h"

namespace tl {

class Renderer : public Component {
 public:
  Renderer() = default;
  Renderer(const Renderer& o);
  // As the copy constructor, into a prepared copy that never woke (the scene's SpawnPool): the
  // authored part is written, the rest is left as it is.
  Renderer& operator=(const Renderer& o);

  std::string materialName;  // authored as "material"; empty: the kind's default material
  bool castShadows = true;
  bool receiveShadows = true;

  // The shared material from the scene's library (null in a scene without rendering).
  Material* sharedMaterial();
  // This renderer's own copy of its material, made on the first call and kept; never null.
  Material* material();
  // Draw with `m` (shared, not copied; null falls back to the default); drops the own copy.
  void SetSharedMaterial(Material* m);
  // The library's material of that name.
  void SetSharedMaterial(std::string_view name);
  void SetMaterial(Material* m) { SetSharedMaterial(m); }
  bool hasOwnMaterial() const { return ownInUse_; }
  // What the frame draws: the own copy once there is one, else the shared material.
  Material* drawnMaterial() { return ownInUse_ ? own_.get() : sharedMaterial(); }

  // The main texture offset of this renderer's own material (made on first use).
  Vec2 mainTextureOffset() { return material()->mainTextureOffset; }
  void SetMainTextureOffset(const Vec2& o) { material()->mainTextureOffset = o; }

  template <class T>
  static void DescribeRenderer(TypeBuilder<T>& t) {
    t.Field("material", &Renderer::materialName);
    t.Field("castShadows", &Renderer::castShadows);
    t.Field("receiveShadows", &Renderer::receiveShadows);
  }

 protected:
  virtual const char* DefaultMaterialName() const { return "Default"; }

 private:
  Material* shared_ = nullptr;
  bool resolved_ = false;
  std::unique_ptr<Material> own_;  // kept once made, so a later copy reuses its storage
  bool ownInUse_ = false;
};

}  // namespace tl
