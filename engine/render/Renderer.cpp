/*
 * Settles which material a renderer draws with: the library's shared one, looked up by name on
 * first need, or a private copy made from it. The flag ownInUse_ decides between them, not the
 * presence of own_, because a copy that is out of use is kept for its storage. Shared materials
 * are borrowed pointers; only own_ is owned.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/RenderWorld.h"

namespace tl {

Renderer::Renderer(const Renderer& o)
    : Component(o),
      materialName(o.materialName),
      castShadows(o.castShadows),
      receiveShadows(o.receiveShadows),
      shared_(o.shared_),
      resolved_(o.resolved_),
      own_(o.ownInUse_ ? std::make_unique<Material>(*o.own_) : nullptr),
      ownInUse_(o.ownInUse_) {}

Renderer& Renderer::operator=(const Renderer& o) {
  Component::operator=(o);
  materialName = o.materialName;
  castShadows = o.castShadows;
  receiveShadows = o.receiveShadows;
  shared_ = o.shared_;
  resolved_ = o.resolved_;
  if (o.ownInUse_) {
    // Written in place when storage exists, which saves an allocation.
    if (own_) *own_ = *o.own_;
    else own_ = std::make_unique<Material>(*o.own_);
  }
  ownInUse_ = o.ownInUse_;
  return *this;
}

Material* Renderer::sharedMaterial() {
  if (!resolved_) {
    // Marked before the lookup, so a missing material is searched for and warned about once, not
    // at each draw.
    resolved_ = true;
    RenderWorld* world = scene().Get<RenderWorld>();
    if (!world) return nullptr;
    const std::string& want = materialName.empty() ? std::string(DefaultMaterialName()) : materialName;
    shared_ = world->materials().Find(want);
    if (!shared_) {
      scene().log().Warning(object().Path() + ": no material \"" + want + "\"; drawing with \"" +
                            DefaultMaterialName() + "\"");
      shared_ = world->materials().Find(DefaultMaterialName());
    }
  }
  return shared_;
}

Material* Renderer::material() {
  if (ownInUse_) return own_.get();
  Material* from = sharedMaterial();
  if (!own_) own_ = from ? std::make_unique<Material>(*from) : std::make_unique<Material>();
  else *own_ = from ? *from : Material();
  if (from) own_->SetName(from->name() + " (Instance)");
  ownInUse_ = true;
  return own_.get();
}

void Renderer::SetSharedMaterial(Material* m) {
  resolved_ = true;
  shared_ = m;
  ownInUse_ = false;
  if (m) materialName = m->name();
  else {
    materialName.clear();
    resolved_ = false;  // back to the default
  }
}

void Renderer::SetSharedMaterial(std::string_view name) {
  materialName.assign(name);
  resolved_ = false;
  ownInUse_ = false;
}

}  // namespace tl
