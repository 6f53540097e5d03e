/*
 * Decides whether two frames hold the same scene by comparing camera, time, environment, draw
 * items and particle batches. The comparison stops at the first difference. Lists are compared
 * position by position, so the same items in another order count as a different scene.
 */
#include "platform/render/RenderList.h"

#include <cstring>

namespace render {
namespace {

// Bit for bit: a value that reads the same draws the same (NaNs included).
template <class T>
bool Same(const T& a, const T& b) {
    // Negative and positive zero count as different here. Padding bytes would be compared too, so
    // T must be a plain value without any.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Fields are compared one by one to keep padding out of it. A field added to DrawItem must be
// added here too, or a change in it goes unnoticed.
bool SameItem(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && Same(a.world, b.world) && Same(a.color, b.color) && a.shader == b.shader &&
           a.texture == b.texture && a.castShadow == b.castShadow && Same(a.uvScroll, b.uvScroll) &&
           a.boundedFill == b.boundedFill && Same(a.fillFadeEnd, b.fillFadeEnd);
}

bool SameParticle(const Particle& a, const Particle& b) {
    return Same(a.position, b.position) && Same(a.size, b.size) && Same(a.rotation, b.rotation) && Same(a.color, b.color);
}

}  // namespace

bool SameScene(const FrameData& a, const FrameData& b) {
    const Camera &ca = a.camera, &cb = b.camera;
    if (!Same(ca.position, cb.position) || !Same(ca.view, cb.view) || !Same(ca.fovYDegrees, cb.fovYDegrees) ||
        !Same(ca.nearPlane, cb.nearPlane) || !Same(ca.farPlane, cb.farPlane) || !Same(a.time, b.time))
        return false;
    const Environment &ea = a.environment, &eb = b.environment;
    if (!Same(ea.sunDirection, eb.sunDirection) || !Same(ea.sunColor, eb.sunColor) || !Same(ea.ambient, eb.ambient) ||
        !Same(ea.skyTop, eb.skyTop) || !Same(ea.skyHorizon, eb.skyHorizon) || !Same(ea.fogColor, eb.fogColor) ||
        !Same(ea.fogStart, eb.fogStart) || !Same(ea.fogEnd, eb.fogEnd))
        return false;
    // Equal counts are what allow the loops below to index b by a's sizes.
    if (a.items.size() != b.items.size() || a.particles.size() != b.particles.size()) return false;
    for (size_t i = 0; i < a.items.size(); ++i)
        if (!SameItem(a.items[i], b.items[i])) return false;
    for (size_t i = 0; i < a.particles.size(); ++i) {
        const ParticleBatch &pa = a.particles[i], &pb = b.particles[i];
        if (pa.blend != pb.blend || pa.texture != pb.texture || pa.particles.size() != pb.particles.size()) return false;
        for (size_t k = 0; k < pa.particles.size(); ++k)
            if (!SameParticle(pa.particles[k], pb.particles[k])) return false;
    }
    return true;
}

}  // namespace render
