// A trail behind a moving object (skid marks, smoke streaks): while emitting it drops a point
// every `minVertexDistance` it travels; each point lives `time` seconds and fades out as it ages.
// The points sit in a fixed ring; once it is full the oldest point makes room.
#pragma once
#include "engine/core/EnumNames.h"
#include <array>

#include "engine/render/Renderer.h"

namespace tl {

class TrailRenderer : public Renderer {
 public:
  enum class Alignment { View, Flat };  // facing the camera, or lying in the object's x-z plane

  static constexpr int kCapacity = 128;

  bool emitting = true;
  float time = 1.f;
  float width = 0.3f;
  Color color{1, 1, 1, 1};
  float minVertexDistance = 0.1f;
  Alignment alignment = Alignment::View;

  struct Point {
    Vec3 position{0.f};
    Vec3 up{0, 1, 0};  // the object's up when dropped (the flat trail's normal)
    double born = 0;
  };

  void Clear();
  // Clears every trail in an object's tree (its children too, active or not): for an object that
  // is put somewhere else at once, such as a pooled bullet fired again while still in flight,
  // which would otherwise draw a streak from where it was to where it is now.
  static void ClearAllIn(SceneObject& root);
  // The points still alive, oldest first.
  int pointCount() const { return count_; }
  const Point& point(int i) const { return ring_[size_t((head_ - count_ + i + kCapacity) % kCapacity)]; }
  // Ages out old points and drops a new one if the object moved far enough; called each frame.
  void Sample(double now);

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  static void Describe(TypeBuilder<TrailRenderer>& t);

 protected:
  const char* DefaultMaterialName() const override { return "Trail"; }

 private:
  std::array<Point, kCapacity> ring_{};
  int head_ = 0;  // where the next point goes
  int count_ = 0;
};

// How scene files name the values.
template <> struct EnumNames<TrailRenderer::Alignment> {
  static constexpr std::string_view names[] = {"View", "Flat"};
};

}  // namespace tl
