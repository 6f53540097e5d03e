/*
 * Builds small square white textures by evaluating an alpha formula at each pixel centre and
 * registering the result with the renderer. The public functions keep the returned id in a
 * function-local static, so the first call computes and registers the pixels and later calls hand
 * back the same id. Formulas work in coordinates from -1 to 1, which frees a shape from its pixel
 * size, and the soft edges come from one shared smoothstep.
 */
#include "content/Sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include "platform/render/Textures.h"

namespace sprites {
namespace {

constexpr float kPi = 3.14159265358979f;

// A white texture whose alpha at each pixel is `alpha(u, v)` with u, v in -1..1.
render::TextureId Make(int size, const std::function<float(float, float)>& alpha) {
    render::TextureData t;
    t.width = size;
    t.height = size;
    t.channels = 4;
    t.mipmaps = true;
    t.pixels.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4u);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The half pixel samples the centre and keeps the shape symmetric: at size 64, x = 0
            // gives -0.984375 and x = 63 gives +0.984375.
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            float a = std::clamp(alpha(u, v), 0.0f, 1.0f);
            size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4u;
            t.pixels[i + 0] = 255;
            t.pixels[i + 1] = 255;
            t.pixels[i + 2] = 255;
            // Adding 0.5 rounds to the nearest step instead of cutting off, so alpha 0.5 becomes
            // 128. The clamp above keeps the result within a byte.
            t.pixels[i + 3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    return render::RegisterTexture(std::move(t));
}

// Smoothstep: 0 up to e0, 1 from e1 on, with flat ends. The two edges must differ, or the division
// breaks down.
float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

render::TextureId Ring() {
    static const render::TextureId id = Make(128, [](float u, float v) {
        float r = std::sqrt(u * u + v * v);
        // The band peaks at radius 0.84 and is gone 0.09 to either side. The wider halo would
        // reach radius 1.1, so the last factor fades it out before the texture border.
        float band = 1.0f - Smooth(0.0f, 0.09f, std::fabs(r - 0.84f));
        float halo = 0.45f * (1.0f - Smooth(0.0f, 0.3f, std::fabs(r - 0.8f)));
        return std::max(band, halo) * (1.0f - Smooth(0.97f, 1.0f, r));
    });
    return id;
}

render::TextureId Glow() {
    static const render::TextureId id = Make(64, [](float u, float v) {
        float r = std::sqrt(u * u + v * v);
        float a = 1.0f - Smooth(0.0f, 1.0f, r);
        return a * a;
    });
    return id;
}

render::TextureId Chunk() {
    static const render::TextureId id = Make(16, [](float u, float v) {
        return std::max(std::fabs(u), std::fabs(v)) < 0.8f ? 1.0f : 0.0f;
    });
    return id;
}

render::TextureId Star() {
    static const render::TextureId id = Make(128, [](float u, float v) {
        float r = std::sqrt(u * u + v * v);
        float a = std::atan2(u, -v);
        // Radius of a five-pointed star outline at this angle.
        float k = std::fmod(a + 2.0f * kPi, 2.0f * kPi / 5.0f) / (2.0f * kPi / 5.0f);
        // k runs from 0 to 1 across one fifth of the turn. At k = 0 or 1 the edge is at 0.95, a
        // tip; at k = 0.5 it is at 0.42, a notch.
        float edge = 0.42f + (0.95f - 0.42f) * std::pow(std::fabs(k - 0.5f) * 2.0f, 1.6f);
        return 1.0f - Smooth(edge - 0.05f, edge + 0.02f, r);
    });
    return id;
}

render::TextureId Spark() {
    static const render::TextureId id = Make(64, [](float u, float v) {
        float cross = std::max(1.0f - Smooth(0.0f, 0.12f, std::fabs(u)), 1.0f - Smooth(0.0f, 0.12f, std::fabs(v)));
        float r = std::sqrt(u * u + v * v);
        float core = 1.0f - Smooth(0.0f, 0.35f, r);
        return std::max(core, cross * (1.0f - Smooth(0.2f, 1.0f, r)));
    });
    return id;
}

render::TextureId Circle() {
    static const render::TextureId id = Make(128, [](float u, float v) {
        float r = std::sqrt(u * u + v * v);
        return 1.0f - Smooth(0.96f, 1.0f, r);
    });
    return id;
}

}  // namespace sprites
