/*
 * Makes clips from a fixed table in which one index serves kRecipes, clips_ and made_ alike. Both
 * constructors name every clip first; samples come only from Synthesise, reached at construction,
 * through Find or through PrepareNextPiece, and made_ keeps it from running twice for a clip.
 * Length and Loops read the table alone, so they need no library.
 */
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

// Rounds so that a float product just under a whole number loses no frame: 0.15 s gives 7200.
size_t Frames(const Recipe& r) { return size_t(std::lround(r.seconds * float(ClipLibrary::kSampleRate))); }

}  // namespace

ClipLibrary::ClipLibrary(Deferred) {
  // Room for the whole table up front means emplace_back never moves a clip, which keeps the
  // pointers from Find valid.
  clips_.reserve(std::size(kRecipes));
  for (auto& r : kRecipes) {
    AudioClip& c = clips_.emplace_back();
    c.name = r.name;
    c.sampleRate = kSampleRate;
    c.loop = r.loop;
  }
  made_.assign(clips_.size(), false);
}

ClipLibrary::ClipLibrary() : ClipLibrary(Deferred{}) {
  for (size_t i = 0; i < clips_.size(); ++i) Synthesise(i);
}

void ClipLibrary::Synthesise(size_t i) {
  if (made_[i]) return;
  AudioClip& c = clips_[i];
  // Sized first, because a recipe fills the vector it is given and never grows it.
  c.samples.assign(Frames(kRecipes[i]), 0.f);
  kRecipes[i].make(c.samples, kSampleRate);
  made_[i] = true;
}

const AudioClip* ClipLibrary::Find(std::string_view name) {
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].name == name) {
      Synthesise(i);
      return &clips_[i];
    }
  return nullptr;
}

int ClipLibrary::PiecesLeft() const {
  int left = 0;
  for (bool made : made_) left += made ? 0 : 1;
  return left;
}

void ClipLibrary::PrepareNextPiece() {
  for (size_t i = 0; i < clips_.size(); ++i)
    if (!made_[i]) {
      Synthesise(i);
      return;
    }
}

float ClipLibrary::Length(std::string_view name) {
  const Recipe* r = FindRecipe(name);
  // Goes by the rounded frame count, so the time matches the samples Synthesise makes.
  return r ? float(Frames(*r)) / float(kSampleRate) : -1.f;
}

bool ClipLibrary::Loops(std::string_view name) {
  const Recipe* r = FindRecipe(name);
  return r && r->loop;
}

}  // namespace tl
