/*
 * Measures a thing by the share of the view's height it covers, then turns that share into a
 * shrink for sprites or a fade for effect bodies.
 */
#include "platform/render/FillBound.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {
constexpr float kHuge = 1e9f;
}

float ViewShare(float size, float depth, float focal) {
    // Negated so that a NaN depth also counts as huge.
    if (!(depth > 1e-6f)) return kHuge;
    const float share = size * focal / (2.0f * depth);
    return std::isfinite(share) ? std::max(share, 0.0f) : kHuge;
}

BoundedSprite BoundSprite(float size, float depth, float focal, float nearPlane) {
    BoundedSprite out{size, 1.0f};
    const float beyond = depth - nearPlane;
    if (!(beyond > 0.0f)) return BoundedSprite{0.0f, 0.0f};
    if (beyond < kNearFade) {
        const float t = beyond / kNearFade;
        out.alpha = t * t * (3.0f - 2.0f * t);
    }
    const float share = ViewShare(size, depth, focal);
    // Share grows linearly with size, so a share of 0.12 halves the size.
    if (share > kMaxSpriteShare) out.size = size * (kMaxSpriteShare / share);
    return out;
}

float BodyFade(float size, float distance, float focal, bool cameraInside, float fadeEnd) {
    if (cameraInside) return 0.0f;
    if (!(fadeEnd > 0.0f)) return 0.0f;
    const float share = ViewShare(size, distance, focal);
    // With fadeEnd 1.6, a share of 1.2 gives 0.4 / 0.8 = 0.5.
    return std::clamp((fadeEnd - share) / (0.5f * fadeEnd), 0.0f, 1.0f);
}

}  // namespace render
