// A destructible prop: the intact model gives way to pre-broken pieces that are thrown outwards
// and frozen where they lie 5 seconds later. Enemy fire does not break props.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class MeshRenderer;
class Collider;
class PhysicsBody;
class NavMeshObstacle;

class PropController : public Behaviour {
 public:
  Ref<MeshRenderer> _renderer;
  std::vector<Ref<Collider>> colliders;
  std::vector<Ref<PhysicsBody>> rayfireParts;
  int partsCount = 0;
  Vec3 dir{0.f};
  float force = 0;
  Ref<SceneObject> enableParent;
  Ref<SceneObject> disableParent;
  Ref<NavMeshObstacle> navMeshObstacle;
  Vec3 offset{0.f};
  bool unhittable = false;

  void Awake() override { partsCount = int(rayfireParts.size()); }
  void Explode(bool enemyShoot);
  void ExplodeWithHit(Transform& hitter);
  static void Describe(TypeBuilder<PropController>& t);

 private:
  void Burst(const Vec3& centre);
  Routine StopThem();
};

}  // namespace tl
