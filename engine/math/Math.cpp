#include "engine/math/Math.h"

#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace tl {

Color Color::Lerp(const Color& a, const Color& b, float t) {
  t = math::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {

float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  Vec3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDelta || len == 0.f) return target;
  return current + d / len * maxDelta;
}

float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }

float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.f);
  if (d > 180.f) d -= 360.f;
  return d;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  return MoveTowards(current, current + d, maxDelta);
}

float Smooth(float value, float target, float dt, float rate) {
  return value + (target - value) * Clamp01(dt * rate);
}
Vec3 Smooth(const Vec3& value, const Vec3& target, float dt, float rate) {
  return value + (target - value) * Clamp01(dt * rate);
}
Quat SmoothRotation(const Quat& value, const Quat& target, float dt, float rate) {
  return Slerp(value, target, Clamp01(dt * rate));
}

float Length(const Vec3& v) { return glm::length(v); }
float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
Vec3 Normalized(const Vec3& v) {
  float len = glm::length(v);
  return len > 1e-6f ? v / len : Vec3(0.f);
}
float Dot(const Vec3& a, const Vec3& b) { return glm::dot(a, b); }
Vec3 Cross(const Vec3& a, const Vec3& b) { return glm::cross(a, b); }
float Angle(const Vec3& from, const Vec3& to) {
  float d = glm::length(from) * glm::length(to);
  if (d < 1e-12f) return 0.f;
  return std::acos(Clamp(glm::dot(from, to) / d, -1.f, 1.f)) * Rad2Deg;
}
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
  Vec3 n = Normalized(normal);
  return v - n * glm::dot(v, n);
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * Deg2Rad, Normalized(axis));
}

Quat Euler(float x, float y, float z) {
  // AngleAxis about each unit axis, whose normalising gives back the axis itself to the bit.
  return glm::angleAxis(y * Deg2Rad, Up) * glm::angleAxis(x * Deg2Rad, Right) * glm::angleAxis(z * Deg2Rad, Forward);
}
Quat Euler(const Vec3& d) { return Euler(d.x, d.y, d.z); }

Vec3 EulerAngles(const Quat& qIn) {
  // Decompose R = Ry * Rx * Rz. With that order the matrix's third column is (sy cx, -sx, cy cx).
  glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  float sx = Clamp(-m[2][1], -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: fold roll into yaw
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  auto wrap = [](float r) { return Repeat(r * Rad2Deg, 360.f) >= 360.f ? 0.f : Repeat(r * Rad2Deg, 360.f); };
  return {wrap(x), wrap(y), wrap(z)};
}

Quat LookRotation(const Vec3& dir, const Vec3& up) {
  Vec3 f = Normalized(dir);
  if (glm::length(f) < 1e-6f) return Identity;
  Vec3 u = Normalized(up);
  if (glm::length(glm::cross(f, u)) < 1e-5f) {
    // Looking along the up direction itself: any roll fits, so take the one reached by pitching
    // alone (a gun raised straight up keeps its right side where it was).
    if (std::fabs(f.y) < 0.9f) u = Up;
    else u = f.y > 0 ? -Forward : Forward;
  }
  return glm::normalize(glm::quatLookAtLH(f, u));  // those replacements are unit vectors already
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  Vec3 a = Normalized(from), b = Normalized(to);
  float d = glm::dot(a, b);
  if (d >= 1.f - 1e-6f) return Identity;
  if (d <= -1.f + 1e-6f) {
    Vec3 axis = glm::cross(Right, a);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(Up, a);
    return glm::angleAxis(Pi, Normalized(axis));
  }
  return glm::normalize(glm::rotation(a, b));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, Clamp01(t))); }

float Angle(const Quat& a, const Quat& b) {
  // atan2 of the difference rotation rather than acos of a dot product: acos near 1 loses all
  // precision in float and read 0.04 degrees between a rotation and itself.
  Quat d = glm::inverse(glm::normalize(a)) * glm::normalize(b);
  return 2.f * std::atan2(glm::length(Vec3(d.x, d.y, d.z)), std::fabs(d.w)) * Rad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle <= maxDegrees || angle < 1e-4f) return to;
  return Slerp(from, to, maxDegrees / angle);
}

Quat Inverse(const Quat& q) { return glm::inverse(q); }

}  // namespace math
}  // namespace tl
