// The GLSL of the engine's built-in programs. The world is left-handed (x right, y up, z
// forward); view space looks along +z.
#pragma once
#include <string>

namespace tl {

struct ShaderSources {
  std::string vertex, fragment;
  // "Lit", "LitPlain" (Lit for a material on the white texture), "Unlit", "Sky", "Particle"
  // (billboards), "Ribbon" (trails and lines), "ShadowDepth", "Copy", "DepthCopy".
  static ShaderSources For(const std::string& program);
};

}  // namespace tl
