// A sound ready to be mixed: mono float samples in [-1, 1] at a known rate, made once at start-up.
#pragma once
#include <string>
#include <vector>

namespace tl {

struct AudioClip {
  std::string name;
  std::vector<float> samples;
  int sampleRate = 48000;
  bool loop = false;  // written so that its last sample runs on into its first without a click

  float length() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.f; }
};

}  // namespace tl
