// The scene's physics: a Bullet dynamics world fed by the scene's bodies, colliders and joints,
// stepped once per physics step, with ray casts, overlap queries and contact reports.
//
// One step (PhysicsStep, after every FixedUpdate):
//   1. Edits since the last step are taken in: colliders switched on or off, made triggers or
//      solid, resized or moved to another layer; bodies' mass, drag, gravity and kinematic flags
//      (PhysicsBody::SetKinematic does not wait for this: it takes effect inside the call, so a
//      force or impulse given next acts on the body as switched). A body's compound shape is
//      rebuilt only when its colliders changed.
//   2. Transforms written by behaviours reach the world: a moved dynamic body is placed there
//      and keeps its velocity; a moved kinematic body or static collider is placed there (a
//      kinematic body placed, or left alone, has no velocity at all).
//      MovePosition / MoveRotation are applied: kinematic bodies travel, and push; dynamic ones
//      are lent the velocity of the move across gravity for the step, on top of their own, so
//      they stop at walls, slide along them and push what gives way (placed along gravity and
//      at the rotation, and not turned about the vertical by contacts in that step).
//   3. Bullet simulates one step of the physics step time; then driven dynamic bodies have
//      their own velocity across gravity back, as forces and drag left it.
//   4. Dynamic bodies and moved kinematic ones write their pose back to their transforms,
//      parents before children.
//   5. Contact reports (below).
//
// Contacts. A pair of colliders is reported when at least one of them belongs to a body and their
// layers touch; two static colliders never report, nor do two colliders of one body.
//   - Trigger pairs (either side a trigger): OnTriggerEnter in the first step they overlap,
//     OnTriggerStay in every following step they still overlap, OnTriggerExit in the first step
//     they do not. Overlap means the shapes interpenetrate at the poses the step starts from
//     (after this step's moves), so a kinematic body moved into a trigger reports in that step.
//   - Solid pairs (neither a trigger, at least one side dynamic): OnCollisionEnter once when
//     they start touching; it fires again only after they have parted.
//   Each report goes to every active, enabled component of the collider's object, and also of
//   its body's object when that is another one. Within a step exits go first, then enters, then
//   stays.
//   - A contact that ends because a collider leaves the world (it is disabled, its object is
//     deactivated, it or its object is destroyed, or it is switched between trigger and solid)
//     ends at once, inside the call that caused it (SetEnabled, SetActive, SetTrigger, or the
//     end-of-frame removal of destroyed objects): a trigger contact reports OnTriggerExit to
//     every component that is still active on either side, naming the collider that left
//     while it still exists; a solid contact just ends. A trigger that is switched back on, or
//     re-activated, reports OnTriggerEnter again for whatever is inside it.
//
// Switching objects off and on (pools of shells, blasts, debris) makes nothing anew: a collider
// or body that leaves the world keeps its Bullet objects, parked, out of every pair and query,
// and takes them up again when it comes back. A parked object still costs a little in each step.
//
// Queries (Raycast, OverlapSphere) see the bodies as of the last step and colliders added or
// removed since. Rays find the nearest hit among colliders whose object's layer is in the mask;
// they hit triggers when asked to, or by default when queriesHitTriggers is set (the default),
// so sensors are kept out of weapon rays by layer. A ray that starts inside a shape does not hit
// that shape.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneService.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Math.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/RaycastHit.h"

class btCollisionObject;
class btVector3;
class btTransform;

namespace tl {

class Collider;
class Joint;
class PhysicsBody;
class PhysicsSettings;
class Transform;
struct BodyEntry;
struct ColliderEntry;
struct JointEntry;

class PhysicsWorld final : public SceneService {
 public:
  static constexpr LayerMask kAllLayers{0xffffffffu};

  Vec3 gravity{0.f, -9.81f, 0.f};
  bool queriesHitTriggers = true;

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;

  void PhysicsStep(Scene& scene, float dt) override;

