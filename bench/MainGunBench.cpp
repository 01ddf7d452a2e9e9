// The main gun fired without pause: the tank shoots whenever its button is free for a minute of
// game time at 60 frames per second, into enemies and props, with a pool of six shells and two
// rings of five explosions whose blasts damage what they touch. All four extra guns of the shop
// fight beside it: two machine guns firing a shared ring of bullets at the enemies their sensors
// hand them, and two flame throwers pulsing their damage volumes into the near ones. Reports the time per frame and
// the heap allocations of a steady-state frame after a warm-up (there should be none): global
// operator new is replaced below with a counting one, and Bullet's allocator is routed through a
// counting hook as well, since Bullet allocates with malloc and never reaches operator new.
#include <benchmark/benchmark.h>

#include <LinearMath/btAlignedAllocator.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/EngineScene.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/GroundCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "scripts/AreaDamager.h"
#include "scripts/AutoDisable.h"
#include "scripts/Enabler.h"
#include "scripts/BulletControllerPlayer.h"
#include "scripts/BulletManagerPlayer.h"
#include "scripts/EnemySpawner.h"
#include "scripts/FlameThrower.h"
#include "scripts/FlameThrowerSensor.h"
#include "scripts/GameManager.h"
#include "scripts/GameTypes.h"
#include "scripts/HealthControllerEnemy.h"
#include "scripts/MachineGunController.h"
#include "scripts/MachineGunSensor.h"
#include "scripts/PieceController.h"
#include "scripts/PropController.h"
#include "scripts/ShellManager.h"
#include "scripts/TankController.h"
#include "scripts/TankShell.h"
#include "scripts/forces/FlameDamagerEnemy.h"

#include "bench/HeapCounter.h"

namespace tl {
namespace {

constexpr float kFrame = 1.f / 60;
// A minute of fire: the first 40 s use every shell, explosion and prop at least once (their first
// use builds their physics records and particle arrays), the last 20 s are measured.
constexpr int kWarmUpFrames = 2400;
constexpr int kMeasuredFrames = 1200;
constexpr int kTargetLayer = 9;
constexpr int kBlastLayer = 15;
constexpr int kSensorLayer = 13;

// The gun's scene, built as the loader builds one: held, then woken at once.
struct Range {
  std::filesystem::path dir;
  Log log;
  std::unique_ptr<SettingsStore> store;
  std::unique_ptr<Scene> scene;
  TankController* tank = nullptr;
  Button* button = nullptr;
  Transform* turret = nullptr;
  std::vector<HealthControllerEnemy*> enemies;
  std::vector<PropController*> props;
  int shots = 0;
  BulletManagerPlayer* gunBullets = nullptr;
  std::vector<SceneObject*> flameVolumes;
  int gunShots = 0, flamePulses = 0;

