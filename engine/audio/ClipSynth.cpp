#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/NoiseGenerator.h"
#include "engine/audio/StateVariableFilter.h"

namespace tl::synth {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// Rises from zero with time constant `attack`, then decays with time constant `decay`; zero at t = 0
// so that no clip starts with a step.
float Env(float t, float attack, float decay) { return (1.f - std::exp(-t / attack)) * std::exp(-t / decay); }

std::vector<float> WhiteNoise(size_t n, uint32_t seed) {
  NoiseGenerator g(seed);
  std::vector<float> w(n);
  for (float& v : w) v = g.Next();
  return w;
}

// Scales to the given peak, so that no clip clips and each sits at its intended loudness.
void Normalize(std::vector<float>& s, float peak) {
  float m = 0.f;
  for (float v : s) m = std::max(m, std::fabs(v));
  if (m <= 0.f) return;
  float k = peak / m;
  for (float& v : s) v *= k;
}

// A one-shot ends at exactly zero, however its tail was cut.
void FadeOut(std::vector<float>& s, int frames) {
  int n = int(s.size());
  frames = std::min(frames, n);
  for (int i = 0; i < frames; ++i) {
    float x = float(i + 1) / float(frames);
    s[size_t(n - frames + i)] *= 1.f - x * x * (3.f - 2.f * x);
  }
}

// Loops are rendered twice through the same noise and the same periodic controls: at the start of
// the second pass the filters hold what they will hold at its end, so the last sample runs on into
// the first as smoothly as any other pair. Every periodic control has a whole number of cycles per loop.
template <class Sample>
void RenderLoop(std::vector<float>& out, Sample&& sample) {
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < out.size(); ++i) {
      float v = sample(i);
      if (pass == 1) out[i] = v;
    }
}

// A whole number of cycles per loop, as close to `hz` as the loop length allows.
float LoopHz(float hz, size_t frames, int rate) {
  float seconds = float(frames) / float(rate);
  return std::max(1.f, std::round(hz * seconds)) / seconds;
}

}  // namespace

void Gunshot(std::vector<float>& out, int rate) {
  const float fs = float(rate);
  auto white = WhiteNoise(out.size(), 0x6a11u);
  StateVariableFilter burst, tail, crack;
  tail.Tune(160.f, 0.7f, fs);
  crack.Tune(3500.f, 0.7f, fs);
  float phase = 0.f;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / fs;
    float n = white[i];
    float crackV = crack.Process(n).high * Env(t, 0.0003f, 0.004f);
    burst.Tune(300.f + 5500.f * std::exp(-t / 0.05f), 0.8f, fs);
    float burstV = burst.Process(n).low * Env(t, 0.001f, 0.12f);
    float freq = 42.f + 80.f * std::exp(-t / 0.04f);
    phase += kTwoPi * freq / fs;
    float thump = std::sin(phase) * Env(t, 0.002f, 0.22f);
    float rumble = tail.Process(n).low * Env(t, 0.02f, 0.45f);
    out[i] = 0.9f * crackV + 1.2f * burstV + 1.0f * thump + 2.5f * rumble;
  }
  FadeOut(out, rate / 10);
  Normalize(out, 0.9f);
}

void Explosion(std::vector<float>& out, int rate) {
  const float fs = float(rate);
  auto white = WhiteNoise(out.size(), 0xb00au);
  StateVariableFilter onset, rumble1, rumble2, deep;
  onset.Tune(5000.f, 0.7f, fs);
  deep.Tune(70.f, 0.8f, fs);
  float phase = 0.f;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / fs;
    float n = white[i];
    float onsetV = onset.Process(n).low * Env(t, 0.0005f, 0.03f);
    float cutoff = 90.f + 900.f * std::exp(-t / 0.35f);
    rumble1.Tune(cutoff, 0.9f, fs);
    rumble2.Tune(cutoff, 0.7f, fs);
    float r = rumble2.Process(rumble1.Process(n).low).low * Env(t, 0.008f, 0.9f);
    float freq = 34.f + 45.f * std::exp(-t / 0.08f);
    phase += kTwoPi * freq / fs;
    float sub = std::sin(phase) * Env(t, 0.004f, 0.6f);
    float d = deep.Process(n).low * Env(t, 0.05f, 1.2f);
    out[i] = 0.8f * onsetV + 3.f * r + 0.9f * sub + 6.f * d;
  }
  FadeOut(out, rate / 5);
  Normalize(out, 0.9f);
}

