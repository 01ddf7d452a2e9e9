// A rigid body: makes its object (and the colliders of its tree that no nearer body claims) move
// under gravity, forces and contacts, or, when kinematic, only where behaviours move it.
// The body's frame is its object's position and rotation; the centre of mass sits at its origin.
#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/NotCopied.h"

namespace tl {

template <class T> class TypeBuilder;
class PhysicsWorld;
struct BodyEntry;

// Force and Acceleration act over the next step; Impulse and VelocityChange change the velocity at once.
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// Final, so that asking an object for its body (the physics asks up every collider's chain) is one comparison.
class PhysicsBody final : public Component {
 public:
  float mass = 1.f;          // kg
  float drag = 0.f;          // per second: with drag d the speed falls by e^-d each second
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;  // moved only by behaviours; pushes dynamic bodies, is not pushed

  PhysicsBody() = default;
  PhysicsBody(const PhysicsBody&) = default;
  ~PhysicsBody() override;
  static void Describe(TypeBuilder<PhysicsBody>& t);
  std::string ValidateAuthoring() const override;

  // Switching kinematic on freezes the body where it is (its velocities drop to zero); switching
  // it off lets it fall from rest. Either takes effect at once, so a force, impulse or velocity
  // given right after a release acts on the body's mass, and one given right after a freeze is
  // ignored. Writing isKinematic directly has the same effect at the next step.
  void SetKinematic(bool on);

  // Move the body in the next step. A kinematic body travels there with the matching velocity,
  // so it pushes what it meets. A dynamic body travels there across gravity with the move's
  // velocity lent on top of its own for the step, so it stops at what does not give way, slides
  // along it and pushes what does; along gravity it is placed, and its own velocity is kept. A
  // dynamic body is turned to the rotation, and contacts tilt it in that step but do not turn it
  // about the vertical. With no physics world the object is simply placed.
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);  // world axes; Impulse is N·m·s

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const Vec3& w);
  // The pose in the physics world (the object's pose unless a move is pending for the next step).
  Vec3 position() const;
  Quat rotation() const;
  // Where the body will stand after the move asked for since the last step, else position():
  // movers that step once per frame build on it, so a frame without a physics step loses no move.
  Vec3 PendingPosition() const;
  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void ReserveForWake() override;  // the world's record made ahead
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  BodyEntry* Ready() const;  // the world's record, brought up to date; null when not simulated
  NotCopied<PhysicsWorld*> world_;
  NotCopied<BodyEntry*> entry_;
  NotCopied<bool> spareReserved_;  // a record was made ahead for it: its first registration takes one
};

}  // namespace tl
