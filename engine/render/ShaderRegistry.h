// The shaders that materials can name: the engine's built-in "Lit", "Unlit", "Sky" and "Particle",
// and any that another module registers (the UI registers its own, drawn through its own path).
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/Shader.h"

namespace tl {

class ShaderRegistry {
 public:
  ShaderRegistry();  // with the built-in shaders
  ShaderRegistry(const ShaderRegistry&) = delete;

  // Null when no shader has that name.
  const Shader* Find(std::string_view name) const;
  // Adds a shader, or replaces the declaration of one with the same name (the address stays).
  const Shader& Register(Shader shader);
  const std::vector<std::unique_ptr<Shader>>& all() const { return shaders_; }

 private:
  std::vector<std::unique_ptr<Shader>> shaders_;
};

}  // namespace tl
