// A particle effect: emits camera-facing sprites from a cone or a sphere at a rate per second
// and in bursts, lets them rise or fall, grow and fade, and draws them with its material
// (default "Particle"). Play and Stop act on the effects of the children too. Stopping ends the
// emission only: particles already out live out their lives. The particles sit in an array of
// `maxParticles` made once, when the effect wakes; the frame never allocates.
#pragma once
#include "engine/core/EnumNames.h"
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace tl {

class ParticleEffect : public Renderer {
 public:
  enum class Shape { Cone, Sphere };
  enum class SimulationSpace { World, Local };

  bool looping = true;
  float duration = 5.f;      // seconds of one emission cycle
  bool playOnAwake = true;   // plays whenever its object becomes active
  float emissionRate = 10.f; // particles per second while emitting
  int burstCount = 0;        // particles at the start of each cycle
  float startLifetime = 1.5f;
  float startSpeed = 3.f;
  float startSize = 0.5f;
  Color startColor{1, 1, 1, 1};
  // Colours a particle passes through over its life, evenly spaced from birth to death and
  // multiplied by startColor (a flame runs from white-yellow through orange to a dark red).
  // Empty: the start colour throughout.
  std::vector<Color> colorOverLifetime;
  float randomness = 0.25f;  // each particle's lifetime, speed and size vary by up to this fraction
  float endSize = 1.5f;      // size at the end of a life, as a multiple of the start size
  bool fadeOut = true;       // alpha falls to 0 over the life
  float alphaCap = 1.f;      // not authored: the most alpha any particle shows (reduced flashes)
  float gravity = 0.f;       // multiples of 9.81 m/s² downwards; negative rises like smoke
  float drag = 0.f;          // velocity lost per second, as a fraction
  Shape shape = Shape::Cone; // a cone opens along the object's forward axis
  float shapeAngle = 25.f;   // the cone's half angle, degrees
  float shapeRadius = 0.1f;  // the emitting disc's (cone) or ball's (sphere) radius
  SimulationSpace simulationSpace = SimulationSpace::World;
  int maxParticles = 256;    // read when the effect wakes and at each Play

  struct Particle {
    Vec3 position{0.f};  // world or local, as simulationSpace says
    Vec3 velocity{0.f};
    float age = 0, lifetime = 1, size = 1, rotation = 0, spin = 0;
  };

  void Play();  // with the children
  void Play(bool withChildren);
  void Stop();  // with the children
  void Stop(bool withChildren);
  void Clear();  // with the children: removes every live particle
  void Clear(bool withChildren);
  void Emit(int count);

  // Playing from Play until Stop, or for a one-shot effect until its cycle has ended and its
  // last particle has died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const;
  bool IsAlive() const { return playing_ || count_ > 0; }
  int particleCount() const { return count_; }
  const Particle& particle(int i) const { return particles_[size_t(i)]; }
  // Colour and size of a live particle now, as drawn.
  Color ParticleColor(int i) const;
  float ParticleSize(int i) const;
  Vec3 ParticleWorldPosition(int i) const;

  // Advances the effect; the effect does it itself every frame after LateUpdate's move.
  void Simulate(float dt);

  void Awake() override;
  void ReserveForWake() override { particles_.reserve(size_t(std::max(0, maxParticles))); }
  // An effect of a loaded scene (a pooled one waits inactive until its first use) has its room
  // before play, too.
  void PlanAhead() override { ReserveForWake(); }
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  static void Describe(TypeBuilder<ParticleEffect>& t);

 protected:
  const char* DefaultMaterialName() const override { return "Particle"; }

 private:
  template <class Fn> void ForChildren(Fn fn);
  float Random01();
  float Vary(float v);
  void Restart();

  std::vector<Particle> particles_;
  int count_ = 0;
  bool playing_ = false;
  bool burstDue_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;
  uint32_t rng_ = 0x9e3779b9u;
};

// How scene files name the values.
template <> struct EnumNames<ParticleEffect::Shape> {
  static constexpr std::string_view names[] = {"Cone", "Sphere"};
};
template <> struct EnumNames<ParticleEffect::SimulationSpace> {
  static constexpr std::string_view names[] = {"World", "Local"};
};

}  // namespace tl
