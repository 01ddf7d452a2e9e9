/*
 * Makes the render components known to the type system by name and gives a scene its RenderWorld;
 * the one-argument AddRendering only picks a path and hands over to the other.
 */
#include "engine/render/RenderTypes.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/io/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TrailRenderer.h"

namespace tl {

void RegisterRenderTypes() {
  RegisterType<MeshRenderer>("MeshRenderer");
  RegisterType<Camera>("Camera");
  RegisterType<Light>("Light");
  RegisterType<RenderSettings>("RenderSettings");
  RegisterType<ParticleEffect>("ParticleEffect");
  RegisterType<TrailRenderer>("TrailRenderer");
  RegisterType<LineRenderer>("LineRenderer");
}

void AddRendering(Scene& scene) {
  // The material list sits in the assets folder the scenes come from, wherever it was installed.
  const SceneManager* scenes = scene.engine().scenes;
  // With no scene manager there is no assets folder to ask, so the path falls back to the list in
  // the source tree.
  AddRendering(scene, scenes ? (scenes->assets().dir() / "materials.json").string() : RenderWorld::DefaultMaterialsPath());
}

void AddRendering(Scene& scene, const std::string& materialsPath) {
  auto& world = scene.AddService(std::make_unique<RenderWorld>(scene.engine().graphics));
  std::string error;
  // The world is already in the scene here, so a failed load costs only a log line. An empty path
  // skips loading without an error.
  if (!materialsPath.empty() && !world.materials().LoadFile(materialsPath, error)) scene.log().Error(error);
}

}  // namespace tl
