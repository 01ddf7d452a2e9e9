// Keeps the tank in sight of the chase camera: scenery (trees, rocks) that stands between the
// camera and the tank is not drawn while it is there, and is drawn again once it is not. Each
// piece is taken as a sphere around its mesh, measured once at the start (scenery never moves).
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"
#include "engine/math/Math.h"

namespace tl {

class MeshRenderer;

class OccluderHider : public Behaviour {
 public:
  Ref<Transform> target;                     // the tank
  std::vector<Ref<SceneObject>> occluderRoots;  // whose meshes may be hidden: the scenery
  float clearance = 0.5f;  // how close to the line of sight a piece may come and still be drawn
  float keepNearTarget = 3;  // pieces this close to the tank stay drawn: the tank is beside them, not behind

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<OccluderHider>& t);

  // Is the sphere in the way of a look from `eye` to `at`?
  static bool Blocks(Vec3 eye, Vec3 at, Vec3 centre, float radius);

 private:
  // A look from the eye to the point, worked out once for all the pieces of a frame.
  struct Sight {
    Sight(Vec3 eye, Vec3 at);
    // How far along the look the centre's nearest point lies, as a share of its length; false
    // when that point is not strictly between the eye and the point (or the look has no length).
    bool Between(Vec3 centre, float& along) const;
    // Given `along` from Between: does the sphere reach the look there?
    bool Reaches(Vec3 centre, float along, float radius) const;
    Vec3 eye, line;
    float length2;
  };
  struct Piece {
    MeshRenderer* renderer;
    Vec3 centre;
    float radius;
    bool hidden;
  };
  void ShowAll();
  std::vector<Piece> pieces_;
};

}  // namespace tl
