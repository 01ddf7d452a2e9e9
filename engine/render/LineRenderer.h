// A line through a list of points (a laser, a cable), drawn as a camera-facing band of `width`.
// Points are in world space, or in the object's space when useWorldSpace is off.
#pragma once
#include <vector>

#include "engine/render/Renderer.h"

namespace tl {

class LineRenderer : public Renderer {
 public:
  std::vector<Vec3> positions;
  float width = 0.1f;
  Color color{1, 1, 1, 1};
  bool useWorldSpace = true;
  bool loop = false;  // joins the last point back to the first

  int positionCount() const { return int(positions.size()); }
  void SetPositionCount(int n) { positions.resize(size_t(n < 0 ? 0 : n), Vec3(0.f)); }
  // Ignored outside 0 .. positionCount - 1.
  void SetPosition(int i, const Vec3& p);
  Vec3 GetPosition(int i) const;
  void SetPositions(const std::vector<Vec3>& ps) { positions.assign(ps.begin(), ps.end()); }
  Vec3 WorldPosition(int i) const;

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<LineRenderer>& t);

 protected:
  const char* DefaultMaterialName() const override { return "Line"; }
};

}  // namespace tl