void Engine(std::vector<float>& out, int rate) {
  const float fs = float(rate);
  const size_t n = out.size();
  auto white = WhiteNoise(n, 0xe61eu);
  const float f0 = LoopHz(44.f, n, rate);
  const float wobble = LoopHz(4.f, n, rate);
  static constexpr float kHarmonics[] = {1.f, 0.65f, 0.5f, 0.32f, 0.22f, 0.14f, 0.09f, 0.05f};
  StateVariableFilter rumble, tone;
  rumble.Tune(380.f, 0.7f, fs);
  tone.Tune(950.f, 0.6f, fs);
  RenderLoop(out, [&](size_t i) {
    float t = float(i) / fs;
    float hum = 0.f;
    for (int h = 0; h < 8; ++h) hum += kHarmonics[h] * std::sin(kTwoPi * f0 * float(h + 1) * t + 0.7f * float(h));
    // The cylinders' firing: each cycle of the fundamental carries a puff of noise.
    float firing = 0.5f + 0.5f * std::sin(kTwoPi * f0 * t);
    float noise = rumble.Process(white[i]).low * firing * firing;
    float v = hum * (1.f + 0.12f * std::sin(kTwoPi * wobble * t)) + 2.5f * noise;
    return tone.Process(v).low;
  });
  Normalize(out, 0.7f);
}

void MachineGun(std::vector<float>& out, int rate) {
  const float fs = float(rate);
  auto white = WhiteNoise(out.size(), 0x3a61u);
  StateVariableFilter crack, body;
  crack.Tune(2600.f, 0.9f, fs);
  body.Tune(900.f, 0.7f, fs);
  float phase = 0.f;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / fs;
    float n = white[i];
    float c = crack.Process(n).band * Env(t, 0.0004f, 0.01f);
    float b = body.Process(n).low * Env(t, 0.001f, 0.025f);
    phase += kTwoPi * (90.f + 110.f * std::exp(-t / 0.015f)) / fs;
    float thump = std::sin(phase) * Env(t, 0.001f, 0.022f);
    out[i] = 2.6f * c + 1.6f * b + 0.35f * thump;
  }
  // Decayed to nothing before the next round: looped, its last sample meets the next crack's silent start.
  FadeOut(out, rate / 50);
  Normalize(out, 0.8f);
}

void Flame(std::vector<float>& out, int rate) {
  const float fs = float(rate);
  const size_t n = out.size();
  auto white = WhiteNoise(n, 0xf1a3u);
  auto sparks = WhiteNoise(n, 0x5a4cu);
  const float flutter1 = LoopHz(3.f, n, rate), flutter2 = LoopHz(7.f, n, rate);
  StateVariableFilter hiss, roar, crackle;
  hiss.Tune(750.f, 0.6f, fs);
  roar.Tune(220.f, 0.7f, fs);
  crackle.Tune(3000.f, 1.2f, fs);
  RenderLoop(out, [&](size_t i) {
    float t = float(i) / fs;
    float amp = 1.f + 0.25f * std::sin(kTwoPi * flutter1 * t) + 0.15f * std::sin(kTwoPi * flutter2 * t + 1.f);
    float h = hiss.Process(white[i]).band;
    float r = roar.Process(white[i]).low;
    float spark = sparks[i] > 0.997f ? sparks[i] : 0.f;
    float c = crackle.Process(spark).band;
    return amp * (1.2f * h + 2.f * r) + 0.6f * c;
  });
  Normalize(out, 0.6f);
}

