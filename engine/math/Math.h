// Vectors, rotations and colours with the game's conventions: y up, z forward, x right, angles in
// degrees, a positive yaw turns to the right and a positive pitch tips the forward direction down.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tl {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  Vec4 ToVec4() const { return {r, g, b, a}; }
  static Color Lerp(const Color& a, const Color& b, float t);
};

namespace math {

constexpr float Pi = 3.14159265358979f;
constexpr float Deg2Rad = Pi / 180.f;
constexpr float Rad2Deg = 180.f / Pi;

inline const Vec3 Up{0, 1, 0};
inline const Vec3 Forward{0, 0, 1};
inline const Vec3 Right{1, 0, 0};
inline const Quat Identity{1, 0, 0, 0};

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float MoveTowardsAngle(float currentDeg, float targetDeg, float maxDelta);
float DeltaAngle(float currentDeg, float targetDeg);  // shortest signed difference, (-180, 180]
float Repeat(float t, float length);

// value + (target - value) * clamp(dt * rate, 0, 1): the frame-rate aware smoothing used everywhere.
float Smooth(float value, float target, float dt, float rate);
Vec3 Smooth(const Vec3& value, const Vec3& target, float dt, float rate);
// Spherical interpolation by clamp(dt * rate, 0, 1).
Quat SmoothRotation(const Quat& value, const Quat& target, float dt, float rate);

float Length(const Vec3& v);
float Distance(const Vec3& a, const Vec3& b);
Vec3 Normalized(const Vec3& v);  // zero stays zero
float Dot(const Vec3& a, const Vec3& b);
Vec3 Cross(const Vec3& a, const Vec3& b);
float Angle(const Vec3& from, const Vec3& to);  // unsigned, degrees
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);

Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation applied Z, then X, then Y (roll, pitch, yaw), in degrees.
Quat Euler(float x, float y, float z);
Quat Euler(const Vec3& degrees);
// Euler angles of a rotation in degrees, each in [0, 360), the inverse of Euler().
Vec3 EulerAngles(const Quat& q);
// Rotation whose forward (+z) looks along dir with up as close to `up` as possible.
Quat LookRotation(const Vec3& dir, const Vec3& up = Up);
Quat FromToRotation(const Vec3& from, const Vec3& to);
Quat Slerp(const Quat& a, const Quat& b, float t);  // shortest path, t clamped
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float Angle(const Quat& a, const Quat& b);  // degrees
Quat Inverse(const Quat& q);

}  // namespace math
}  // namespace tl
