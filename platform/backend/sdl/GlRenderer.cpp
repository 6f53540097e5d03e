// One frame of the GL renderer, in this order: collect the opaque items and draw them into the
// offscreen scene image at the render scale (handed to the drawing threads as they come), blob
// shadows, the sky; then collect the particles and the blended order and draw them back to front;
// scale the scene image up over the output; draw the UI at full resolution. With
// presentNextFrame the last two wait for the next frame, which sends them (and swaps) once it has
// collected its own opaque items, before it draws anything of its own. A capture draws the same
// frame offscreen, all of it at once, and reads it back. A frame whose scene is the last one's
// (the match over, the world still) only scales the scene image up again under its new UI. The
// parts live in GlResources.cpp, GlSceneCollect.cpp and GlPasses.cpp (see GlRendererImpl.h).
#include "platform/backend/sdl/GlRendererImpl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include "platform/device/Log.h"
#include "platform/render/Meshes.h"
#include "platform/render/Textures.h"

namespace glr {

void GlRenderer::Impl::Render(const render::FrameData& frame, int width, int height, GLuint target,
                              const std::function<void()>& show, bool sameScene) {
    stats = FrameStats{};
    if (!initialised || width <= 0 || height <= 0) return;
    const bool deferred = settings.presentNextFrame && target == 0;
    // A still scene (the same items, particles, camera and textures as the frame the scene image
    // was drawn for) is not drawn again: that image is scaled up once more under the new UI.
    const bool keep = sameScene && target == 0 && held.valid && held.width == width && held.height == height &&
                      held.textureChanges == render::TextureChanges();
    if (keep) {
        stats = held.stats;
        stats.drawCalls = 0;
        stats.sceneKept = true;
    }
    SceneView shot;
    if (!keep) shot = CollectScene(frame, width, height);
    if (deferred) {
        // The last frame's scene has been shaded while the game ran its update: out with it,
        // before anything of this frame is sent (the swap waits for all that is). This frame's
        // opaque items are collected already, while the drawing threads scaled that scene up
        // and drew its UI, so they get this frame's first groups as soon as the window is shown.
        DrawSentOutput(width, height);
        if (output == Output::Drawn && show) show();
        output = Output::None;
    }
    if (!keep) {
        held.valid = false;
        if (!RenderScene(frame, shot)) return;
        if (target == 0) held = HeldScene{true, width, height, render::TextureChanges(), stats};
    }
    CollectUi(frame, width, height);
    if (deferred) {
        output = Output::Sent;
        glBindVertexArray(0);
        return;
    }
    Present(target, width, height);
    DrawUi(width, height);
    glBindVertexArray(0);
    if (show) show();
}

void GlRenderer::Impl::DrawSentOutput(int width, int height) {
    if (output != Output::Sent) return;
    Present(0, width, height);
    DrawUi(width, height);
    output = Output::Drawn;
}

GlRenderer::Impl::SceneView GlRenderer::Impl::CollectScene(const render::FrameData& frame, int width, int height) {
    DropReleasedMeshes();
    const float scale = std::isfinite(settings.renderScale) ? std::clamp(settings.renderScale, 0.25f, 1.0f) : 1.0f;
    SceneView shot;
    shot.width = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    shot.height = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    const render::Environment& env = frame.environment;

    View& view = shot.view;
    view.aspect = static_cast<float>(width) / static_cast<float>(height);
    glm::mat4 worldToView = frame.camera.view;
    view.invView = glm::inverse(worldToView);
    bool finite = true;
    for (int c = 0; c < 4; ++c) finite = finite && Finite(glm::vec3(view.invView[c])) && Finite(glm::vec3(worldToView[c]));
    if (!finite) worldToView = view.invView = glm::mat4(1.0f);
    const glm::mat4 projection = render::ProjectionMatrix(frame.camera, view.aspect);
    view.viewProj = projection * worldToView;
    view.focal = projection[1][1];
    view.pixelsPerUnit = view.focal * 0.5f * static_cast<float>(shot.height);
    view.nearPlane = std::isfinite(frame.camera.nearPlane) ? frame.camera.nearPlane : 0.3f;
    view.eye = glm::vec3(view.invView[3]);
    view.forward = glm::vec3(view.invView[2]);
    view.forward = glm::length(view.forward) > 1e-6f ? glm::normalize(view.forward) : glm::vec3(0, 0, 1);
    view.depthRow = glm::vec4(worldToView[0][2], worldToView[1][2], worldToView[2][2], worldToView[3][2]);
    const float sunLength = glm::length(env.sunDirection);
    view.toSun = std::isfinite(sunLength) && sunLength > 1e-6f ? -env.sunDirection / sunLength : glm::vec3(0, 1, 0);
    shot.frustum = render::Frustum::FromMatrix(view.viewProj);
    CollectItems(frame, shot.frustum, view);
    return shot;
}

bool GlRenderer::Impl::RenderScene(const render::FrameData& frame, const SceneView& shot) {
    if (!EnsureSceneTarget(shot.width, shot.height)) {
        Debug::LogError("renderer: no offscreen target for the scene");
        return false;
    }
    stats.sceneWidth = sceneWidth;
    stats.sceneHeight = sceneHeight;
    const render::Environment& env = frame.environment;
    const View& view = shot.view;
    const render::Frustum& frustum = shot.frustum;

    // The opaque items are drawn first; what only the later passes need (particles, the blended
    // order, the UI's vertices) is worked out while they are being shaded.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                 instances.empty() ? nullptr : instances.data(), GL_STREAM_DRAW);

    // 1. Opaque items, over the fog colour (what lies below the sky dome).
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glViewport(0, 0, sceneWidth, sceneHeight);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(env.fogColor.r, env.fogColor.g, env.fogColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    for (auto& variants : scene)
        for (Program& p : variants) SetSceneUniforms(p, view, env);
    GLuint current = 0;
    size_t drawn = 0;
    glActiveTexture(GL_TEXTURE0);
    for (const DrawGroup& g : opaqueGroups) {
        const GLuint program = SceneProgram(g.shader, g.texture != 0).id;
        if (program != current) glUseProgram(current = program);
        if (g.texture != 0) glBindTexture(GL_TEXTURE_2D, Texture(g.texture, whiteTexture));
        DrawGroupInstanced(g, instanceBuffer);
        // A software renderer starts shading on its other threads only once the commands so far
        // are flushed: hand the groups over as they come, so the pixels of the first are
        // shaded while this thread transforms the next and then builds the blended things. The
        // drawing threads have nothing to do when the scene starts (the swap waited for them),
        // so the first groups go over one, two and four at a time, then every kFlushEvery.
        ++drawn;
        if (drawn % kFlushEvery == 0 || (drawn & (drawn - 1)) == 0) glFlush();
    }
    glFlush();
    DrawBlobs(view);
    DrawSky(view, env);
    CollectParticles(frame, frustum, view);
    OrderBlended(frame);
    if (!blendedInstances.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, blendedInstanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(blendedInstances.size() * sizeof(BlendedInstance)),
                     blendedInstances.data(), GL_STREAM_DRAW);
    }
    if (!particleVertices.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVertices.size() * sizeof(ParticleVertex)),
                     particleVertices.data(), GL_STREAM_DRAW);
    }
    if (!pointVertices.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, pointBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pointVertices.size() * sizeof(PointVertex)),
                     pointVertices.data(), GL_STREAM_DRAW);
    }
    DrawBlended(frame, view);
    glFlush();
    return true;
}