  // The nearest hit within maxDistance along direction (any length but zero).
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask, RaycastHit& hit,
               QueryTriggers triggers = QueryTriggers::UseWorldDefault);
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
               QueryTriggers triggers = QueryTriggers::UseWorldDefault);
  // Every collider touching the sphere, each once, into `out` (cleared first). Returns the count.
  int OverlapSphere(const Vec3& centre, float radius, LayerMask mask, std::vector<Collider*>& out,
                    QueryTriggers triggers = QueryTriggers::UseWorldDefault);

  // Layers. Changing which layers touch takes effect at the next step.
  const LayerMatrix& layers() const { return layers_; }
  void SetLayerName(int layer, std::string name) { layers_.SetName(layer, std::move(name)); }
  int NameToLayer(std::string_view name) const { return layers_.NameToLayer(name); }
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const { return !layers_.Collides(a, b); }
  void Configure(const PhysicsSettings& settings);

  // How many collider pairs touch after the last step (for tests and the debug overlay).
  size_t ContactCount() const { return contacts_.PairCount(); }
  // How many objects Bullet holds, parked ones included (for tests and the debug overlay).
  int BulletObjectCount() const;

  // --- called by the physics components themselves ---
  void Register(PhysicsBody& b);
  void Unregister(PhysicsBody& b);
  void Forget(PhysicsBody& b);  // its destructor: no reports
  void Register(Collider& c);
  void Unregister(Collider& c);
  void Forget(Collider& c);
  void TriggerSwitched(Collider& c);
  void KinematicSwitched(PhysicsBody& b);  // takes the switch in at once, unless mid-step
  void Refresh(Collider& c);
  void Register(Joint& j);
  void Unregister(Joint& j);
  void Forget(Joint& j);
  // A body, collider or joint of a copy made ahead of its spawn (Component::ReserveForWake):
  // its record is made now, spare, and the first registration takes it.
  void ReserveBody();
  void ReserveCollider();
  void ReserveJoint();
  // Brings the world's records up to date (new colliders, rebuilt shapes) without stepping.
  void Flush();
  BodyEntry* Ready(BodyEntry* e);

  struct Bullet;  // the Bullet objects, defined in PhysicsWorld.cpp

 private:
  void DetectEdits();
  void DetectBodyEdits(BodyEntry& e);
  void DetectColliderEdits(ColliderEntry& c);
  void Attach();
  void RebuildShape(ColliderEntry& c);
  void DetachShape(ColliderEntry& c);
  void RebuildBody(BodyEntry& e);
  void PlaceStatic(ColliderEntry& c);
  void PlaceOwnObject(ColliderEntry& c, const btTransform& pose, bool ridesOnBody);
  void ParkOwnObject(ColliderEntry& c);
  void DeleteOwnObject(ColliderEntry& c);
  void ParkBody(BodyEntry& e);
  void JoinBody(BodyEntry& e);
  void Park(btCollisionObject& o, uint32_t id);
  void Unpark(btCollisionObject& o);
  void DropPairs(btCollisionObject& o);
  void FindPairs(btCollisionObject& o);
  void TidyRayTrees();
  void BoxChanged(const btCollisionObject& o);
  void SwitchKinematic(BodyEntry& e);
  void SimulateIfDynamic(BodyEntry& e);
  void ApplyBodySettings(BodyEntry& e);
  void ApplyMass(BodyEntry& e);
  void RebuildJoint(JointEntry& j);
  void DropJointsOf(const BodyEntry& e);
  void SyncBodies(float dt);
  void Drive(BodyEntry& e, const btTransform& target, float dt);
  btVector3 SlideAlongBlockers(const BodyEntry& e, btVector3 velocity);
  void GiveBackHeldMotion();
  void PlaceRidingTriggers();
  void WriteBack();
  void GatherContacts();
  void SortBodies();
  void Refilter();
  BodyEntry* FindBodyFor(const Collider& c) const;
  BodyEntry* EntryOf(const PhysicsBody& b) const;

  std::unique_ptr<Bullet> bt_;
  LayerMatrix layers_;
  ContactTracker contacts_;
  std::vector<std::unique_ptr<BodyEntry>> bodies_;        // parents before children once sorted
  std::vector<std::unique_ptr<ColliderEntry>> colliders_;
  std::vector<std::unique_ptr<JointEntry>> joints_;
  std::vector<std::unique_ptr<BodyEntry>> spareBodies_;
  std::vector<std::unique_ptr<ColliderEntry>> spareColliders_;
  std::vector<std::unique_ptr<JointEntry>> spareJoints_;
  std::unique_ptr<BodyEntry> NewBodyEntry();
  uint32_t nextId_ = 1;
  Vec3 appliedGravity_{0.f};
  bool structureDirty_ = true;
  bool attachDirty_ = true;
  bool sortDirty_ = true;
  bool refilter_ = false;
  bool stepping_ = false;
  bool stepped_ = false;  // the world has stepped once: colliders placed from now on are not scenery
};

}  // namespace tl
