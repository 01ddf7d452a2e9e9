#include "engine/physics/RayQuery.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/RaySlabs.h"
#include "engine/physics/RayTrees.h"

namespace tl {
namespace {

// Slab test of the segment o + t d, t in [0, 1], against a box centred on the origin.
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& half, float& t, btVector3& n) {
  float enter = -1e30f, leave = 1e30f;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (std::abs(o[i]) > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) enter = t1, axis = i;
    leave = std::min(leave, t2);
  }
  if (axis < 0 || enter > leave || enter <= 0.f || enter > 1.f) return false;  // enter <= 0: starts inside
  t = enter;
  n = btVector3(0, 0, 0);
  n[axis] = d[axis] > 0 ? -1.f : 1.f;
  return true;
}

bool RaySphere(const btVector3& o, const btVector3& d, float r, float& t, btVector3& n) {
  float a = d.dot(d), b = 2.f * o.dot(d), c = o.dot(o) - r * r;
  if (c <= 0.f) return false;  // starts inside
  float disc = b * b - 4.f * a * c;
  if (disc < 0.f || a <= 0.f) return false;
  t = (-b - std::sqrt(disc)) / (2.f * a);
  if (t < 0.f || t > 1.f) return false;
  n = (o + d * t) / r;
  return true;
}

// A capsule along y: the side of its cylinder between the caps, or one of the two cap spheres,
// whichever the segment reaches first. A segment that starts inside it does not hit it.
bool RayCapsule(const btVector3& o, const btVector3& d, float r, float halfHeight, float& t, btVector3& n) {
  btVector3 nearestOnAxis(0, std::clamp(o.y(), -halfHeight, halfHeight), 0);
  if ((o - nearestOnAxis).length2() <= r * r) return false;  // starts inside
  bool found = false;
  t = 2.f;
  float across = d.x() * d.x() + d.z() * d.z();
  if (across > 0.f) {
    float b = 2.f * (o.x() * d.x() + o.z() * d.z()), c = o.x() * o.x() + o.z() * o.z() - r * r;
    float disc = b * b - 4.f * across * c;
    if (disc >= 0.f) {
      float side = (-b - std::sqrt(disc)) / (2.f * across);
      float y = o.y() + d.y() * side;
      if (side >= 0.f && side <= 1.f && std::abs(y) <= halfHeight) {
        t = side;
        n = btVector3(o.x() + d.x() * side, 0, o.z() + d.z() * side) / r;
        found = true;
      }
    }
  }
  for (float cap : {halfHeight, -halfHeight}) {
    btVector3 centre(0, cap, 0);
    float at = 0.f;
    btVector3 out;
    if (!RaySphere(o - centre, d, r, at, out) || at >= t) continue;
    float y = o.y() + d.y() * at;
    if (cap > 0.f ? y < cap : y > cap) continue;  // that part of the sphere lies inside the cylinder
    t = at;
    n = out;
    found = true;
  }
  return found;
}

bool RayPlane(const btVector3& o, const btVector3& d, const btVector3& pn, float k, float& t) {
  float above = pn.dot(o) - k, along = pn.dot(d);
  if (above <= 0.f || along >= 0.f) return false;  // from below (inside), or parallel or away
  t = -above / along;
  return t <= 1.f;
}

struct ClosestOfOne : btCollisionWorld::RayResultCallback {
  btVector3 normal{0, 0, 0};
  btTransform pose;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      normal = normalInWorldSpace ? r.m_hitNormalLocal : pose.getBasis() * r.m_hitNormalLocal;
    }
    return m_closestHitFraction;
  }
};

}  // namespace

