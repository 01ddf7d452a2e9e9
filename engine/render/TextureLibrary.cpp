/*
 * Paints small RGBA images from formulas and keeps them by name. A lookup that misses scans the
 * recipe table, and Make runs the recipe's shading function once per texel with u and v between 0
 * and 1. Those functions share a kit of smooth steps, a lattice hash and wrapping noise that holds
 * no state, so a forgotten image comes back identical when it is asked for again. HalfSize stands
 * apart from the cache and works on whatever image it is given.
 */
#include "engine/render/TextureLibrary.h"

#include <algorithm>
#include <cmath>

namespace tl {
namespace {

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Eases from 0 at e0 to 1 at e1 and is flat beyond both; a falling edge is written as 1 -
// Smooth(...). e0 and e1 must differ, since their difference is the divisor.
float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
// The clamp comes first because a value past 255 would wrap around in the cast. Rounds to nearest:
// 0.5 gives 127.5, stored as 128.
uint8_t Byte(float v) { return uint8_t(std::lround(Clamp01(v) * 255.f)); }

// A repeatable lattice hash in [0, 1).
float Hash(int x, int y, int seed) {
  // Unsigned on purpose: these products overflow, which wraps for unsigned integers but is
  // undefined for signed ones.
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // 24 bits are as many as a float holds exactly, so even the largest value, 0xffffff, stays below
  // 1 after the division.
  return float(h & 0xffffffu) / float(0x1000000);
}

// Value noise on a lattice of `period` cells that wraps, so the texture tiles without seams.
float PeriodicNoise(float u, float v, int period, int seed) {
  float x = u * float(period), y = v * float(period);
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  float fx = x - float(x0), fy = y - float(y0);
  // The remainder of a negative number is negative in C++, hence the second modulo: with period 8,
  // -1 becomes 7. Index 8 becomes 0, which joins the right edge to the left.
  auto at = [&](int i, int j) { return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed); };
  // Eased weights have zero slope at the cell borders, so the lattice does not show as creases.
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// Each octave doubles the period and halves the weight; whole-number periods keep the sum
// tileable. Dividing by the summed weights (0.5 + 0.25 + 0.125 = 0.875 for three octaves) keeps
// the result between 0 and 1. Needs at least one octave, or it divides zero by zero.
float Fbm(float u, float v, int basePeriod, int octaves, int seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  int period = basePeriod;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * PeriodicNoise(u, v, period, seed + i * 17);
    norm += amp;
    amp *= 0.5f;
    period *= 2;
  }
  return sum / norm;
}

using Shade = void (*)(float u, float v, float out[4]);

std::unique_ptr<TextureLibrary::Image> Make(std::string_view name, int w, int h, Shade shade) {
  auto img = std::make_unique<TextureLibrary::Image>();
  img->name = std::string(name);
  img->width = w;
  img->height = h;
  img->rgba.resize(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Starts as opaque white, so a shade that sets only the colour leaves alpha at 1.
      float c[4] = {1, 1, 1, 1};
      // Samples at texel centres: a width of 4 gives 0.125, 0.375, 0.625 and 0.875, so u and v
      // never reach 0 or 1.
      shade((float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h), c);
      uint8_t* p = &img->rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
      for (int i = 0; i < 4; ++i) p[i] = Byte(c[i]);
    }
  return img;
}

void White(float, float, float c[4]) { c[0] = c[1] = c[2] = c[3] = 1; }
void Black(float, float, float c[4]) { c[0] = c[1] = c[2] = 0; c[3] = 1; }

void Checker(float u, float v, float c[4]) {
  bool odd = (int(u * 8) + int(v * 8)) % 2 == 1;
  c[0] = c[1] = c[2] = odd ? 0.55f : 0.92f;
}

// Track plates crossing the track, four per tile along v, with a dark gap between plates, a
// bevel that catches the light, two grip ridges and the guide horns down the middle.
void Tread(float u, float v, float c[4]) {
  float f = v * 4 - std::floor(v * 4);  // position within one plate
  // Rises over the first 8% of the plate and falls between 80% and 90%; the last tenth stays 0 and
  // forms the gap, where only the 0.18 base brightness below remains.
  float plate = Smooth(0.0f, 0.08f, f) * (1 - Smooth(0.80f, 0.90f, f));
  float bevel = 1 - 0.35f * Smooth(0.55f, 0.80f, f);
  float ridge = 1 - 0.25f * (std::fabs(f - 0.33f) < 0.05f ? 1.f : 0.f) - 0.25f * (std::fabs(f - 0.58f) < 0.05f ? 1.f : 0.f);
  float horn = std::fabs(u - 0.5f) < 0.06f ? 0.75f : 1.f;
  float edge = 0.85f + 0.15f * Smooth(0.0f, 0.12f, std::min(u, 1 - u));
  float grit = 0.9f + 0.1f * PeriodicNoise(u, v, 16, 5);
  float l = 0.18f + 0.72f * plate * bevel * ridge * horn * edge * grit;
  c[0] = l;
  c[1] = l * 0.98f;
  c[2] = l * 0.94f;
}

// Soil detail that tiles: gentle patches over finer grain, kept around a light grey
// so that the material's colour decides the ground's hue and the repeat does not show.
void Ground(float u, float v, float c[4]) {
  float broad = Fbm(u, v, 3, 3, 11);
  float mid = Fbm(u, v, 12, 2, 29);
  float fine = Fbm(u, v, 48, 2, 23);
  // Taking 0.5 from each noise centres it, so the layers add contrast without shifting the mean of
  // 0.74. The extremes are 0.74 plus or minus 0.35, and the top one, 1.09, is why the channels are
  // clamped.
  float l = 0.74f + 0.22f * (broad - 0.5f) + 0.26f * (mid - 0.5f) + 0.22f * (fine - 0.5f);
  float warm = 0.06f * (broad - 0.5f);
  c[0] = Clamp01(l + warm);
  c[1] = Clamp01(l);
  c[2] = Clamp01(l - warm * 1.5f);
}

// Boards across a frame, as on an ammunition crate.
void Crate(float u, float v, float c[4]) {
  float frame = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
  bool onFrame = frame < 0.1f;
  float board = v * 5 - std::floor(v * 5);
  float gap = onFrame ? 1.f : Smooth(0.0f, 0.05f, board) * (1 - Smooth(0.95f, 1.0f, board));
  // Four noise cells across u against 64 along v stretch the grain along the boards; the board's
  // index in the seed gives each board its own pattern.
  float grain = 0.85f + 0.15f * PeriodicNoise(u * 0.5f, v * 8.f, 8, 61 + int(v * 5));
  float l = (onFrame ? 0.72f : 0.86f) * grain * (0.45f + 0.55f * gap);
  if (onFrame) l *= 0.8f + 0.2f * Smooth(0.0f, 0.03f, frame);
  c[0] = l;
  c[1] = l * 0.93f;
  c[2] = l * 0.85f;
}

// A soft, slightly lumpy puff: white, the shape carried by alpha.
void Smoke(float u, float v, float c[4]) {
  float dx = u - 0.5f, dy = v - 0.5f;
  float r = std::sqrt(dx * dx + dy * dy) * 2;
  float lumps = 0.75f + 0.5f * Fbm(u, v, 4, 3, 51);
  // The noise scales the radius by 1.025 to 1.2, which makes the outline uneven. As the factor
  // stays above 1, alpha reaches zero before r = 1, so the puff is not cut off at the image's
  // sides.
  float a = (1 - Smooth(0.15f, 1.0f, r * (1.2f - 0.35f * (lumps - 0.75f)))) * std::min(1.f, lumps);
  c[0] = c[1] = c[2] = 1;
  // Mostly squared to thin the rim: 0.5 becomes about 0.26, while the centre stays near its full
  // value.
  c[3] = Clamp01(a * a * 0.95f + a * 0.05f);
}

// A hot point with a short four-point glint.
void Spark(float u, float v, float c[4]) {
  float dx = std::fabs(u - 0.5f) * 2, dy = std::fabs(v - 0.5f) * 2;
  float r = std::sqrt(dx * dx + dy * dy);
  float core = std::exp(-r * r * 18.f);
  // Each product is narrow on one axis and long on the other; together they make the four points.
  float glint = std::exp(-dx * 40.f) * std::exp(-dy * 5.f) + std::exp(-dy * 40.f) * std::exp(-dx * 5.f);
  // The exponentials never reach zero by themselves; this fade ends them at r = 1, so no square
  // border shows.
  float a = Clamp01(core + 0.35f * glint) * (1 - Smooth(0.85f, 1.f, r));
  c[0] = c[1] = c[2] = 1;
  c[3] = a;
}

// The name views a string literal, so views handed out by Names stay valid for the whole run.
struct Recipe {
  std::string_view name;
  int w, h;
  Shade shade;
};
const Recipe kRecipes[] = {
    {"white", 4, 4, White},         {"black", 4, 4, Black},        {"checker", 64, 64, Checker},
    {"tread", 64, 128, Tread},      {"ground", 256, 256, Ground}, {"smoke", 64, 64, Smoke},
    {"spark", 32, 32, Spark},       {"crate", 128, 128, Crate},
};

}  // namespace

