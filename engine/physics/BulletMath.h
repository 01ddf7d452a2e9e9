// Conversions between the engine's GLM types and Bullet's, kept in one place so that no other file
// has to remember that btQuaternion takes (x, y, z, w) while glm::quat takes (w, x, y, z).
#pragma once
#include <LinearMath/btTransform.h>

#include "engine/math/Math.h"

namespace tl {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace tl
