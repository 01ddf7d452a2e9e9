/*
 * Awake collects the bodies and colliders of the object's tree and puts them in the animated
 * state. ToggleRagdoll with true swaps animation for physics, pushes the pelvis and schedules
 * FreezeRagdoll, which stops everything and may start the sinking. The two collected lists are
 * what these steps share, so a body or collider added to the tree after Awake is not switched.
 */
#include "scripts/RagdollManager.h"

#include "engine/animation/Animator.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"

namespace tl {

namespace {

// Every T of o's tree, inactive parts too, in tree order, straight into the list that keeps them.
template <class T>
void Gather(const SceneObject& o, std::vector<Ref<T>>& out) {
  for (auto& c : o.components())
    if (!c->IsBeingDestroyed())
      if (T* t = AsKind<T>(c.get())) out.push_back(t);
  for (Transform* child : o.transform().children()) Gather(child->object(), out);
}

}  // namespace

void RagdollManager::Awake() {
  ragBodies.clear();
  ragColliders.clear();
  Gather(object(), ragBodies);
  Gather(object(), ragColliders);
  // With state false the method returns before it uses the attacker or the explosion flag, so its
  // own transform merely fills the parameter.
  ToggleRagdoll(false, transform(), true);
}

void RagdollManager::ReserveForWake() {
  // A soldier made ahead of its spawn: the lists get their room now and are left empty.
  Gather(object(), ragBodies);
  Gather(object(), ragColliders);
  // Clearing a vector keeps its capacity, so the gathering in Awake need not allocate unless the
  // tree has grown.
  ragBodies.clear();
  ragColliders.clear();
}

Vec3 RagdollManager::PushFor(const Transform& attackerPos, bool itsExplosion) const {
  // The source is taken 3 units behind the attacker, so a victim standing right on it is still
  // thrown along the attacker's facing instead of getting a zero direction.
  Vec3 source = attackerPos.position() - 3.f * attackerPos.forward();
  Vec3 own = transform().position();
  Vec3 d{own.x - source.x, 0.f, own.z - source.z};
  float len = glm::length(d);
  d = len > 0.00001f ? d / len : Vec3(0.f);
  // The lift is added after normalising, so an explosion pushes harder in total: direction (1, 0,
  // 0) with upPower 1 and attackerPower 10 gives (10, 10, 0), about 14.1 long.
  if (itsExplosion) return Vec3(d.x, d.y + upPower, d.z) * attackerPower;
  return d * attackerPower;
}

void RagdollManager::ToggleRagdoll(bool state, Transform& attackerPos, bool itsExplosion) {
  if (!noAnimator && animator) animator->SetEnabled(!state);
  // Bodies are released before the push below, since an impulse does not move a kinematic body.
  for (auto& b : ragBodies) if (b) b->SetKinematic(!state);
  for (auto& c : ragColliders) if (c) c->SetEnabled(state);
  if (!state) return;
  Vec3 push = PushFor(attackerPos, itsExplosion);
  if (pelvisRb) pelvisRb->AddForce(push, ForceMode::Impulse);
  Invoke("FreezeRagdoll", 6.f);
}

void RagdollManager::FreezeRagdoll() {
  if (!noAnimator && animator) animator->SetEnabled(false);
  for (auto& b : ragBodies) if (b) b->SetKinematic(true);
  for (auto& c : ragColliders) if (c) c->SetEnabled(false);
  if (disappear) StartRoutine(DisappearTheCorpse());
}

Routine RagdollManager::DisappearTheCorpse() {
  if (!soldierT) co_return;
  Vec3 p = soldierT->position();
  Vec3 target{p.x, -3.f, p.z};
  // soldierT is tested again after each wait, as it may be destroyed meanwhile. The loop ends
  // within 0.5 of the target, so a corpse starting at height 0 sinks about 2.5 units in half a
  // second.
  while (soldierT && math::Distance(soldierT->position(), target) > 0.5f) {
    soldierT->SetPosition(math::MoveTowards(soldierT->position(), target, 5.f * scene().time.deltaTime()));
    co_await NextFrame{};
  }
  if (soldierT) soldierT->object().SetActive(false);
}

void RagdollManager::Describe(TypeBuilder<RagdollManager>& t) {
  t.Field("animator", &RagdollManager::animator)
      .Field("attackerPower", &RagdollManager::attackerPower)
      .Field("upPower", &RagdollManager::upPower)
      .Field("pelvisRb", &RagdollManager::pelvisRb)
      .Field("soldierT", &RagdollManager::soldierT)
      .Field("noAnimator", &RagdollManager::noAnimator)
      .Field("disappear", &RagdollManager::disappear);
  t.Op("FreezeRagdoll", &RagdollManager::FreezeRagdoll);
  t.State("ragBodies", &RagdollManager::ragBodies);
  t.State("ragColliders", &RagdollManager::ragColliders);
}

}  // namespace tl
