#pragma once
// glm's quaternion products for movers that turn things every step, worked out four lanes at a
// time where SSE2 is there. Every lane does the operations glm does one by one, on the same values
// and in the same order (a subtracted product is added negated, which is the same operation), so
// the results are the same bits as glm's q * v and a * b.
#include "platform/core/Transform.h"
#if defined(__SSE2__) && !defined(GLM_FORCE_QUAT_DATA_WXYZ)
#define TORNADO_QUAT_LANES 1
#include <emmintrin.h>
#endif

namespace quatmath {

#if defined(TORNADO_QUAT_LANES)
namespace lanes {
/// Lanes 0..3 of the result taken from lanes a, b, c, d of v (vectors x y z -, quaternions x y z w).
template <int A, int B, int C, int D>
inline __m128 Pick(__m128 v) {
    return _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(v), A | B << 2 | C << 4 | D << 6));
}
/// glm::cross(a, b) in lanes 0..2: a.y * b.z - b.y * a.z and so on.
inline __m128 Cross(__m128 a, __m128 b) {
    return _mm_sub_ps(_mm_mul_ps(Pick<1, 2, 0, 3>(a), Pick<2, 0, 1, 3>(b)),
                      _mm_mul_ps(Pick<1, 2, 0, 3>(b), Pick<2, 0, 1, 3>(a)));
}
} // namespace lanes

/// q * v.
inline Vector3 Rotate(const Quaternion& q, const Vector3& v) {
    const __m128 qv = _mm_loadu_ps(&q.x);
    const __m128 vv = _mm_setr_ps(v.x, v.y, v.z, 0.0f);
    const __m128 uv = lanes::Cross(qv, vv);
    const __m128 uuv = lanes::Cross(qv, uv);
    const __m128 w = lanes::Pick<3, 3, 3, 3>(qv);
    const __m128 r = _mm_add_ps(vv, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(uv, w), uuv), _mm_set1_ps(2.0f)));
    alignas(16) float out[4];
    _mm_store_ps(out, r);
    return Vector3(out[0], out[1], out[2]);
}

/// a * b.
inline Quaternion Multiply(const Quaternion& a, const Quaternion& b) {
    // x: aw*bx + ax*bw + ay*bz - az*by, ... w: aw*bw - ax*bx - ay*by - az*bz
    const __m128 p = _mm_loadu_ps(&a.x);
    const __m128 q = _mm_loadu_ps(&b.x);
    const __m128 minusW = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, static_cast<int>(0x80000000u)));
    __m128 r = _mm_mul_ps(lanes::Pick<3, 3, 3, 3>(p), q);
    r = _mm_add_ps(r, _mm_xor_ps(_mm_mul_ps(lanes::Pick<0, 1, 2, 0>(p), lanes::Pick<3, 3, 3, 0>(q)), minusW));
    r = _mm_add_ps(r, _mm_xor_ps(_mm_mul_ps(lanes::Pick<1, 2, 0, 1>(p), lanes::Pick<2, 0, 1, 1>(q)), minusW));
    r = _mm_sub_ps(r, _mm_mul_ps(lanes::Pick<2, 0, 1, 2>(p), lanes::Pick<1, 2, 0, 2>(q)));
    alignas(16) float out[4];
    _mm_store_ps(out, r);
    return Quaternion(out[3], out[0], out[1], out[2]);  // w, x, y, z
}
#else
inline Vector3 Rotate(const Quaternion& q, const Vector3& v) { return q * v; }
inline Quaternion Multiply(const Quaternion& a, const Quaternion& b) { return a * b; }
#endif

} // namespace quatmath

#undef TORNADO_QUAT_LANES