// Returns the first of four bytes. Width and height must not be zero; x = -1 on a 64-wide image
// reads column 63.
const uint8_t* TextureLibrary::Image::At(int x, int y) const {
  x = ((x % width) + width) % width;
  y = ((y % height) + height) % height;
  return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
}

// Images are held through unique_ptr, so growing the vector moves only the pointers and an Image
// already handed out keeps its address until Forget or the library's end.
const TextureLibrary::Image* TextureLibrary::Get(std::string_view name) {
  for (auto& i : images_)
    if (i->name == name) return i.get();
  for (auto& r : kRecipes)
    if (r.name == name) {
      images_.push_back(Make(r.name, r.w, r.h, r.shade));
      return images_.back().get();
    }
  return nullptr;
}

// Pointers that Get returned for this name dangle afterwards. A name with no image held is
// ignored.
void TextureLibrary::Forget(std::string_view name) {
  std::erase_if(images_, [&](const std::unique_ptr<Image>& i) { return i->name == name; });
}

TextureLibrary::Image TextureLibrary::HalfSize(const Image& from) {
  Image to;
  to.name = from.name;
  to.width = std::max(1, from.width / 2);
  to.height = std::max(1, from.height / 2);
  to.rgba.resize(size_t(to.width) * size_t(to.height) * 4);
  for (int y = 0; y < to.height; ++y)
    for (int x = 0; x < to.width; ++x) {
      // The clamp repeats the only column of a 1-wide image. An odd side loses its last texel:
      // width 5 becomes 2 and reads columns 0 to 3.
      const int x0 = std::min(2 * x, from.width - 1), x1 = std::min(2 * x + 1, from.width - 1);
      const int y0 = std::min(2 * y, from.height - 1), y1 = std::min(2 * y + 1, from.height - 1);
      const uint8_t *a = from.At(x0, y0), *b = from.At(x1, y0), *c = from.At(x0, y1), *d = from.At(x1, y1);
      uint8_t* out = &to.rgba[(size_t(y) * size_t(to.width) + size_t(x)) * 4];
      // Adding 2 rounds instead of truncating: 1, 1, 2, 2 gives 8 / 4 = 2. The sum is done in int,
      // so four times 255 does not overflow.
      for (int i = 0; i < 4; ++i) out[i] = uint8_t((a[i] + b[i] + c[i] + d[i] + 2) / 4);
    }
  return to;
}

bool TextureLibrary::Knows(std::string_view name) {
  for (auto& r : kRecipes)
    if (r.name == name) return true;
  return false;
}

const std::vector<std::string_view>& TextureLibrary::Names() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> n;
    for (auto& r : kRecipes) n.push_back(r.name);
    return n;
  }();
  return names;
}

}  // namespace tl