RayQuery::RayQuery(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
    : from_(from), to_(to), mask_(mask), triggers_(triggers) {
  btVector3 dir = (to - from).normalized();
  for (int i = 0; i < 3; ++i) {
    inverseDirection_[i] = dir[i] == 0.f ? btScalar(BT_LARGE_FLOAT) : 1.f / dir[i];
    directionSigns_[i] = inverseDirection_[i] < 0.f;
  }
  length_ = dir.dot(to - from);
  reach_ = ReachAt(fraction);
}

// How far along the ray a box may start and still hold a nearer hit than the best so far; a
// little beyond it, so that a hit a rounding error nearer is never skipped.
float RayQuery::ReachAt(float f) const { return length_ * f * (1.f + 1e-4f) + 1e-4f; }

void RayQuery::Trace(const RayTrees& trees, std::vector<Pending>& stack) {
  stack.clear();
  const RaySlabs slabs(from_, inverseDirection_, directionSigns_);
  float entry = 0.f;
  auto walk = [&](int kind, int bucket) {
    const btDbvtNode* root = trees.Root(kind, bucket);
    if (!root) return;
    // A tree whose leaves are listed and none entered holds nothing the walk would reach: the
    // reach only shrinks from here on, and a box that holds another is entered whenever the
    // other is.
    const btDbvtNode* const* leaves = nullptr;
    int listed = trees.ListedLeaves(kind, bucket, leaves);
    bool reached = listed == 0;
    for (int i = 0; i < listed && !reached; ++i) reached = slabs.Enters(leaves[i]->volume, reach_, entry);
    if (reached && slabs.Enters(root->volume, reach_, entry)) stack.push_back({root, entry});
  };
  for (int kind = 0; kind < RayTrees::kKinds; ++kind) {
    if (RayTrees::TakesTriggers(kind) && !triggers_) continue;
    for (uint32_t layers = trees.KindLayers(kind) & mask_; layers; layers &= layers - 1) walk(kind, std::countr_zero(layers));
    if (trees.Layers(kind, RayTrees::kMixed) & mask_) walk(kind, RayTrees::kMixed);
  }
  while (!stack.empty()) {
    Pending p = stack.back();
    stack.pop_back();
    if (p.entry > reach_) continue;  // a nearer hit was found since it was put on the stack
    // Down the nearer child at once, the farther one kept for later: it is what putting the
    // nearer one on the stack and taking it straight off again did (no hit is found between).
    const btDbvtNode* node = p.node;
    while (!node->isleaf()) {
      float near = 0.f, far = 0.f;
      const btDbvtNode* a = node->childs[0];
      const btDbvtNode* b = node->childs[1];
      bool hitsA = slabs.Enters(a->volume, reach_, near), hitsB = slabs.Enters(b->volume, reach_, far);
      if (hitsA && hitsB) {
        if (far < near) {
          std::swap(a, b);
          std::swap(near, far);
        }
        stack.push_back({b, far});
        node = a;
      } else if (hitsA || hitsB) {
        node = hitsA ? a : b;
      } else {
        node = nullptr;
        break;
      }
    }
    if (node) Process(*static_cast<const btCollisionObject*>(node->data));
  }
}

void RayQuery::Process(const btCollisionObject& o) {
  if (!ObjectMayAccept(&o, mask_, triggers_)) return;
  if (o.getUserIndex() == kBodyObject) {
    auto* e = static_cast<const BodyEntry*>(o.getUserPointer());
    if (!e->usesCompound) return Test(e->solids[0], *o.getCollisionShape(), o.getWorldTransform(), o);
    for (size_t i = 0; i < e->solids.size(); ++i)
      Test(e->solids[i], *e->compound->getChildShape(int(i)), o.getWorldTransform() * e->compound->getChildTransform(int(i)), o);
    return;
  }
  Test(static_cast<ColliderEntry*>(o.getUserPointer()), *o.getCollisionShape(), o.getWorldTransform(), o);
}

void RayQuery::Keep(ColliderEntry* c, float t, const btVector3& n) {
  if (t >= fraction) return;
  fraction = t;
  reach_ = ReachAt(t);
  best = c;
  normal = n;
}

void RayQuery::Test(ColliderEntry* c, const btCollisionShape& shape, const btTransform& pose, const btCollisionObject& owner) {
  if (!QueryAccepts(c, mask_, triggers_)) return;
  btTransform inv = pose.inverse();
  btVector3 o = inv * from_;
  btVector3 d = inv.getBasis() * (to_ - from_);
  float t = 0.f;
  btVector3 n;
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      if (RayBox(o, d, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), t, n)) Keep(c, t, pose.getBasis() * n);
      return;
    case SPHERE_SHAPE_PROXYTYPE:
      if (RaySphere(o, d, static_cast<const btSphereShape&>(shape).getRadius(), t, n)) Keep(c, t, pose.getBasis() * n);
      return;
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto& capsule = static_cast<const btCapsuleShape&>(shape);
      int up = capsule.getUpAxis(), a = (up + 1) % 3, b = (up + 2) % 3;  // its axis is taken as y
      if (RayCapsule({o[a], o[up], o[b]}, {d[a], d[up], d[b]}, capsule.getRadius(), capsule.getHalfHeight(), t, n)) {
        btVector3 local;
        local[a] = n.x(), local[up] = n.y(), local[b] = n.z();
        Keep(c, t, pose.getBasis() * local);
      }
      return;
    }
    case STATIC_PLANE_PROXYTYPE: {
      auto& plane = static_cast<const btStaticPlaneShape&>(shape);
      if (RayPlane(o, d, plane.getPlaneNormal(), plane.getPlaneConstant(), t)) Keep(c, t, pose.getBasis() * plane.getPlaneNormal());
      return;
    }
    default: {
      ClosestOfOne one;
      one.pose = pose;
      one.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
      btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from_), btTransform(btQuaternion::getIdentity(), to_),
                                      const_cast<btCollisionObject*>(&owner), &shape, pose, one);
      if (one.hasHit() && one.m_closestHitFraction > 0.f) Keep(c, one.m_closestHitFraction, one.normal);
    }
  }
}

}  // namespace tl
