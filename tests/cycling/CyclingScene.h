// A small scene for the cycling tests: real shared materials of the built-in shaders, a real sun
// light, and a controller whose cycles are authored in code before it wakes. Frames step at a
// fixed 0.02 s, so every time below is an exact count of frames.
#pragma once
#include <memory>

#include "cycling/VantrelGlobalController.h"
#include "engine/EngineScene.h"
#include "engine/core/Scene.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/RenderWorld.h"
#include "scripts/GameTypes.h"

namespace tl::test {

constexpr float kCycleFrame = 0.02f;

struct CyclingScene {
  std::unique_ptr<Scene> scene;
  Material* lamp = nullptr;   // "Lit": _Glossiness, _EmissionColor, keyword _EMISSION
  Material* panel = nullptr;  // "Lit" as well
  Material* sky = nullptr;    // "Sky"
  Light* light = nullptr;
  VantrelGlobalController* controller = nullptr;

  CyclingScene() {
    RegisterGameTypes();
    scene = MakeScene();
    scene->HoldLifecycle();
    MaterialLibrary& lib = scene->Get<RenderWorld>()->materials();
    lamp = &lib.Create("TestLamp", "Lit");
    panel = &lib.Create("TestPanel", "Lit");
    sky = &lib.Create("TestSky", "Sky");
    light = &scene->CreateObject("Sun").AddComponent<Light>();
    controller = &scene->CreateObject("Cycler").AddComponent<VantrelGlobalController>();
  }
  void Wake() { scene->WakeAll(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Frame(kCycleFrame);
  }
  // Runs until the scene's clock has reached `seconds` (within the clock's slack).
  void RunUntil(double seconds) {
    while (scene->time.time < seconds - 1e-4) scene->Frame(kCycleFrame);
  }
  double now() const { return scene->time.time; }

  static MaterialSlot Slot(Material* m) { return {m->name(), m}; }
  static ShaderProperty FloatProp(const char* name, float v) {
    ShaderProperty p;
    p.name = name;
    p.type = PropertyType::Float;
    p.floatDefault = v;
    return p;
  }
  static ShaderProperty ColorProp(const char* name, Color c) {
    ShaderProperty p;
    p.name = name;
    p.type = PropertyType::Color;
    p.colorDefault = c;
    return p;
  }
  static ShaderProperty BoolProp(const char* name, bool on, const char* keyword) {
    ShaderProperty p;
    p.name = name;
    p.type = PropertyType::Bool;
    p.boolean = on;
    p.keyword = keyword;
    return p;
  }
  // A record over `materials` of the "Lit" shader with the given properties.
  static ShaderData Record(std::vector<Material*> materials, std::vector<ShaderProperty> props,
                           const char* shader = "Lit") {
    ShaderData d;
    d.shaderName = shader;
    for (Material* m : materials) d.materials.push_back(Slot(m));
    d.shaderPropertyGroups.properties = std::move(props);
    return d;
  }
};

}  // namespace tl::test