bool GlRenderer::Impl::Capture(const render::FrameData& frame, int width, int height, render::TextureData& out) {
    if (!initialised || width <= 0 || height <= 0 || !EnsureCaptureTarget(width, height)) return false;
    DrawSentOutput(width, height); // the capture reuses the scene image and the UI's vertices
    const FrameStats shown = stats; // the stats keep describing what the window shows
    Render(frame, width, height, captureFbo, {});
    stats = shown;
    render::TextureData t;
    t.width = width;
    t.height = height;
    t.channels = 4;
    t.pixels.resize(static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, captureFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows run bottom to top.
    const size_t row = static_cast<size_t>(t.width) * 4;
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < t.height / 2; ++y) {
        uint8_t* a = &t.pixels[static_cast<size_t>(y) * row];
        uint8_t* b = &t.pixels[static_cast<size_t>(t.height - 1 - y) * row];
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    for (size_t i = 3; i < t.pixels.size(); i += 4) t.pixels[i] = 255;
    out = std::move(t);
    return true;
}

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;
bool GlRenderer::Init(const RendererSettings& settings, std::string* error) { return impl_->Init(settings, error); }
void GlRenderer::Render(const render::FrameData& frame, int width, int height, const std::function<void()>& show,
                        bool sameScene) {
    impl_->Render(frame, width, height, 0, show, sameScene);
}
bool GlRenderer::Capture(const render::FrameData& frame, int width, int height, render::TextureData& out) {
    return impl_->Capture(frame, width, height, out);
}
int GlRenderer::LastDrawCalls() const { return impl_->stats.drawCalls; }
const FrameStats& GlRenderer::LastStats() const { return impl_->stats; }
void GlRenderer::Shutdown() { impl_->Shutdown(); }

}  // namespace glr
