#pragma once
// Draws a render::FrameData with OpenGL ES 3.0 (WebGL 2 compatible): the lit scene with soft
// blob shadows under the objects, the sky, transparent items and particles back to front, and
// the UI on top.
//
// Opaque items are culled against the view and drawn instanced, one draw per (shader, mesh,
// texture). Meshes and textures are uploaded from their registries on first use (textures again
// when their version changes); missing ones are skipped or drawn white. The camera is placed by
// its view matrix (Camera::position is not read). One-channel textures read as grey, or as glyph
// coverage in UI batches marked isFontAtlas. Particles are turned quads; with
// roundParticlesAsPoints, those of round sprites (the built-in puff, and textures that look the
// same turned any way) are points.
//
// Frame order: opaque items (big near ones first, the ground-sized ones last), blob shadows, the
// sky dome, blended things back to front, all into an offscreen image at the render scale; that
// image scaled up over the output; the UI at full resolution. With presentNextFrame the last two
// are drawn at the start of the next frame's call instead.
#include <functional>
#include <memory>
#include <string>
#include "platform/render/RenderList.h"

namespace glr {

/// Tuning knobs; the defaults suit a phone-class GPU and Mesa's software renderer.
struct RendererSettings {
    bool shadows = true;            ///< blob shadows under items with castShadow
    float groundHeight = 0.0f;      ///< the height of the ground the shadows lie on
    float shadowStrength = 0.42f;   ///< how much a shadow's core darkens the ground (0..1)
    bool frustumCulling = true;     ///< off only to measure what culling saves
    /// The 3D scene is drawn at this fraction of the output's width and height (0.25 .. 1) and
    /// scaled up; the UI is always drawn at full resolution.
    float renderScale = 1.0f;
    /// Particles of round sprites drawn as points (one vertex each instead of four): cheaper for a
    /// renderer on the CPU. A point is dropped whole once its centre leaves the view, so a GPU,
    /// which gains nothing from it, keeps the quads.
    bool roundParticlesAsPoints = false;
    /// An untextured opaque item whose bounds span fewer pixels of the scene image than this is
    /// drawn as its mesh's stand-in (a box in the mesh's colours, render::MakeStandIn): a person
    /// a few pixels tall costs 12 triangles instead of hundreds. 0: never.
    float standInPixels = 6.0f;
    /// The window gets a frame's scaled-up scene and UI at the start of the next frame's Render,
    /// not at the end of its own. A renderer on the CPU (Mesa's llvmpipe) makes the thread that
    /// samples an image wait until that image is drawn, and its swap waits for everything sent:
    /// drawn at once, the output would keep this thread idle while the scene is shaded. Deferred,
    /// the scene is shaded while the game runs the next update. The picture reaches the screen
    /// when it would have anyway (the swap comes at the start of the next frame either way).
    bool presentNextFrame = false;
};

/// What the last frame cost.
struct FrameStats {
    int drawCalls = 0;       ///< glDraw* calls of the frame
    int visibleItems = 0;    ///< items that passed view culling
    int shadows = 0;         ///< blob shadows drawn
    int particles = 0;       ///< particles drawn
    int standIns = 0;        ///< items drawn as their mesh's stand-in
    int sceneWidth = 0;      ///< the size the 3D scene was drawn at (the output's times the render scale)
    int sceneHeight = 0;
    int meshesHeld = 0;      ///< meshes the renderer keeps on the GPU
    int texturesHeld = 0;    ///< textures the renderer keeps on the GPU
    bool sceneKept = false;  ///< the scene image of the last frame was shown again (the counts are its)
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Compiles shaders and makes the built-in textures; needs a current GL ES 3 context.
    bool Init(const RendererSettings& settings, std::string* error);
    /// Draws the frame at width x height pixels into the window (framebuffer 0). `show` is called
    /// each time the window holds a whole frame, before anything more is sent (a backend swaps
    /// there): at the end of this call, or with presentNextFrame early in the next one (not on
    /// the first frame). `sameScene`: the frame's scene is that of the last frame rendered here
    /// (render::SameScene); the scene image drawn for it is then shown again, as long as it was
    /// drawn for the window at this size and no texture has changed since, and only the UI is new.
    void Render(const render::FrameData& frame, int width, int height, const std::function<void()>& show = {},
                bool sameScene = false);
    /// Draws the frame offscreen and reads it back as RGBA8, rows top to bottom, alpha 255.
    bool Capture(const render::FrameData& frame, int width, int height, render::TextureData& out);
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
