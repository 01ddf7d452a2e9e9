// A fixture for the combat behaviours: a scene with every engine service, a settings store in a
// fresh temporary directory, the game's types registered, and helpers that build small objects
// and step the frame at a steady 60 frames per second. Like a loaded scene, nothing wakes until
// the whole fixture is built: the first Wake (or Frame) wakes everything at once.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/EngineScene.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/store/SettingsStore.h"
#include "scripts/GameManager.h"
#include "scripts/GameTypes.h"

namespace tl {

inline constexpr float kFrame = 1.f / 60.f;

class CombatScene {
 public:
  // storeSetup runs on the store before the scene exists, as saved progress would be.
  template <class Setup>
  explicit CombatScene(Setup storeSetup) {
    RegisterGameTypes();
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("tl-combat-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    store_ = std::make_unique<SettingsStore>(dir_, &log_);
    storeSetup(*store_);
    Engine engine;
    engine.log = &log_;
    engine.settings = store_.get();
    scene_ = MakeScene(engine);
    scene_->HoldLifecycle();
  }
  CombatScene() : CombatScene([](SettingsStore&) {}) {}
  ~CombatScene() {
    scene_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  CombatScene(const CombatScene&) = delete;

  Scene& scene() { return *scene_; }
  Log& log() { return log_; }
  SettingsStore& store() { return *store_; }

  SceneObject& Object(const std::string& name, Vec3 at = Vec3(0.f), Transform* parent = nullptr) {
    SceneObject& o = scene_->CreateObject(name, parent);
    o.transform().SetPosition(at);
    return o;
  }
  // A game manager at the given level, in play unless told otherwise. It must be made before the
  // behaviours that find it when they wake.
  GameManager& Manager(int level = 1, bool running = true) {
    store_->SetInt("currentLevel", level);
    store_->SetInt("tutorial", 1);
    GameManager& gm = Object("GameManager").AddComponent<GameManager>();
    gm.mainGameIsRunning = running;
    return gm;
  }
  // An object that blasts and rams can reach: a box collider on a kinematic body.
  SceneObject& Target(const std::string& name, Vec3 at, const char* tag, Vec3 size = Vec3(1.f)) {
    SceneObject& o = Object(name, at);
    o.tag = tag;
    o.AddComponent<BoxCollider>().size = size;
    PhysicsBody& b = o.AddComponent<PhysicsBody>();
    b.isKinematic = true;
    b.useGravity = false;
    return o;
  }

  void Wake() {
    if (woken_) return;
    woken_ = true;
    scene_->WakeAll();
  }
  void Frame() {
    Wake();
    scene_->Frame(kFrame);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Steps until the scene clock has reached t seconds.
  void Until(double t) {
    while (scene_->time.time + Time::kDueSlack < t) Frame();
  }
  double Now() const { return scene_->time.time; }

 private:
  std::filesystem::path dir_;
  Log log_;
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<Scene> scene_;
  bool woken_ = false;
};

}  // namespace tl
