// What a shader offers to materials: its named properties (kind and default value) and the
// keywords it understands, plus which of the engine's GL programs draws it. Pure data: the GL side
// lives with the graphics device, so materials work the same in a headless run.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace tl {

class Shader {
 public:
  enum class Kind { Float, Int, Color, Range, Texture, Vector };
  // How the frame draws materials of this shader.
  enum class Usage {
    Surface,   // meshes, trails and lines (the "Lit" and "Unlit" programs)
    Sky,       // the full-screen sky behind everything
    Particle,  // camera-facing billboards (also used for trails and lines)
    External,  // drawn by another module (the UI); the renderer never binds it
  };
  struct Property {
    std::string name;
    Kind kind = Kind::Float;
    Vec4 value{0.f};        // numbers in x; colours and vectors in xyzw
    std::string texture;    // the default texture name of a Texture property
    float min = 0, max = 1; // the slider range of a Range property
  };

  Shader() = default;
  Shader(std::string name, Usage usage, std::string program, int renderQueue = 2000)
      : name(std::move(name)), usage(usage), program(std::move(program)), renderQueue(renderQueue) {}

  std::string name;
  Usage usage = Usage::Surface;
  std::string program;  // the built-in GL program that draws it: "Lit", "Unlit", "Sky", "Particle"
  int renderQueue = 2000;  // below 2500 draws opaque, from 2500 on blended after the opaque pass
  std::vector<Property> properties;
  std::vector<std::string> keywords;  // at most 32; a material's keywords reach the GL program as bits

  // Declaration helpers, chainable.
  Shader& Float(std::string n, float v);
  Shader& Int(std::string n, int v);
  Shader& Range(std::string n, float v, float lo, float hi);
  Shader& ColorProperty(std::string n, const Color& c);
  Shader& Vector(std::string n, const Vec4& v);
  Shader& Texture(std::string n, std::string defaultTexture);
  Shader& Keyword(std::string k);

  int PropertyIndex(std::string_view n) const;  // -1 when the shader has no such property
  int KeywordIndex(std::string_view k) const;   // -1 when the shader does not know the keyword
};

}  // namespace tl
