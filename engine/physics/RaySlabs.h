// The ray walk's box test: whether a ray enters a box before a reach, and where. It works out
// the same numbers, compared the same way, as Bullet's btRayAabb2 (which the walk used before),
// three axes at once: the faces each axis meets first and last are picked by the ray's signs,
// their distances are (face - from) * inverse direction, the entry is the largest of the first,
// the exit the smallest of the last, and the box is entered when the entry is no later than the
// exit, before the reach, and the exit past the start. Same inputs, same answers to the bit, on
// any box whose low corner is nowhere above its high one, so the walk visits the same boxes in
// the same order.
// Internal to engine/physics.
#pragma once
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <xmmintrin.h>

#include <bit>

namespace tl {

class RaySlabs {
 public:
  RaySlabs(const btVector3& from, const btVector3& inverseDirection, const unsigned signs[3]) {
    from_ = _mm_setr_ps(from.x(), from.y(), from.z(), 0.f);
    inverse_ = _mm_setr_ps(inverseDirection.x(), inverseDirection.y(), inverseDirection.z(), 0.f);
    const float all = std::bit_cast<float>(~0u);
    negative_ = _mm_setr_ps(signs[0] ? all : 0.f, signs[1] ? all : 0.f, signs[2] ? all : 0.f, 0.f);
  }

  // `entry` is where the ray enters the box, 0 if it starts inside; set only when it enters.
  bool Enters(const btDbvtAabbMm& box, float reach, float& entry) const {
    // The fourth lane of a box holds whatever its node's memory held: it is never looked at.
    __m128 lo = _mm_loadu_ps(static_cast<const btScalar*>(box.Mins()));
    __m128 hi = _mm_loadu_ps(static_cast<const btScalar*>(box.Maxs()));
    __m128 first = _mm_or_ps(_mm_andnot_ps(negative_, lo), _mm_and_ps(negative_, hi));
    __m128 last = _mm_or_ps(_mm_andnot_ps(negative_, hi), _mm_and_ps(negative_, lo));
    __m128 near = _mm_mul_ps(_mm_sub_ps(first, from_), inverse_);
    __m128 far = _mm_mul_ps(_mm_sub_ps(last, from_), inverse_);
    // In Bullet's order: x, then y taken if larger (smaller), then z.
    __m128 nearY = _mm_shuffle_ps(near, near, _MM_SHUFFLE(1, 1, 1, 1));
    __m128 nearZ = _mm_shuffle_ps(near, near, _MM_SHUFFLE(2, 2, 2, 2));
    __m128 farY = _mm_shuffle_ps(far, far, _MM_SHUFFLE(1, 1, 1, 1));
    __m128 farZ = _mm_shuffle_ps(far, far, _MM_SHUFFLE(2, 2, 2, 2));
    float enter = _mm_cvtss_f32(_mm_max_ss(nearZ, _mm_max_ss(nearY, near)));
    float leave = _mm_cvtss_f32(_mm_min_ss(farZ, _mm_min_ss(farY, far)));
    // Bullet turns the ray away as soon as one axis's first face lies beyond another's last: on a
    // box whose every axis runs from low to high (as every box of a tree does), each axis meets
    // its own first face no later than its last, so that is the entry beyond the exit.
    if (!(enter <= leave && enter < reach && leave > 0.f)) return false;
    entry = enter < 0.f ? 0.f : enter;
    return true;
  }

 private:
  __m128 from_, inverse_, negative_;
};

}  // namespace tl
