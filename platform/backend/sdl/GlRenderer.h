#pragma once
// Draws a render::FrameData with OpenGL ES 3.0 (WebGL 2 compatible): the lit scene with one
// shadow-mapped sun, the sky, transparent items and particles back to front, and the UI on top.
//
// Opaque items are culled against the view and drawn instanced, one draw per (shader, mesh,
// texture); the frame goes to an offscreen target that is copied to the window, so the last
// frame can be read back at any time. Meshes and textures are uploaded from their registries on
// first use (textures again when their version changes); missing ones are skipped or drawn white.
#include <memory>
#include <string>
#include "platform/render/RenderList.h"

namespace glr {

/// Tuning knobs; the defaults suit a phone-class GPU and Mesa's software renderer.
struct RendererSettings {
    int shadowMapSize = 2048;       ///< texels per side; 0 turns shadows off
    float shadowDistance = 160.0f;  ///< how far from the camera shadows reach
};

/// What the last frame cost.
struct FrameStats {
    int drawCalls = 0;       ///< glDraw* calls of the frame (the final copy to the window excluded)
    int visibleItems = 0;    ///< items that passed view culling
    int shadowCasters = 0;   ///< items drawn into the shadow map
    int particles = 0;       ///< particles drawn
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Compiles shaders and makes the built-in textures; needs a current GL ES 3 context.
    bool Init(const RendererSettings& settings, std::string* error);
    /// Draws the frame at width x height pixels and copies it to the bound window (framebuffer 0).
    void Render(const render::FrameData& frame, int width, int height);
    /// The last rendered frame as RGBA8, rows top to bottom, alpha 255. False before the first frame.
    bool ReadLastFrame(render::TextureData& out);
    /// Draw calls of the last frame.
    int LastDrawCalls() const;
    /// Counters of the last frame.
    const FrameStats& LastStats() const;
    /// Frees every GL object; call while the context is still current.
    void Shutdown();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace glr
