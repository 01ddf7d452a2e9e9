/*
 * Simulates a fixed-capacity pool of particles on the CPU. Play only sets flags and timers; the
 * next Simulate, run from LateUpdate, emits the burst and the rate's share, then ages and moves
 * the live particles. Those fill the first count_ slots of particles_, whose size is the capacity,
 * and the colour, size and position getters expect an index below count_. Awake must size the
 * array before emission can show anything.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/render/RenderWorld.h"

namespace tl {

// Calls fn on the effect of every descendant object (not this one), walking the tree in place so
// that a shot's Play allocates nothing.
template <class Fn>
void ParticleEffect::ForChildren(Fn fn) {
  struct Walk {
    static void Down(Transform& t, Fn& f) {
      for (Transform* child : t.children()) {
        // Effects already marked for destruction are passed over, but their object's children are
        // still visited.
        for (auto& c : child->object().components())
          if (auto* e = dynamic_cast<ParticleEffect*>(c.get()); e && !e->IsBeingDestroyed()) f(*e);
        Down(*child, f);
      }
    }
  };
  Walk::Down(transform(), fn);
}

float ParticleEffect::Random01() {
  // xorshift32: cheap, and each effect's own stream keeps the game's random sequence untouched.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result runs from 0 to just below 1. The state must
  // not be zero, as xorshift would stay there.
  return float(rng_ >> 8) / float(1u << 24);
}

// With randomness 0.25 the factor runs from 0.75 to 1.25, so a speed of 3 becomes 2.25 to 3.75.
float ParticleEffect::Vary(float v) { return v * (1.f + randomness * (Random01() * 2.f - 1.f)); }

void ParticleEffect::Awake() {
  particles_.assign(size_t(std::max(0, maxParticles)), Particle{});
  count_ = 0;
  playing_ = false;
  if (auto* w = scene().Get<RenderWorld>()) rng_ = w->NextSeed();
}

void ParticleEffect::OnEnable() {
  if (auto* w = scene().Get<RenderWorld>()) w->Add(*this);
  // Only this effect: a child goes by its own playOnAwake when it is enabled.
  if (playOnAwake) Play(false);
}

void ParticleEffect::OnDisable() {
  if (auto* w = scene().Get<RenderWorld>()) w->Remove(*this);
  // A hidden effect shows nothing when it comes back, unless it plays again.
  playing_ = false;
  count_ = 0;
}

void ParticleEffect::Restart() {
  // A capacity changed since the effect woke takes effect here, at a Play, never mid-frame.
  if (int(particles_.size()) != std::max(0, maxParticles)) {
    particles_.resize(size_t(std::max(0, maxParticles)));
    // Shrinking cuts off the particles at the end of the array, so the live count must follow.
    count_ = std::min(count_, int(particles_.size()));
  }
  playing_ = true;
  // The burst waits for the next Simulate and so leaves from the pose the object has by then.
  burstDue_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
}

void ParticleEffect::Play() { Play(true); }
void ParticleEffect::Play(bool withChildren) {
  // A cycle still emitting goes on; a finished or stopped one starts afresh (a muzzle flash
  // flashes on every shot even while the last flash's smoke is still out).
  if (!isEmitting()) Restart();
  // The walk already reaches every depth, so each effect is told to leave its own children alone;
  // passing true would visit the deeper ones again.
  if (withChildren) ForChildren([](ParticleEffect& e) { e.Play(false); });
}

void ParticleEffect::Stop() { Stop(true); }
void ParticleEffect::Stop(bool withChildren) {
  playing_ = false;
  // A Stop that comes before the first Simulate cancels the burst as well.
  burstDue_ = false;
  if (withChildren) ForChildren([](ParticleEffect& e) { e.Stop(false); });
}

void ParticleEffect::Clear() { Clear(true); }
void ParticleEffect::Clear(bool withChildren) {
  count_ = 0;
  if (withChildren) ForChildren([](ParticleEffect& e) { e.Clear(false); });
}

// A one-shot past its duration may still be playing, with particles in the air, yet no longer
// emitting; that is what lets Play restart it.
bool ParticleEffect::isEmitting() const { return playing_ && (looping || cycleTime_ < duration); }

void ParticleEffect::Emit(int n) {
  const bool world = simulationSpace == SimulationSpace::World;
  const Transform& t = transform();
  // Local particles are stored unposed, and ParticleWorldPosition applies the transform when read,
  // so they follow the object. World particles take the pose once, here.
  const Quat rot = world ? t.rotation() : math::Identity;
  const Vec3 origin = world ? t.position() : Vec3(0.f);
  const Vec3 scale = world ? t.lossyScale() : Vec3(1.f);
  for (int k = 0; k < n; ++k) {
    if (count_ >= int(particles_.size())) return;  // full: the oldest keep their place
    Particle& p = particles_[size_t(count_++)];
    Vec3 dir, offset;
    if (shape == Shape::Cone) {
      // A direction inside the cone (uniform over its cap) from a point on the emitting disc.
      float a = Random01() * 2.f * math::Pi;
      float cosMax = std::cos(math::Clamp(shapeAngle, 0.f, 90.f) * math::Deg2Rad);
      // Equal steps of the cosine cover equal areas of the cap. At a half angle of 60 degrees
      // cosMax is 0.5, and a draw of 0.5 gives c = 0.75, about 41 degrees off the axis.
      float c = 1.f - Random01() * (1.f - cosMax);
      float s = std::sqrt(std::max(0.f, 1.f - c * c));
      dir = {std::cos(a) * s, std::sin(a) * s, c};
      // The square root spreads the points evenly over the disc; without it they would crowd the
      // centre. Sharing the angle `a` with the direction makes particles fan outwards.
      float r = shapeRadius * std::sqrt(Random01());
      offset = {std::cos(a) * r, std::sin(a) * r, 0.f};
    } else {
      float z = Random01() * 2.f - 1.f, a = Random01() * 2.f * math::Pi;
      float s = std::sqrt(std::max(0.f, 1.f - z * z));
      dir = {std::cos(a) * s, std::sin(a) * s, z};
      // The cube root does the same for the ball's volume.
      offset = dir * (shapeRadius * std::cbrt(Random01()));
    }
    // The object's scale widens the emitting shape only; speed and particle size ignore it.
    p.position = origin + rot * (offset * scale);
    p.velocity = rot * dir * Vary(startSpeed);
    p.age = 0;
    // The floor keeps the later division age / lifetime defined.
    p.lifetime = std::max(0.01f, Vary(startLifetime));
    p.size = std::max(0.f, Vary(startSize));
    p.rotation = Random01() * 2.f * math::Pi;
    p.spin = (Random01() - 0.5f) * 1.5f;
  }
}

void ParticleEffect::Simulate(float dt) {
  if (!playing_ && count_ == 0) return;
  if (playing_) {
    if (burstDue_) {
      burstDue_ = false;
      Emit(burstCount);
    }
    float before = cycleTime_;
    cycleTime_ += dt;
    float emitFor = dt;
    // The last step of a one-shot emits only for the time left: with duration 5, a step from 4.9
    // to 5.1 emits for 0.1 s.
    if (!looping && cycleTime_ > duration) emitFor = std::max(0.f, duration - before);
    if (emitFor > 0 && emissionRate > 0) {
      // The fraction of a particle is carried over, so slow rates work at any frame rate: 10 per
      // second over 0.125 s owes 1.25, which emits one and keeps 0.25.
      emitDebt_ += emissionRate * emitFor;
      int n = int(emitDebt_);
      emitDebt_ -= float(n);
      Emit(n);
    }
    if (looping && duration > 0 && cycleTime_ >= duration) {
      // The overshoot carries into the new cycle, 5.2 of 5 becoming 0.2. A step longer than
      // several cycles still bursts once.
      cycleTime_ = std::fmod(cycleTime_, duration);
      Emit(burstCount);
    }
  }
  const Vec3 g = Vec3(0, -9.81f * gravity, 0) * dt;
  // Clamped at 0, so that strong drag or a long step halts a particle instead of reversing it.
  const float keep = std::max(0.f, 1.f - drag * dt);
  for (int i = 0; i < count_;) {
    Particle& p = particles_[size_t(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = particles_[size_t(--count_)];  // the last takes the dead one's place
      // `i` stays put, as the particle just moved into this slot has not been advanced yet.
      continue;
    }
    p.velocity = (p.velocity + g) * keep;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
    ++i;
  }
  if (playing_ && !looping && cycleTime_ >= duration && count_ == 0) playing_ = false;
}

void ParticleEffect::LateUpdate() { Simulate(scene().time.deltaTime()); }

Color ParticleEffect::ParticleColor(int i) const {
  const Particle& p = particles_[size_t(i)];
  float t = math::Clamp01(p.age / p.lifetime);
  Color c = startColor;
  if (!colorOverLifetime.empty()) {
    // With three colours and t = 0.75, `at` is 1.5: halfway from colour 1 to colour 2. At t = 1
    // both indices clamp to the last colour.
    float at = t * float(colorOverLifetime.size() - 1);
    size_t k = std::min(size_t(at), colorOverLifetime.size() - 1);
    size_t next = std::min(k + 1, colorOverLifetime.size() - 1);
    Color key = Color::Lerp(colorOverLifetime[k], colorOverLifetime[next], at - float(k));
    c = {c.r * key.r, c.g * key.g, c.b * key.b, c.a * key.a};
  }
  // Alpha also rises over the first tenth of the life, so sprites don't pop in: at t = 0.05 the
  // factor is 0.5 * 0.95 = 0.475.
  if (fadeOut) c.a *= std::min(1.f, t * 10.f) * (1.f - t);
  c.a = std::min(c.a, alphaCap);
  return c;
}

float ParticleEffect::ParticleSize(int i) const {
  const Particle& p = particles_[size_t(i)];
  float t = math::Clamp01(p.age / p.lifetime);
  return p.size * (1.f + (endSize - 1.f) * t);
}

Vec3 ParticleEffect::ParticleWorldPosition(int i) const {
  const Particle& p = particles_[size_t(i)];
  if (simulationSpace == SimulationSpace::World) return p.position;
  return transform().TransformPoint(p.position);
}

void ParticleEffect::Describe(TypeBuilder<ParticleEffect>& t) {
  t.Field("looping", &ParticleEffect::looping);
  t.Field("duration", &ParticleEffect::duration);
  t.Field("playOnAwake", &ParticleEffect::playOnAwake);
  t.Field("emissionRate", &ParticleEffect::emissionRate);
  t.Field("burstCount", &ParticleEffect::burstCount);
  t.Field("startLifetime", &ParticleEffect::startLifetime);
  t.Field("startSpeed", &ParticleEffect::startSpeed);
  t.Field("startSize", &ParticleEffect::startSize);
  t.Field("startColor", &ParticleEffect::startColor);
  t.Field("colorOverLifetime", &ParticleEffect::colorOverLifetime);
  t.Field("randomness", &ParticleEffect::randomness);
  t.Field("endSize", &ParticleEffect::endSize);
  t.Field("fadeOut", &ParticleEffect::fadeOut);
  t.Field("gravity", &ParticleEffect::gravity);
  t.Field("drag", &ParticleEffect::drag);
  t.Field("shape", &ParticleEffect::shape);
  t.Field("shapeAngle", &ParticleEffect::shapeAngle);
  t.Field("shapeRadius", &ParticleEffect::shapeRadius);
  t.Field("simulationSpace", &ParticleEffect::simulationSpace);
  t.Field("maxParticles", &ParticleEffect::maxParticles);
  DescribeRenderer(t);
  // The casts pick the overloads without arguments, which include the children.
  t.Op("Play", static_cast<void (ParticleEffect::*)()>(&ParticleEffect::Play));
  t.Op("Stop", static_cast<void (ParticleEffect::*)()>(&ParticleEffect::Stop));
  t.Op("Clear", static_cast<void (ParticleEffect::*)()>(&ParticleEffect::Clear));
}

}  // namespace tl
