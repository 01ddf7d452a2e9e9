/*
 * Keeps the lists of enabled render components and hands the whole world to a FrameRenderer once
 * per Render call. The lists hold plain pointers and own nothing, so a component must be removed
 * before it is destroyed. Adding twice is harmless, and removing keeps the order of the rest,
 * since sun() and settings() take the front entry. The mesh list also counts promised places, so
 * that spawning prepared copies does not reallocate it.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"

namespace tl {
namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
template <class T>
void RemoveKeepingOrder(std::vector<T*>& list, T& item) {
  // Order matters for lights and settings ("the first enabled one"), so no swap-and-pop.
  list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}

}  // namespace

// The material library is built on shaders_, which must therefore stay declared before materials_
// in the class.
RenderWorld::RenderWorld(GraphicsDevice* device) : device_(device), materials_(shaders_) {
  cameras_.reserve(8);
  meshes_.reserve(512);
  effects_.reserve(64);
}

// Defined here, where FrameRenderer is a complete type, as the unique_ptr needs to delete it.
RenderWorld::~RenderWorld() = default;

std::string RenderWorld::DefaultMaterialsPath() { return std::string(TL_SOURCE_DIR) + "/assets/materials.json"; }

std::pair<int, int> RenderWorld::ScreenSize(Scene& scene) {
  if (GraphicsDevice* d = scene.engine().graphics; d && d->width() > 0 && d->height() > 0)
    return {d->width(), d->height()};
  // At least 1 by 1, so that callers can divide by either side.
  return {std::max(1, scene.engine().screenWidth), std::max(1, scene.engine().screenHeight)};
}

void RenderWorld::Add(Camera& c) { AddOnce(cameras_, c); }
void RenderWorld::Remove(Camera& c) { RemoveKeepingOrder(cameras_, c); }
void RenderWorld::Add(Light& l) { AddOnce(lights_, l); }
void RenderWorld::Remove(Light& l) { RemoveKeepingOrder(lights_, l); }
void RenderWorld::Add(RenderSettings& s) { AddOnce(settings_, s); }
void RenderWorld::Remove(RenderSettings& s) { RemoveKeepingOrder(settings_, s); }
void RenderWorld::ReserveMesh() {
  ++meshesPromised_;
  meshes_.reserve(meshes_.size() + meshesPromised_);
}
void RenderWorld::Add(MeshRenderer& r) {
  // The promise is given back before the duplicate check, so the count drops even when the
  // renderer is already listed.
  if (r.roomReserved_.value) {
    r.roomReserved_.value = false;
    --meshesPromised_;
  }
  if (std::find(meshes_.begin(), meshes_.end(), &r) != meshes_.end()) return;
  // A renderer without room kept for it does not take the room kept for the others.
  size_t need = meshes_.size() + 1 + meshesPromised_;
  // With 510 listed, room for 512 and 2 promised, a promised renderer needs 510 + 1 + 1 = 512 and
  // fits; an unpromised one needs 513, so the list grows to 1024.
  if (meshes_.capacity() < need) meshes_.reserve(std::max(need, 2 * meshes_.capacity()));
  meshes_.push_back(&r);
}
void RenderWorld::Remove(MeshRenderer& r) { RemoveKeepingOrder(meshes_, r); }
void RenderWorld::Add(ParticleEffect& e) { AddOnce(effects_, e); }
void RenderWorld::Remove(ParticleEffect& e) { RemoveKeepingOrder(effects_, e); }
void RenderWorld::Add(TrailRenderer& t) { AddOnce(trails_, t); }
void RenderWorld::Remove(TrailRenderer& t) { RemoveKeepingOrder(trails_, t); }
void RenderWorld::Add(LineRenderer& l) { AddOnce(lines_, l); }
void RenderWorld::Remove(LineRenderer& l) { RemoveKeepingOrder(lines_, l); }

Camera* RenderWorld::mainCamera() const {
  Camera* best = nullptr;
  for (Camera* c : cameras_) {
    if (c->object().CompareTag("MainCamera")) return c;
    // The strict comparison lets the camera added first win among equal depths.
    if (!best || c->depth < best->depth) best = c;
  }
  return best;
}

uint32_t RenderWorld::NextSeed() {
  // Unsigned arithmetic wraps at 32 bits. The low bit is set only in the returned value, so the
  // stored state runs on unaltered.
  seed_ = seed_ * 1664525u + 1013904223u;
  return seed_ | 1u;  // xorshift must not start at zero
}

void RenderWorld::Render(Scene& scene) {
  if (!device_ || !device_->HasGl() || !device_->gpu()) return;
  if (!frame_) frame_ = std::make_unique<FrameRenderer>(*device_->gpu());
  frame_->Draw(*this, device_->width(), device_->height());
  ++framesDrawn_;
}

}  // namespace tl
