// The game's textures, generated in code by name: "white", "black", "checker", "tread" (track
// plates), "ground" (tileable noise detail), "crate" (boards in a frame), "smoke" (a soft round puff)
// and "spark" (a bright point). Each is made once, on first request, as 8-bit RGBA rows from the bottom up (GL order).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tl {

class TextureLibrary {
 public:
  struct Image {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Texel at (x, y), y counted from the bottom; x and y wrap around.
    const uint8_t* At(int x, int y) const;
  };

  // Null for a name the library cannot make.
  const Image* Get(std::string_view name);
  // Frees the image of that name (once uploaded it is not needed here); Get makes it again.
  void Forget(std::string_view name);
  // The next smaller mip level: half the size on each side (never below 1), each texel the
  // rounded mean of the 2 x 2 texels it covers (of the 2 x 1 where a side is 1 texel already).
  static Image HalfSize(const Image& image);
  static bool Knows(std::string_view name);
  static const std::vector<std::string_view>& Names();

 private:
  std::vector<std::unique_ptr<Image>> images_;
};

}  // namespace tl