  Range() {
    RegisterGameTypes();
    log.echoToStderr = false;
    dir = std::filesystem::temp_directory_path() / ("tl-maingun-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    store = std::make_unique<SettingsStore>(dir, &log);
    store->SetInt("currentLevel", 3);
    store->SetInt("damageLevel", 2);
    store->SetInt("tutorial", 1);
    Engine engine;
    engine.log = &log;
    engine.settings = store.get();
    scene = MakeScene(engine);
    scene->HoldLifecycle();
    Build();
    scene->WakeAll();
  }
  ~Range() {
    scene.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  SceneObject& Object(const std::string& name, Vec3 at, Transform* parent = nullptr) {
    SceneObject& o = scene->CreateObject(name, parent);
    o.transform().SetPosition(at);
    return o;
  }

  Enabler& Explosions(const char* name) {
    SceneObject& root = Object(name, {0, 0, 0});
    auto& pool = root.AddComponent<Enabler>();
    pool.offset = {0, 0.5f, 0};
    for (int i = 0; i < 5; ++i) {
      SceneObject& e = Object(std::string(name) + std::to_string(i), {0, -100, 0}, &root.transform());
      e.layer = kBlastLayer;
      auto& body = e.AddComponent<PhysicsBody>();
      body.isKinematic = true;
      body.useGravity = false;
      auto& trigger = e.AddComponent<SphereCollider>();
      trigger.radius = 5;
      trigger.isTrigger = true;
      e.AddComponent<AreaDamager>();
      e.AddComponent<AutoDisable>().lifetime = 2.5f;
      auto& fx = e.AddComponent<ParticleEffect>();
      fx.looping = false;
      fx.duration = 1;
      fx.burstCount = 30;
      fx.emissionRate = 0;
      fx.maxParticles = 64;
      e.SetActive(false);
      pool.objects.push_back(&e);
    }
    return pool;
  }

  void Crate(Vec3 at) {
    SceneObject& root = Object("Crate", at);
    root.tag = "Prop";
    root.layer = kTargetLayer;
    auto& c = root.AddComponent<BoxCollider>();
    c.size = Vec3(1.6f);
    c.center = {0, 0.8f, 0};
    auto& model = Object("Intact", at + Vec3(0, 0.8f, 0), &root.transform()).AddComponent<MeshRenderer>();
    SceneObject& pieces = Object("Pieces", at, &root.transform());
    auto& prop = root.AddComponent<PropController>();
    for (int i = 0; i < 8; ++i) {
      Vec3 off{i & 1 ? 0.4f : -0.4f, i & 2 ? 1.2f : 0.4f, i & 4 ? 0.4f : -0.4f};
      SceneObject& piece = Object("Piece", at + off, &pieces.transform());
      piece.layer = 14;
      auto& b = piece.AddComponent<PhysicsBody>();
      b.mass = 0.4f;
      b.drag = 0.3f;
      piece.AddComponent<BoxCollider>().size = Vec3(0.7f);
      piece.AddComponent<PieceController>();
      prop.rayfireParts.push_back(&b);
    }
    pieces.SetActive(false);
    props.push_back(&prop);
    prop._renderer = &model;
    prop.colliders = {&c};
    prop.enableParent = &pieces;
    prop.force = 5;
    prop.offset = {0, 0.48f, 0};
  }

  void Build() {
    GameManager& gm = Object("GameManager", {0, 0, 0}).AddComponent<GameManager>();
    gm.enemy1InLevel = {1000};
    gm.mainGameIsRunning = true;
    gm.fpsView = true;  // the turret is aimed by hand, not eased back to straight ahead
    Object("Spawner", {0, 0, 0}).AddComponent<EnemySpawner>();
    SceneObject& ground = Object("Ground", {0, 0, 0});
    ground.tag = "Ground";
    ground.layer = kTargetLayer;
    ground.AddComponent<GroundCollider>();

    SceneObject& t = Object("Tank", {0, 1, 0});
    t.tag = "Soldier";
    t.layer = 8;
    auto& body = t.AddComponent<PhysicsBody>();
    body.mass = 20;
    body.isKinematic = true;  // the gunner's view: the hull stands still
    t.AddComponent<BoxCollider>().size = {3.3f, 1.4f, 5.6f};
    SceneObject& turretObj = Object("Turret", {0, 2, 0}, &t.transform());
    turret = &turretObj.transform();
    SceneObject& gun = Object("Gun", {0, 2, 1}, turret);
    SceneObject& muzzle = Object("Muzzle", {0, 2, 3}, &gun.transform());
    auto& flash = muzzle.AddComponent<ParticleEffect>();
    flash.playOnAwake = false;
    flash.looping = false;
    flash.burstCount = 10;
    flash.emissionRate = 0;
    flash.maxParticles = 32;
    auto& shot = t.AddComponent<AudioSource>();
    shot.clip = "gunshot";
    auto& animator = t.AddComponent<Animator>();
    animator.parameters.push_back({"recoil", true, false});
    AnimatorState idle;
    idle.name = "Idle";
    AnimatorState recoil;
    recoil.name = "Recoil";
    recoil.parameter = "recoil";
    recoil.kicks.push_back({"Turret/Gun", {0, 0, -0.45f}, {-4, 0, 0}, 0.35f});
    animator.states = {idle, recoil};

    SceneObject& hud = Object("FireButton", {0, 0, 0});
    button = &hud.AddComponent<Button>();
    auto& cover = Object("Cover", {0, 0, 0}, &hud.transform()).AddComponent<Image>();
    cover.type = ImageType::Filled;
    cover.fillAmount = 0;

    Enabler& nearPool = Explosions("NearExplosions");
    Enabler& farPool = Explosions("FarExplosions");
    SceneObject& pool = Object("ShellPool", {0, 0, 0});
    auto& shells = pool.AddComponent<ShellManager>();
    for (int i = 0; i < 6; ++i) {
      SceneObject& s = Object("Shell" + std::to_string(i), {0, -50, 0}, &pool.transform());
      SceneObject& model = Object("Model", {0, -50, 0}, &s.transform());
      model.AddComponent<MeshRenderer>();
      auto& ts = s.AddComponent<TankShell>();
      ts.bulletspeed = 140;
      ts.rayDis = 4;
      ts.player = &t.transform();
      ts.rocketModel = &model;
      ts.nearExplosions = &nearPool;
      ts.farExplosions = &farPool;
      ts.layerMask = LayerMask{1u << kTargetLayer};
      s.SetActive(false);
      shells.shells.push_back(&s);
    }

    tank = &t.AddComponent<TankController>();
    tank->output = &muzzle.transform();
    tank->turretBody = turret;
    tank->shellManager = &shells;
    tank->shootButton = button;
    tank->shootBtnCover = &cover;
    tank->shootParticle = &flash;
    tank->bodyAnimator = &animator;
    tank->audioSource1 = &shot;

    // Targets on five bearings, near and far, and crates between them.
    const float bearings[] = {-40, -20, 0, 20, 40};
    for (int i = 0; i < 5; ++i) {
      float yaw = bearings[i] * math::Deg2Rad;
      float dist = i % 2 ? 20.f : 45.f;
      Vec3 at{std::sin(yaw) * dist, 1, std::cos(yaw) * dist};
      SceneObject& e = Object("Enemy" + std::to_string(i), at);
      e.tag = "Enemy";
      e.layer = kTargetLayer;
      e.AddComponent<BoxCollider>().size = {1, 4, 1};
      auto& b = e.AddComponent<PhysicsBody>();
      b.isKinematic = true;
      auto& h = e.AddComponent<HealthControllerEnemy>();
      h.hasHealthCanvas = false;
      h.maxHealth = 1e7f;  // they soak the whole minute of fire
      enemies.push_back(&h);
      Crate(at + Vec3(2, -1, -2));
    }
    ExtraGuns(t);
  }

  // The shop's four guns on the tank: machine guns on the front corners sharing one bullet ring,
  // flame throwers behind them reaching the enemies 20 units out.
  void ExtraGuns(SceneObject& tankObject) {
    SceneObject& sparks = Object("BulletHits", {0, 0, 0});
    auto& hits = sparks.AddComponent<Enabler>();
    for (int i = 0; i < 8; ++i) {
      SceneObject& e = Object("Hit" + std::to_string(i), {0, -100, 0}, &sparks.transform());
      auto& fx = e.AddComponent<ParticleEffect>();
      fx.looping = false;
      fx.duration = 0.1f;
      fx.burstCount = 8;
      fx.emissionRate = 0;
      fx.maxParticles = 12;
      e.AddComponent<AutoDisable>().lifetime = 0.5f;
      e.SetActive(false);
      hits.objects.push_back(&e);
    }
    SceneObject& ring = Object("GunBullets", {0, 0, 0});
    gunBullets = &ring.AddComponent<BulletManagerPlayer>();
    gunBullets->offset = 1;
    for (int i = 0; i < 24; ++i) {
      SceneObject& b = Object("Bullet" + std::to_string(i), {0, -60, 0}, &ring.transform());
      Object("Tracer", {0, -60, 0}, &b.transform()).AddComponent<MeshRenderer>();
      auto& flight = b.AddComponent<BulletControllerPlayer>();
      flight.bulletspeed = 160;
      flight.rayDis = 4;
      flight.hitEnabler = &hits;
      flight.layerMask = LayerMask{1u << kTargetLayer};
      b.SetActive(false);
      gunBullets->bullets.push_back(&b);
    }
    const float sides[] = {-1.2f, 1.2f};
    for (int i = 0; i < 4; ++i) {
      bool mg = i < 2;
      Vec3 mount{sides[i % 2], 1.8f, mg ? 2.8f : -0.6f};
      SceneObject& gunObject = Object(mg ? "MG" : "Flame", mount, &tankObject.transform());
      SceneObject& pivot = Object("Pivot", mount + Vec3(0, 0.2f, 0), &gunObject.transform());
      SceneObject& sensor = Object("Sensor", mount, &gunObject.transform());
      sensor.layer = kSensorLayer;
      auto& volume = sensor.AddComponent<SphereCollider>();
      volume.isTrigger = true;
      volume.radius = mg ? 60.f : 22.f;
      auto& sound = gunObject.AddComponent<AudioSource>();
      sound.clip = mg ? "machinegun" : "flame";
      if (mg) {
        SceneObject& muzzle = Object("Muzzle", mount + Vec3(0, 0.2f, 1), &pivot.transform());
        auto& gun = gunObject.AddComponent<MachineGunController>();
        gun.gun = &pivot.transform();
        gun.gunOutput = &muzzle.transform();
        gun.bulletManager = gunBullets;
        gun.damage = 60;
        gun.audioSource1 = &sound;
        sensor.AddComponent<MachineGunSensor>().controller = &gun;
      } else {
        SceneObject& fire = Object("Fire", mount + Vec3(0, 0.2f, 1), &pivot.transform());
        auto& flame = fire.AddComponent<ParticleEffect>();
        flame.playOnAwake = false;
        flame.emissionRate = 70;
        flame.maxParticles = 64;
        flame.colorOverLifetime = {{1, 0.95f, 0.8f, 1}, {1, 0.6f, 0.2f, 1}, {0.4f, 0.1f, 0.05f, 0.6f}};
        SceneObject& damager = Object("Damager", mount + Vec3(0, 0.2f, 20), &pivot.transform());
        damager.layer = kSensorLayer;
        auto& reach = damager.AddComponent<SphereCollider>();
        reach.isTrigger = true;
        reach.radius = 4;
        damager.AddComponent<FlameDamagerEnemy>().damage = 40;
        damager.SetActive(false);
        flameVolumes.push_back(&damager);
        auto& thrower = gunObject.AddComponent<FlameThrower>();
        thrower.gun = &pivot.transform();
        thrower.damager = &damager;
        thrower.flameParticle = &flame;
        thrower.audioSource1 = &sound;
        sensor.AddComponent<FlameThrowerSensor>().controller = &thrower;
      }
    }
  }

  // One frame of play: fire at the next bearing whenever the button is free.
  void Frame() {
    if (button->interactable) {
      const float bearings[] = {-40, -20, 0, 20, 40};
      turret->SetLocalRotation(math::Euler({0, bearings[shots % 5], 0}));
      tank->Shoot();
      ++shots;
    }
    int ring = gunBullets->bulletIndex;
    bool wasOn[2] = {flameVolumes[0]->activeSelf(), flameVolumes[1]->activeSelf()};
    scene->Frame(kFrame);
    // Both machine guns can fire in one frame: at most 2 of 24 slots, so the ring's step is exact.
    gunShots += (gunBullets->bulletIndex - ring + gunBullets->totalBullets) % gunBullets->totalBullets;
    for (int i = 0; i < 2; ++i) flamePulses += !wasOn[i] && flameVolumes[size_t(i)]->activeSelf();
  }
};

void BM_MainGunMinute(benchmark::State& state) {
  btAlignedAllocSetCustom(&bench::CountedMalloc, &bench::CountedFree);
  Range range;
  for (int level = 1; level < 10; ++level) range.tank->UpgradeReload();  // a well-upgraded gun fires often
  for (int i = 0; i < kWarmUpFrames; ++i) range.Frame();
  int shotsBefore = range.shots, gunShotsBefore = range.gunShots, pulsesBefore = range.flamePulses;
  double healthBefore = 0;
  for (auto* e : range.enemies) healthBefore += e->CurrentHealth();
  long long news = bench::heapAllocations, bulletAllocs = bench::libraryAllocations;
  for (auto _ : state) range.Frame();  // one frame of play per iteration
  long long measuredNews = bench::heapAllocations - news, measuredBullet = bench::libraryAllocations - bulletAllocs;
  double healthAfter = 0;
  for (auto* e : range.enemies) healthAfter += e->CurrentHealth();
  state.counters["allocs/frame"] = benchmark::Counter(double(measuredNews), benchmark::Counter::kAvgIterations);
  state.counters["bulletAllocs/frame"] =
      benchmark::Counter(double(measuredBullet), benchmark::Counter::kAvgIterations);
  state.counters["shots"] = double(range.shots - shotsBefore);
  state.counters["mgShots"] = double(range.gunShots - gunShotsBefore);
  state.counters["flamePulses"] = double(range.flamePulses - pulsesBefore);
  int burst = 0;
  for (auto* p : range.props) burst += !p->_renderer->enabled();
  state.counters["propsBurst"] = double(burst);
  // Hit points dealt in the measured part by blasts, bullets and flames: proof the shots land.
  state.counters["damageDealt"] = (healthBefore - healthAfter) * 1e7;
  btAlignedAllocSetCustom(nullptr, nullptr);
}
BENCHMARK(BM_MainGunMinute)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tl

BENCHMARK_MAIN();
