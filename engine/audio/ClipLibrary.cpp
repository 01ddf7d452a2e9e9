#include "engine/audio/ClipLibrary.h"

#include <cmath>

#include "engine/audio/ClipSynth.h"

namespace tl {
namespace {

struct Recipe {
  std::string_view name;
  float seconds;
  bool loop;
  void (*make)(std::vector<float>&, int);
};

// Loop lengths are whole numbers of the sound's own cycles (the machine gun's is its rate of fire).
constexpr Recipe kRecipes[] = {
    {"gunshot", 1.4f, false, &synth::Gunshot},
    {"explosion", 3.2f, false, &synth::Explosion},
    {"engine", 1.0f, true, &synth::Engine},
    {"machinegun", 0.15f, true, &synth::MachineGun},
    {"flame", 2.0f, true, &synth::Flame},
    {"helicopter", 1.0f, true, &synth::Helicopter},
    {"impact", 0.5f, false, &synth::Impact},
    {"click", 0.04f, false, &synth::Click},
    {"rocket", 1.6f, false, &synth::Rocket},
    {"rifle", 0.35f, false, &synth::Rifle},
};

const Recipe* FindRecipe(std::string_view name) {
  for (auto& r : kRecipes)
    if (r.name == name) return &r;
  return nullptr;
}

size_t Frames(const Recipe& r) { return size_t(std::lround(r.seconds * float(ClipLibrary::kSampleRate))); }

}  // namespace

ClipLibrary::ClipLibrary() {
  clips_.reserve(std::size(kRecipes));
  for (auto& r : kRecipes) {
    AudioClip& c = clips_.emplace_back();
    c.name = r.name;
    c.sampleRate = kSampleRate;
    c.loop = r.loop;
    c.samples.assign(Frames(r), 0.f);
    r.make(c.samples, kSampleRate);
  }
}

const AudioClip* ClipLibrary::Find(std::string_view name) const {
  for (auto& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

float ClipLibrary::Length(std::string_view name) {
  const Recipe* r = FindRecipe(name);
  return r ? float(Frames(*r)) / float(kSampleRate) : -1.f;
}

bool ClipLibrary::Loops(std::string_view name) {
  const Recipe* r = FindRecipe(name);
  return r && r->loop;
}

}  // namespace tl
