// A camera: draws the scene from its object's pose into a rectangle of the screen. Cameras draw
// in ascending depth, so a minimap camera with a higher depth and a small rect lands on top of
// the main view. Screen points are in pixels from the bottom-left corner (y grows upwards).
#pragma once
#include "engine/core/EnumNames.h"
#include "engine/core/Component.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Ray.h"

namespace tl {

class Scene;

class Camera : public Component {
 public:
  enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f;  // may be negative for an orthographic camera: it then sees behind itself
  float farClipPlane = 1000.f;
  Vec4 rect{0, 0, 1, 1};     // viewport x, y, width, height as fractions of the screen
  float depth = 0.f;
  ClearFlags clearFlags = ClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the view's height in world units
  LayerMask cullingMask{0xffffffffu};
  // Seconds between redraws, 0 for every frame. Between redraws the last picture is shown again:
  // a minimap at 10 Hz costs a software rasteriser a sixth of its every-frame cost.
  float redrawInterval = 0.f;

  struct PixelRect {
    int x = 0, y = 0, width = 1, height = 1;
  };
  PixelRect pixelRect() const;  // the viewport on the current screen
  float aspect() const;
  Mat4 worldToCameraMatrix() const;
  Mat4 projectionMatrix() const;

  // World point -> (x, y) pixels, z = distance in front of the camera along its forward axis
  // (negative behind it).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // World point -> (x, y) as fractions of this camera's viewport, z as above.
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  // (x, y) pixels and z distance in front of the camera -> world point.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  // The ray from the near plane through a pixel.
  Ray ScreenPointToRay(const Vec2& screen) const;
  Ray ScreenPointToRay(const Vec3& screen) const { return ScreenPointToRay(Vec2(screen)); }

  // The scene's main camera: the enabled camera tagged "MainCamera", else the enabled camera
  // of lowest depth; null when none is enabled.
  static Camera* Main(Scene& scene);

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<Camera>& t);
};

// How scene files name the values.
template <> struct EnumNames<Camera::ClearFlags> {
  static constexpr std::string_view names[] = {"Skybox", "SolidColor", "Depth", "Nothing"};
};

}  // namespace tl
