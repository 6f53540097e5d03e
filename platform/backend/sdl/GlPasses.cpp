// The GL draws of one frame's passes: opaque groups, blob shadows, the sky dome, blended items and
// particle batches, the scaled-up scene image and the UI. Each pass sets the state it needs
// (blending, depth writes, culling) and leaves depth testing on and blending off for the next.
#include "platform/backend/sdl/GlRendererImpl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include "platform/render/Textures.h"

namespace glr {

void GlRenderer::Impl::DrawQuads(size_t first, size_t count, void (*point)(size_t)) {
    for (size_t done = 0; done < count; done += kMaxQuadsPerDraw) {
        const size_t n = std::min(kMaxQuadsPerDraw, count - done);
        point(first + done);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
        ++stats.drawCalls;
    }
}

void GlRenderer::Impl::DrawGroupInstanced(const DrawGroup& g, GLuint buffer) {
    glBindVertexArray(g.mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    PointInstances(g.first, buffer == blendedInstanceBuffer);
    glDrawElementsInstanced(GL_TRIANGLES, g.mesh->indexCount, GL_UNSIGNED_INT, nullptr, g.count);
    ++stats.drawCalls;
}

void GlRenderer::Impl::SetSceneUniforms(Program& p, const View& view, const render::Environment& env) {
    glUseProgram(p.id);
    SetMat4(p["uViewProj"], view.viewProj);
    SetVec4(p["uViewDepth"], view.depthRow);
    glUniform2f(p["uFogRange"], env.fogStart, 1.0f / std::max(env.fogEnd - env.fogStart, 1e-3f));
    SetVec3(p["uFogColor"], env.fogColor);
    SetVec3(p["uToSun"], view.toSun);
    SetVec3(p["uSunColor"], env.sunColor);
    SetVec3(p["uAmbient"], env.ambient);
    SetVec3(p["uSkyLight"], glm::vec3(1.0f, 1.0f, 1.04f));
    SetVec3(p["uGroundLight"], glm::vec3(0.78f, 0.72f, 0.62f));
    glUniform1i(p["uTexture"], 0);
}

Program& GlRenderer::Impl::SceneProgram(render::ShaderKind kind, bool textured) {
    const int k = static_cast<int>(kind);
    return scene[k >= 0 && k < 3 ? k : 0][textured ? 1 : 0];
}

void GlRenderer::Impl::DrawBlobs(const View& view) {
    if (blobs.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, blobBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(blobs.size() * sizeof(BlobVertex)), blobs.data(), GL_STREAM_DRAW);
    glUseProgram(blob.id);
    SetMat4(blob["uViewProj"], view.viewProj);
    glBindVertexArray(blobVao);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE); // darken, keep alpha
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    DrawQuads(0, blobs.size() / 4, PointBlobs);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
}

void GlRenderer::Impl::DrawSky(const View& view, const render::Environment& env) {
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky.id);
    SetMat4(sky["uViewProj"], view.viewProj);
    SetVec3(sky["uSkyTop"], env.skyTop);
    SetVec3(sky["uSkyHorizon"], env.skyHorizon);
    SetVec3(sky["uFogColor"], env.fogColor);
    SetVec3(sky["uToSun"], view.toSun);
    SetVec3(sky["uSunColor"], env.sunColor);
    glBindVertexArray(skyVao);
    glDrawElements(GL_TRIANGLES, skyIndexCount, GL_UNSIGNED_SHORT, nullptr);
    ++stats.drawCalls;
    glDepthFunc(GL_LESS);
}

