/*
 * Explode and ExplodeWithHit differ in when they refuse and where they put the centre of the
 * blast. Both end in Burst, which hides the intact model, pushes the pieces away from that centre
 * and starts the delayed freeze. Awake must have set partsCount by then: while it is 0, no piece
 * is pushed or frozen.
 */
#include "scripts/PropController.h"

#include "engine/ai/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/MeshRenderer.h"

namespace tl {

void PropController::Explode(bool enemyShoot) {
  if (enemyShoot) return;
  Burst(transform().position() + offset);
}

void PropController::ExplodeWithHit(Transform& hitter) {
  if (unhittable) return;
  // The centre lies 2 units below the hitter, so a piece level with it is also pushed upwards: one
  // 2 units to the side gets the direction (0.71, 0.71, 0).
  Burst(hitter.position() - Vec3(0.f, 2.f, 0.f));
}

void PropController::Burst(const Vec3& centre) {
  if (_renderer) _renderer->SetEnabled(false);
  for (auto& c : colliders)
    if (c) c->SetEnabled(false);
  if (enableParent) enableParent->SetActive(true);
  if (navMeshObstacle) navMeshObstacle->SetEnabled(false);
  if (disableParent) disableParent->SetActive(false);
  for (int i = 0; i < partsCount && size_t(i) < rayfireParts.size(); ++i) {
    PhysicsBody* piece = rayfireParts[size_t(i)].Get();
    if (!piece) continue;
    dir = piece->position() - centre;
    float len = glm::length(dir);
    // Only the direction is kept, so distance does not weaken the impulse. A piece right on the
    // centre has no direction and gets no push, which avoids a division by zero.
    dir = len > 0.00001f ? dir / len : Vec3(0.f);
    piece->AddForce(dir * force, ForceMode::Impulse);
  }
  StartRoutine(StopThem());
}

Routine PropController::StopThem() {
  co_await WaitSeconds{5.f};
  // Each reference is tested again, because a piece may have been destroyed during the wait.
  for (int i = 0; i < partsCount && size_t(i) < rayfireParts.size(); ++i)
    if (PhysicsBody* piece = rayfireParts[size_t(i)].Get()) piece->SetKinematic(true);
}

void PropController::Describe(TypeBuilder<PropController>& t) {
  t.Field("_renderer", &PropController::_renderer)
      .Field("colliders", &PropController::colliders)
      .Field("rayfireParts", &PropController::rayfireParts)
      .Field("force", &PropController::force)
      .Field("enableParent", &PropController::enableParent)
      .Field("disableParent", &PropController::disableParent)
      .Field("navMeshObstacle", &PropController::navMeshObstacle)
      .Field("offset", &PropController::offset)
      .Field("unhittable", &PropController::unhittable);
  t.State("partsCount", &PropController::partsCount);
  t.State("dir", &PropController::dir);
}

}  // namespace tl
