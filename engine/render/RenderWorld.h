// The scene's renderer. Holds the scene's shaders and materials, keeps the lists of enabled
// cameras, lights, renderers and effects (components join in OnEnable and leave in OnDisable),
// and in the Render stage draws every enabled camera, lowest depth first, into its viewport:
// the sun's shadow map, opaque meshes, the sky, blended meshes, particles, trails and lines.
// With no graphics device, or one without GL, it draws nothing; everything else still works.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/SceneService.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/ShaderRegistry.h"

namespace tl {

class Camera;
class FrameRenderer;
class GraphicsDevice;
class Light;
class LineRenderer;
class MeshRenderer;
class ParticleEffect;
class RenderSettings;
class Scene;
class TrailRenderer;

class RenderWorld : public SceneService {
 public:
  explicit RenderWorld(GraphicsDevice* device = nullptr);
  ~RenderWorld() override;
  RenderWorld(const RenderWorld&) = delete;

  int Order() const override { return 100; }
  void Render(Scene& scene) override;

  GraphicsDevice* device() const { return device_; }
  ShaderRegistry& shaders() { return shaders_; }
  MaterialLibrary& materials() { return materials_; }
  // The game's material list (assets/materials.json in the source tree).
  static std::string DefaultMaterialsPath();
  // The screen the scene's cameras divide: the device's drawable, else the engine's screen size.
  static std::pair<int, int> ScreenSize(Scene& scene);

  void Add(Camera& c);
  void Remove(Camera& c);
  void Add(Light& l);
  void Remove(Light& l);
  void Add(RenderSettings& s);
  void Remove(RenderSettings& s);
  void Add(MeshRenderer& r);
  // Room kept in the list for a renderer of a copy made ahead (MeshRenderer::ReserveForWake),
  // so that the frame it is spawned in grows nothing.
  void ReserveMesh();
  void Remove(MeshRenderer& r);
  void Add(ParticleEffect& e);
  void Remove(ParticleEffect& e);
  void Add(TrailRenderer& t);
  void Remove(TrailRenderer& t);
  void Add(LineRenderer& l);
  void Remove(LineRenderer& l);

  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<MeshRenderer*>& meshRenderers() const { return meshes_; }
  const std::vector<ParticleEffect*>& particleEffects() const { return effects_; }
  const std::vector<TrailRenderer*>& trails() const { return trails_; }
  const std::vector<LineRenderer*>& lines() const { return lines_; }
  // The enabled camera tagged "MainCamera", else the enabled camera of lowest depth.
  Camera* mainCamera() const;
  // The first enabled light; null when there is none.
  Light* sun() const { return lights_.empty() ? nullptr : lights_.front(); }
  // The first enabled RenderSettings; null when there is none (the defaults apply).
  RenderSettings* settings() const { return settings_.empty() ? nullptr : settings_.front(); }
  // A fresh seed for an effect's own random stream, the same sequence in every run.
  uint32_t NextSeed();
  long framesDrawn() const { return framesDrawn_; }
  // The frame drawer, once the first frame with GL has been drawn (null before and without GL).
  const FrameRenderer* frameRenderer() const { return frame_.get(); }
  FrameRenderer* frameRenderer() { return frame_.get(); }

 private:
  GraphicsDevice* device_;
  ShaderRegistry shaders_;
  MaterialLibrary materials_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<RenderSettings*> settings_;
  std::vector<MeshRenderer*> meshes_;
  size_t meshesPromised_ = 0;  // room kept in meshes_ for renderers of copies made ahead
  std::vector<ParticleEffect*> effects_;
  std::vector<TrailRenderer*> trails_;
  std::vector<LineRenderer*> lines_;
  std::unique_ptr<FrameRenderer> frame_;
  uint32_t seed_ = 0x2545f491u;
  long framesDrawn_ = 0;
};

}  // namespace tl