void GlRenderer::Impl::DrawParticles(const ParticleDraw& d, const View& view, const render::Environment& env) {
    Program& p = (d.points ? pointParticle : particle)[d.texture != 0 ? 1 : 0];
    glUseProgram(p.id);
    SetMat4(p["uViewProj"], view.viewProj);
    SetVec3(p["uCamRight"], glm::normalize(glm::vec3(view.invView[0])));
    SetVec3(p["uCamUp"], glm::normalize(glm::vec3(view.invView[1])));
    SetVec4(p["uViewDepth"], view.depthRow);
    SetVec3(p["uFogColor"], env.fogColor);
    glUniform2f(p["uFogRange"], env.fogStart, 1.0f / std::max(env.fogEnd - env.fogStart, 1e-3f));
    glUniform1i(p["uTexture"], 0);
    const bool additive = d.blend == render::BlendMode::Additive;
    glUniform1f(p["uAdditive"], additive ? 1.0f : 0.0f);
    if (additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        PremultipliedOver();
    if (d.texture != 0) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, Texture(d.texture, whiteTexture));
        // Round sprites are soft: one mip level per pixel looks the same as a blend of two,
        // and a software renderer pays for every texel fetched.
        if (d.points && MipmappedClamped(d.texture)) glBindSampler(0, nearestMipSampler);
    }
    if (d.points) {
        glUniform1f(p["uPixelsPerUnit"], view.pixelsPerUnit);
        glBindVertexArray(pointVao);
        glDrawArrays(GL_POINTS, static_cast<GLint>(d.first), d.count);
        ++stats.drawCalls;
        glBindSampler(0, 0);
        return;
    }
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    DrawQuads(d.first, static_cast<size_t>(d.count), PointParticles);
}

void GlRenderer::Impl::DrawBlended(const render::FrameData& frame, const View& view) {
    if (blended.empty()) return;
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (size_t i = 0; i < blended.size(); ++i) {
        const BlendedEntry& e = blended[i];
        if (e.particles) {
            glDisable(GL_CULL_FACE);
            DrawParticles(particleDraws[e.index], view, frame.environment);
            continue;
        }
        // Consecutive transparent items of one mesh and texture go in one draw.
        const render::DrawItem& item = frame.items[e.index];
        size_t end = i + 1;
        while (end < blended.size() && !blended[end].particles && itemMesh[blended[end].index] == itemMesh[e.index] &&
               frame.items[blended[end].index].texture == item.texture)
            ++end;
        glEnable(GL_CULL_FACE);
        PremultipliedOver();
        glUseProgram(SceneProgram(render::ShaderKind::TransparentDiffuse, item.texture != 0).id);
        if (item.texture != 0) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, Texture(item.texture, whiteTexture));
        }
        DrawGroupInstanced(DrawGroup{item.shader, itemMesh[e.index], item.texture, transparentInstance[e.index],
                                     static_cast<GLsizei>(end - i)},
                           blendedInstanceBuffer);
        i = end - 1;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::Impl::DrawUi(int width, int height) {
    if (uiRuns.empty()) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    PremultipliedOver();
    const glm::vec2 canvas = uiCanvas;
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertexGpu)), uiVertices.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    GLuint current = 0;
    for (const UiRun& r : uiRuns) {
        // A missing texture draws as plain colour; a glyph run without its atlas draws nothing.
        const GLuint texture = Texture(r.texture, 0);
        if (r.font && texture == 0) continue;
        Program& p = ui[r.font ? 2 : (texture != 0 ? 1 : 0)];
        if (p.id != current) {
            glUseProgram(current = p.id);
            glUniform2f(p["uCanvas"], canvas.x, canvas.y);
            glUniform1i(p["uTexture"], 0);
        }
        if (texture != 0) glBindTexture(GL_TEXTURE_2D, texture);
        // Drawn at or above its size, a mipmapped texture only ever shows level 0: saying so
        // spares the software renderer working out the level pixel by pixel.
        const bool levelZero = texture != 0 && !r.font && r.magnified && MipmappedClamped(r.texture);
        if (levelZero) glBindSampler(0, levelZeroSampler);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
        if (levelZero) glBindSampler(0, 0);
        ++stats.drawCalls;
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::Impl::Present(GLuint target, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glUseProgram(present.id);
    glUniform1i(present["uScene"], 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    glBindVertexArray(presentVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    // Sent on its own: a software renderer takes its fast path only for the parts of the window
    // where nothing else of the same batch is drawn, and the UI would be.
    glFlush();
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace glr