void Helicopter(std::vector<float>& out, int rate) {
  const float fs = float(rate);
  const size_t n = out.size();
  auto white = WhiteNoise(n, 0x4e11u);
  const float blade = LoopHz(17.f, n, rate);
  const float whine = LoopHz(1240.f, n, rate);
  StateVariableFilter chop, thud;
  chop.Tune(650.f, 0.8f, fs);
  thud.Tune(120.f, 0.8f, fs);
  RenderLoop(out, [&](size_t i) {
    float t = float(i) / fs;
    float bladePhase = std::fmod(blade * t, 1.f);
    // Each blade pass slaps the air: a sharp rise and a quick fall, then quiet until the next one.
    float slap = (1.f - std::exp(-bladePhase / 0.02f)) * std::exp(-bladePhase / 0.18f);
    float c = chop.Process(white[i]).low * slap;
    float d = thud.Process(white[i]).low * slap;
    float w = std::sin(kTwoPi * whine * t) + 0.3f * std::sin(kTwoPi * 2.f * whine * t);
    return 1.6f * c + 4.f * d + 0.04f * w;
  });
  Normalize(out, 0.7f);
}

void Impact(std::vector<float>& out, int rate) {
  const float fs = float(rate);
  auto white = WhiteNoise(out.size(), 0x1a9cu);
  StateVariableFilter knock;
  static constexpr float kPartials[][3] = {{310.f, 0.12f, 0.35f}, {770.f, 0.07f, 0.25f}, {1450.f, 0.04f, 0.15f}};
  float phase = 0.f;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / fs;
    knock.Tune(400.f + 2600.f * std::exp(-t / 0.04f), 0.7f, fs);
    float k = knock.Process(white[i]).low * Env(t, 0.0005f, 0.06f);
    float ring = 0.f;
    for (auto& p : kPartials) ring += p[2] * std::sin(kTwoPi * p[0] * t) * Env(t, 0.0005f, p[1]);
    phase += kTwoPi * (55.f + 40.f * std::exp(-t / 0.03f)) / fs;
    float thud = std::sin(phase) * Env(t, 0.002f, 0.08f);
    out[i] = 1.5f * k + ring + 0.8f * thud;
  }
  FadeOut(out, rate / 30);
  Normalize(out, 0.85f);
}

void Click(std::vector<float>& out, int rate) {
  const float fs = float(rate);
  auto white = WhiteNoise(out.size(), 0xc11cu);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / fs;
    out[i] = std::sin(kTwoPi * 1800.f * t) * Env(t, 0.0003f, 0.006f) + 0.2f * white[i] * Env(t, 0.0002f, 0.0015f);
  }
  FadeOut(out, rate / 200);
  Normalize(out, 0.5f);
}

void Rocket(std::vector<float>& out, int rate) {
  const float fs = float(rate);
  const float total = float(out.size()) / fs;
  auto white = WhiteNoise(out.size(), 0x70c4u);
  StateVariableFilter whoosh, low;
  low.Tune(150.f, 0.7f, fs);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / fs;
    float u = t / total;
    // The pitch of the rush climbs as the rocket leaves and sinks as it goes.
    float centre = u < 0.25f ? 400.f + 2100.f * (u / 0.25f) : 2500.f - 1900.f * ((u - 0.25f) / 0.75f);
    whoosh.Tune(centre, 1.4f, fs);
    float rise = std::min(1.f, t / 0.15f);
    float amp = rise * rise * (3.f - 2.f * rise) * std::exp(-std::max(0.f, t - 0.3f) / 0.5f);
    out[i] = amp * (1.5f * whoosh.Process(white[i]).band + 2.f * low.Process(white[i]).low);
  }
  FadeOut(out, rate / 10);
  Normalize(out, 0.8f);
}

void Rifle(std::vector<float>& out, int rate) {
  const float fs = float(rate);
  auto white = WhiteNoise(out.size(), 0x51f1u);
  StateVariableFilter crack, body, echo;
  crack.Tune(4200.f, 0.8f, fs);
  echo.Tune(900.f, 0.9f, fs);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / fs;
    float n = white[i];
    body.Tune(600.f + 3000.f * std::exp(-t / 0.015f), 0.8f, fs);
    float crackV = crack.Process(n).high * Env(t, 0.0002f, 0.003f);
    float bodyV = body.Process(n).low * Env(t, 0.0005f, 0.035f);
    // A faint slap back from the ground and walls, a few tens of milliseconds late.
    float late = t - 0.045f;
    float echoV = late > 0 ? echo.Process(n).band * Env(late, 0.004f, 0.09f) : 0.f;
    out[i] = 1.1f * crackV + 1.4f * bodyV + 0.5f * echoV;
  }
  FadeOut(out, rate / 20);
  Normalize(out, 0.85f);
}

}  // namespace tl::synth
