#include "platform/backend/sdl/GlRenderer.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include "platform/backend/sdl/GlShaders.h"
#include "platform/device/Log.h"
#include "platform/render/Frustum.h"
#include "platform/render/Meshes.h"
#include "platform/render/Textures.h"

namespace glr {
namespace {

using render::Aabb;

struct GpuVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    uint8_t color[4];
};

struct Instance {
    glm::mat4 model;
    glm::vec4 color;
};

struct ParticleInstance {
    glm::vec4 posSize;
    glm::vec4 color;
    float rotation;
};

struct UiVertexGpu {
    glm::vec2 position;
    glm::vec2 uv;
    uint8_t color[4];
};

// Attribute slots shared by the scene programs and the mesh VAOs.
constexpr GLuint kInstanceSlot = 4; // 4..7 model columns, 8 colour
constexpr float kCasterReach = 250.0f; // how far towards the sun casters outside the view are caught
constexpr float kGroundY = -1.0f;      // shadows are fitted to the view down to this height

uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0; // NaN too
    return v >= 1.0f ? 255 : static_cast<uint8_t>(v * 255.0f + 0.5f);
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

GLuint CompileShader(GLenum type, const std::string& source, std::string& log) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buffer[2048] = {};
        glGetShaderInfoLog(s, sizeof buffer - 1, nullptr, buffer);
        log = buffer;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// A linked program and the uniform locations it was asked for.
struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;

    GLint operator[](const char* name) {
        auto it = uniforms.find(name);
        if (it != uniforms.end()) return it->second;
        GLint loc = glGetUniformLocation(id, name);
        uniforms.emplace(name, loc);
        return loc;
    }
};

bool BuildProgram(Program& p, const char* vs, const char* fs, const std::string& defines, const char* label,
                  std::string* error) {
    const std::string head = "#version 300 es\n" + defines;
    std::string log;
    GLuint v = CompileShader(GL_VERTEX_SHADER, head + vs, log);
    GLuint f = v ? CompileShader(GL_FRAGMENT_SHADER, head + fs, log) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (error) *error = std::string(label) + " shader: " + log;
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buffer[2048] = {};
        glGetProgramInfoLog(p.id, sizeof buffer - 1, nullptr, buffer);
        if (error) *error = std::string(label) + " program: " + buffer;
        glDeleteProgram(p.id);
        p.id = 0;
        return false;
    }
    return true;
}

void SetMat4(GLint loc, const glm::mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m)); }
void SetVec3(GLint loc, const glm::vec3& v) { glUniform3fv(loc, 1, glm::value_ptr(v)); }

struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    Aabb bounds;
    bool tried = false;
};

struct GlTexture {
    GLuint name = 0;
    uint32_t version = 0;
    int width = 0, height = 0, channels = 0;
};

// One instanced draw: `count` instances from `first` in the frame's instance buffer.
struct DrawGroup {
    render::ShaderKind shader;
    const GlMesh* mesh;
    render::TextureId texture;
    size_t first;
    GLsizei count;
};

struct ParticleDraw {
    size_t first;
    GLsizei count;
    render::BlendMode blend;
    render::TextureId texture;
};

// Something blended, drawn back to front: a transparent item or a particle batch.
struct BlendedEntry {
    float distance;
    bool particles;
    size_t index; // item index, or index into the particle draws
};

}  // namespace

struct GlRenderer::Impl {
    RendererSettings settings;
    Program standard, unlit, transparent, shadowDepth, sky, particle, ui;
    GLuint whiteTexture = 0, puffTexture = 0;
    GLuint shadowFbo = 0, shadowTexture = 0;
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int targetWidth = 0, targetHeight = 0;
    GLuint instanceBuffer = 0;
    GLuint particleVao = 0, cornerBuffer = 0, particleBuffer = 0;
    GLuint uiVao = 0, uiBuffer = 0;
    GLuint emptyVao = 0;
    bool initialised = false;
    bool haveFrame = false;

    std::vector<GlMesh> meshes; // by MeshId
    std::unordered_map<render::TextureId, GlTexture> textures;
    FrameStats stats;

    // Per-frame scratch, kept to avoid allocating every frame.
    struct Sorted {
        uint64_t group;
        float depth;
        uint32_t item;
    };
    std::vector<Sorted> opaque, casters;
    std::vector<const GlMesh*> itemMesh;
    std::vector<Instance> instances;
    std::vector<DrawGroup> opaqueGroups, casterGroups;
    std::vector<BlendedEntry> blended;
    std::vector<size_t> transparentInstance; // per item index: its instance slot (transparent items)
    std::vector<ParticleInstance> particleInstances;
    std::vector<ParticleDraw> particleDraws;
    std::vector<std::pair<float, uint32_t>> particleOrder;
    std::vector<UiVertexGpu> uiVertices;

    // ---- resources --------------------------------------------------------------------------

    const GlMesh* Mesh(render::MeshId id) {
        if (id == 0) return nullptr;
        if (id >= meshes.size()) meshes.resize(static_cast<size_t>(id) + 1);
        GlMesh& m = meshes[id];
        if (m.tried) return m.vao ? &m : nullptr;
        m.tried = true;
        const render::MeshData* data = render::GetMesh(id);
        if (!data || data->indices.empty()) return nullptr;
        std::vector<GpuVertex> vertices(data->vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i) {
            const render::Vertex& v = data->vertices[i];
            vertices[i] = GpuVertex{v.position, v.normal, v.uv,
                                    {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)}};
        }
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)), vertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->indices.size() * sizeof(uint32_t)),
                     data->indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(GpuVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        for (GLuint a = kInstanceSlot; a < kInstanceSlot + 5; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        PointInstances(0);
        glBindVertexArray(0);
        m.indexCount = static_cast<GLsizei>(data->indices.size());
        m.bounds = Aabb{data->boundsMin, data->boundsMax};
        return &m;
    }

    // Points the bound VAO's instance attributes at instance `first` of the instance buffer.
    void PointInstances(size_t first) {
        const GLsizei stride = sizeof(Instance);
        const size_t base = first * sizeof(Instance);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(kInstanceSlot + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + c * sizeof(glm::vec4)));
        glVertexAttribPointer(kInstanceSlot + 4, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, color)));
    }

    static void Upload(GlTexture& t, const render::TextureData& data) {
        const bool fresh = t.name == 0 || t.width != data.width || t.height != data.height || t.channels != data.channels;
        if (fresh) {
            if (t.name) glDeleteTextures(1, &t.name);
            glGenTextures(1, &t.name);
        }
        glBindTexture(GL_TEXTURE_2D, t.name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const GLenum format = data.channels == 1 ? GL_RED : GL_RGBA;
        if (fresh)
            glTexImage2D(GL_TEXTURE_2D, 0, data.channels == 1 ? GL_R8 : GL_RGBA8, data.width, data.height, 0, format,
                         GL_UNSIGNED_BYTE, data.pixels.data());
        else
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, data.width, data.height, format, GL_UNSIGNED_BYTE, data.pixels.data());
        if (data.channels == 1) {
            // One channel reads as grey with full alpha; glyph atlases use the red channel as coverage.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_RED);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        }
        const GLint wrap = data.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        if (data.mipmaps) {
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        }
        t.width = data.width;
        t.height = data.height;
        t.channels = data.channels;
    }

    GLuint Texture(render::TextureId id, GLuint fallback) {
        if (id == 0) return fallback;
        const render::TextureData* data = render::GetTexture(id);
        if (!data) return fallback;
        GlTexture& t = textures[id];
        const uint32_t version = render::TextureVersion(id);
        if (t.name == 0 || t.version != version) {
            Upload(t, *data);
            t.version = version;
        }
        return t.name;
    }

    GLuint MakeBuiltinTexture(const render::TextureData& data) {
        GlTexture t;
        Upload(t, data);
        return t.name;
    }

    void EnsureSceneTarget(int width, int height) {
        if (sceneFbo && width == targetWidth && height == targetHeight) return;
        if (!sceneFbo) {
            glGenFramebuffers(1, &sceneFbo);
            glGenRenderbuffers(1, &sceneColor);
            glGenRenderbuffers(1, &sceneDepth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Debug::LogError("renderer: the frame target is incomplete");
        targetWidth = width;
        targetHeight = height;
        haveFrame = false;
    }

    bool Init(const RendererSettings& s, std::string* error) {
        settings = s;
        settings.shadowMapSize = std::clamp(settings.shadowMapSize, 0, 8192);
        const bool shadows = settings.shadowMapSize > 0;
        const std::string lit = shadows ? "#define LIT\n#define SHADOWS\n" : "#define LIT\n";
        if (!BuildProgram(standard, shaders::kSceneVertex, shaders::kSceneFragment, lit, "Standard", error) ||
            !BuildProgram(unlit, shaders::kSceneVertex, shaders::kSceneFragment, "", "Unlit/Texture", error) ||
            !BuildProgram(transparent, shaders::kSceneVertex, shaders::kSceneFragment, lit + "#define TRANSPARENT\n",
                          "Transparent/Diffuse", error) ||
            !BuildProgram(shadowDepth, shaders::kShadowVertex, shaders::kShadowFragment, "", "shadow", error) ||
            !BuildProgram(sky, shaders::kSkyVertex, shaders::kSkyFragment, "", "sky", error) ||
            !BuildProgram(particle, shaders::kParticleVertex, shaders::kParticleFragment, "", "particle", error) ||
            !BuildProgram(ui, shaders::kUiVertex, shaders::kUiFragment, "", "UI", error))
            return false;

        glGenBuffers(1, &instanceBuffer);
        glGenVertexArrays(1, &emptyVao);

        // Built-in textures: plain white, and a soft round puff for particles.
        render::TextureData white{1, 1, 4, {255, 255, 255, 255}};
        whiteTexture = MakeBuiltinTexture(white);
        render::TextureData puff{64, 64, 4, {}};
        puff.mipmaps = true;
        puff.pixels.resize(64 * 64 * 4);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                float dx = (static_cast<float>(x) + 0.5f) / 32.0f - 1.0f, dy = (static_cast<float>(y) + 0.5f) / 32.0f - 1.0f;
                float r = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp(1.0f - r, 0.0f, 1.0f);
                a = a * a * (3.0f - 2.0f * a); // smooth falloff, densest in the middle
                uint8_t* p = &puff.pixels[static_cast<size_t>((y * 64 + x) * 4)];
                p[0] = p[1] = p[2] = 255;
                p[3] = ToByte(a);
            }
        }
        puffTexture = MakeBuiltinTexture(puff);

        // Particles: a unit quad, instanced.
        const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
        glGenVertexArrays(1, &particleVao);
        glGenBuffers(1, &cornerBuffer);
        glGenBuffers(1, &particleBuffer);
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        for (GLuint a = 1; a <= 3; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);

        glGenVertexArrays(1, &uiVao);
        glGenBuffers(1, &uiBuffer);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
        const GLsizei uiStride = sizeof(UiVertexGpu);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(offsetof(UiVertexGpu, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(offsetof(UiVertexGpu, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, uiStride, reinterpret_cast<void*>(offsetof(UiVertexGpu, color)));
        glBindVertexArray(0);

        if (shadows) {
            glGenTextures(1, &shadowTexture);
            glBindTexture(GL_TEXTURE_2D, shadowTexture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, settings.shadowMapSize, settings.shadowMapSize, 0,
                         GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glGenFramebuffers(1, &shadowFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
            const GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                Debug::LogWarning("renderer: no shadow map on this GPU, shadows are off");
                glDeleteFramebuffers(1, &shadowFbo);
                glDeleteTextures(1, &shadowTexture);
                shadowFbo = shadowTexture = 0;
                settings.shadowMapSize = 0;
            }
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        initialised = true;
        return true;
    }

    // ---- the light -----------------------------------------------------------------------

    // Fits the sun's orthographic view around what the camera sees above the ground, out to the
    // shadow distance. Its size moves in coarse steps and its origin in whole texels, so shadow
    // edges stay still while the camera glides.
    glm::mat4 LightMatrix(const render::Camera& camera, const glm::mat4& invView, float aspect, glm::vec3 sunDir,
                          float& texelWorld) const {
        const float tanY = std::tan(glm::radians(std::clamp(camera.fovYDegrees, 1.0f, 179.0f)) * 0.5f);
        const float tanX = tanY * aspect;
        const float nearPlane = std::max(camera.nearPlane, 1e-4f);
        const float maxDepth = std::max(std::min(camera.farPlane, settings.shadowDistance), nearPlane * 2.0f);
        const glm::vec3 eye(invView[3]);
        const glm::mat3 rot(invView);
        const glm::vec3 up = std::abs(sunDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::mat4 lightView = glm::lookAtLH(glm::vec3(0.0f), sunDir, up);
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (int i = 0; i < 4; ++i) {
            glm::vec3 dir = rot * glm::vec3((i & 1) ? tanX : -tanX, (i & 2) ? tanY : -tanY, 1.0f);
            float far = maxDepth;
            if (dir.y < -1e-5f) {
                float hit = (kGroundY - eye.y) / dir.y;
                if (hit > nearPlane) far = std::min(far, hit);
            }
            for (float t : {nearPlane, far}) {
                glm::vec3 p = glm::vec3(lightView * glm::vec4(eye + dir * t, 1.0f));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        }
        const float mapSize = static_cast<float>(settings.shadowMapSize);
        float size = std::max(hi.x - lo.x, hi.y - lo.y);
        size = std::max(8.0f, std::ceil(size / 8.0f) * 8.0f);
        texelWorld = size / mapSize;
        glm::vec2 centre = 0.5f * (glm::vec2(lo) + glm::vec2(hi));
        centre = glm::floor(centre / texelWorld) * texelWorld;
        const float half = size * 0.5f;
        glm::mat4 proj = glm::orthoLH_NO(centre.x - half, centre.x + half, centre.y - half, centre.y + half,
                                         lo.z - kCasterReach, hi.z + 1.0f);
        return proj * lightView;
    }

    // ---- drawing ---------------------------------------------------------------------------

    void DrawGroupInstanced(const DrawGroup& g) {
        glBindVertexArray(g.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        PointInstances(g.first);
        glDrawElementsInstanced(GL_TRIANGLES, g.mesh->indexCount, GL_UNSIGNED_INT, nullptr, g.count);
        ++stats.drawCalls;
    }

    void SetSceneUniforms(Program& p, const glm::mat4& viewProj, const glm::mat4& shadowMatrix, const glm::vec3& eye,
                          const render::Environment& env, float texelWorld) {
        glUseProgram(p.id);
        SetMat4(p["uViewProj"], viewProj);
        SetMat4(p["uShadowMatrix"], shadowMatrix);
        glm::vec3 toSun = -env.sunDirection;
        toSun = glm::length(toSun) > 1e-6f ? glm::normalize(toSun) : glm::vec3(0, 1, 0);
        SetVec3(p["uToSun"], toSun);
        SetVec3(p["uSunColor"], env.sunColor);
        SetVec3(p["uAmbient"], env.ambient);
        SetVec3(p["uSkyLight"], glm::vec3(1.0f, 1.0f, 1.04f));
        SetVec3(p["uGroundLight"], glm::vec3(0.78f, 0.72f, 0.62f));
        glUniform1f(p["uNormalOffset"], texelWorld * 1.5f);
        glUniform1i(p["uTexture"], 0);
        glUniform1i(p["uShadowMap"], 1);
        SetVec3(p["uCameraPos"], eye);
        SetVec3(p["uFogColor"], env.fogColor);
        glUniform2f(p["uFogRange"], env.fogStart, 1.0f / std::max(env.fogEnd - env.fogStart, 1e-3f));
        const float texel = settings.shadowMapSize > 0 ? 1.0f / static_cast<float>(settings.shadowMapSize) : 0.0f;
        glUniform2f(p["uShadowTexel"], texel, texel);
    }

    Program& SceneProgram(render::ShaderKind kind) {
        switch (kind) {
        case render::ShaderKind::UnlitTexture: return unlit;
        case render::ShaderKind::TransparentDiffuse: return transparent;
        case render::ShaderKind::Standard: break;
        }
        return standard;
    }

    static uint64_t GroupKey(render::ShaderKind shader, render::MeshId mesh, render::TextureId texture) {
        return (static_cast<uint64_t>(shader) << 62) | (static_cast<uint64_t>(mesh & 0x7fffffffu) << 31) |
               static_cast<uint64_t>(texture & 0x7fffffffu);
    }

    // Sorts `list` by group then depth and appends its instances and draw groups.
    void BuildGroups(std::vector<Sorted>& list, const render::FrameData& frame, std::vector<DrawGroup>& groups) {
        std::sort(list.begin(), list.end(), [](const Sorted& a, const Sorted& b) {
            return a.group != b.group ? a.group < b.group : a.depth < b.depth;
        });
        for (size_t i = 0; i < list.size(); ++i) {
            const render::DrawItem& item = frame.items[list[i].item];
            if (i == 0 || list[i].group != list[i - 1].group)
                groups.push_back(DrawGroup{item.shader, itemMesh[list[i].item], item.texture, instances.size(), 0});
            instances.push_back(Instance{item.world, item.color});
            ++groups.back().count;
        }
    }

    void CollectParticles(const render::FrameData& frame, const render::Frustum& frustum, const glm::vec3& eye,
                          const glm::vec3& forward) {
        for (const render::ParticleBatch& batch : frame.particles) {
            const size_t first = particleInstances.size();
            glm::vec3 lo(1e30f), hi(-1e30f), sum(0.0f);
            particleOrder.clear();
            for (const render::Particle& p : batch.particles) {
                if (!Finite(p.position) || !std::isfinite(p.size) || !std::isfinite(p.rotation) || !(p.size > 0.0f))
                    continue;
                const float r = p.size * 0.5f;
                lo = glm::min(lo, p.position - r);
                hi = glm::max(hi, p.position + r);
                sum += p.position;
                particleOrder.emplace_back(glm::dot(p.position - eye, forward),
                                           static_cast<uint32_t>(&p - batch.particles.data()));
            }
            if (particleOrder.empty() || !frustum.Intersects(Aabb{lo, hi})) continue;
            if (batch.blend == render::BlendMode::Alpha)
                std::sort(particleOrder.begin(), particleOrder.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
            for (const auto& [depth, index] : particleOrder) {
                const render::Particle& p = batch.particles[index];
                particleInstances.push_back(ParticleInstance{glm::vec4(p.position, p.size), p.color, p.rotation});
            }
            const glm::vec3 centre = sum / static_cast<float>(particleOrder.size());
            blended.push_back(BlendedEntry{glm::dot(centre - eye, centre - eye), true, particleDraws.size()});
            particleDraws.push_back(ParticleDraw{first, static_cast<GLsizei>(particleOrder.size()), batch.blend, batch.texture});
        }
    }

    void DrawParticles(const ParticleDraw& d) {
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
        const GLsizei stride = sizeof(ParticleInstance);
        const size_t base = d.first * sizeof(ParticleInstance);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ParticleInstance, posSize)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ParticleInstance, color)));
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ParticleInstance, rotation)));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, Texture(d.texture, puffTexture));
        const bool additive = d.blend == render::BlendMode::Additive;
        glUniform1f(particle["uAdditive"], additive ? 1.0f : 0.0f);
        if (additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, d.count);
        ++stats.drawCalls;
    }

    void DrawUi(const render::FrameData& frame, int width, int height) {
        uiVertices.clear();
        struct Run {
            size_t first, count;
            render::TextureId texture;
            bool font;
        };
        std::vector<Run> runs;
        for (const render::UIBatch& batch : frame.ui) {
            const size_t usable = batch.vertices.size() - batch.vertices.size() % 3;
            if (usable == 0) continue;
            if (runs.empty() || runs.back().texture != batch.texture || runs.back().font != batch.isFontAtlas)
                runs.push_back(Run{uiVertices.size(), 0, batch.texture, batch.isFontAtlas});
            for (size_t i = 0; i < usable; ++i) {
                const render::UIVertex& v = batch.vertices[i];
                uiVertices.push_back(UiVertexGpu{v.position, v.uv,
                                                 {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)}});
            }
            runs.back().count += usable;
        }
        if (runs.empty()) return;
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(ui.id);
        const glm::vec2 canvas(frame.canvasSize.x > 0.0f ? frame.canvasSize.x : 1920.0f,
                               frame.canvasSize.y > 0.0f ? frame.canvasSize.y : 1080.0f);
        glUniform2f(ui["uCanvas"], canvas.x, canvas.y);
        glUniform1i(ui["uTexture"], 0);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertexGpu)), uiVertices.data(),
                     GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        for (const Run& r : runs) {
            glBindTexture(GL_TEXTURE_2D, Texture(r.texture, whiteTexture));
            glUniform1f(ui["uFontAtlas"], r.font ? 1.0f : 0.0f);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
            ++stats.drawCalls;
        }
    }

    void Render(const render::FrameData& frame, int width, int height) {
        stats = FrameStats{};
        if (!initialised || width <= 0 || height <= 0) return;
        EnsureSceneTarget(width, height);

        const render::Environment& env = frame.environment;
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        glm::mat4 view = frame.camera.view;
        glm::mat4 invView = glm::inverse(view);
        if (!Finite(glm::vec3(invView[3])) || !Finite(glm::vec3(invView[0])) || !Finite(glm::vec3(invView[1])) ||
            !Finite(glm::vec3(invView[2]))) {
            view = invView = glm::mat4(1.0f);
        }
        const glm::mat4 proj = render::ProjectionMatrix(frame.camera, aspect);
        const glm::mat4 viewProj = proj * view;
        const render::Frustum frustum = render::Frustum::FromMatrix(viewProj);
        const glm::vec3 eye(invView[3]);
        const glm::vec3 forward = glm::normalize(glm::vec3(invView[2]));

        const bool shadows = settings.shadowMapSize > 0 && shadowFbo;
        glm::vec3 sunDir = glm::length(env.sunDirection) > 1e-6f ? glm::normalize(env.sunDirection) : glm::vec3(0, -1, 0);
        if (!Finite(sunDir)) sunDir = glm::vec3(0, -1, 0);
        float texelWorld = 0.0f;
        glm::mat4 lightViewProj(1.0f);
        if (shadows) lightViewProj = LightMatrix(frame.camera, invView, aspect, sunDir, texelWorld);
        const render::Frustum lightFrustum = render::Frustum::FromMatrix(lightViewProj);
        const glm::mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.0f);
        const glm::mat4 shadowMatrix = bias * lightViewProj;

        // Sort the items into opaque, shadow-casting and blended lists.
        opaque.clear();
        casters.clear();
        blended.clear();
        instances.clear();
        opaqueGroups.clear();
        casterGroups.clear();
        particleInstances.clear();
        particleDraws.clear();
        itemMesh.assign(frame.items.size(), nullptr);
        transparentInstance.assign(frame.items.size(), 0);
        for (uint32_t i = 0; i < frame.items.size(); ++i) {
            const render::DrawItem& item = frame.items[i];
            const GlMesh* mesh = Mesh(item.mesh);
            if (!mesh) continue;
            const Aabb box = render::TransformAabb(mesh->bounds, item.world);
            if (!Finite(box.min) || !Finite(box.max)) continue;
            itemMesh[i] = mesh;
            const glm::vec3 centre = 0.5f * (box.min + box.max);
            if (shadows && item.castShadow && lightFrustum.Intersects(box))
                casters.push_back(Sorted{GroupKey(render::ShaderKind::Standard, item.mesh, 0), 0.0f, i});
            if (!frustum.Intersects(box)) continue;
            ++stats.visibleItems;
            if (item.shader == render::ShaderKind::TransparentDiffuse)
                blended.push_back(BlendedEntry{glm::dot(centre - eye, centre - eye), false, i});
            else
                opaque.push_back(Sorted{GroupKey(item.shader, item.mesh, item.texture), glm::dot(centre - eye, forward), i});
        }
        BuildGroups(opaque, frame, opaqueGroups);
        BuildGroups(casters, frame, casterGroups);
        stats.shadowCasters = static_cast<int>(casters.size());
        CollectParticles(frame, frustum, eye, forward);
        std::sort(blended.begin(), blended.end(), [](const BlendedEntry& a, const BlendedEntry& b) { return a.distance > b.distance; });
        for (const BlendedEntry& e : blended) {
            if (e.particles) continue;
            const render::DrawItem& item = frame.items[e.index];
            transparentInstance[e.index] = instances.size();
            instances.push_back(Instance{item.world, item.color});
        }
        stats.particles = static_cast<int>(particleInstances.size());

        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                     instances.empty() ? nullptr : instances.data(), GL_STREAM_DRAW);
        if (!particleInstances.empty()) {
            glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleInstances.size() * sizeof(ParticleInstance)),
                         particleInstances.data(), GL_STREAM_DRAW);
        }

        // 1. The sun's depth.
        if (shadows) {
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            glViewport(0, 0, settings.shadowMapSize, settings.shadowMapSize);
            glDepthMask(GL_TRUE);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            glClear(GL_DEPTH_BUFFER_BIT);
            glDisable(GL_CULL_FACE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.5f, 2.0f);
            glUseProgram(shadowDepth.id);
            SetMat4(shadowDepth["uViewProj"], lightViewProj);
            for (const DrawGroup& g : casterGroups) DrawGroupInstanced(g);
            glDisable(GL_POLYGON_OFFSET_FILL);
        }

        // 2. Opaque items, front to back within each group.
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glViewport(0, 0, width, height);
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
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        SetSceneUniforms(unlit, viewProj, shadowMatrix, eye, env, texelWorld);
        SetSceneUniforms(transparent, viewProj, shadowMatrix, eye, env, texelWorld);
        SetSceneUniforms(standard, viewProj, shadowMatrix, eye, env, texelWorld);
        render::ShaderKind current = render::ShaderKind::Standard;
        glActiveTexture(GL_TEXTURE0);
        for (const DrawGroup& g : opaqueGroups) {
            if (g.shader != current) {
                current = g.shader;
                glUseProgram(SceneProgram(current).id);
            }
            glBindTexture(GL_TEXTURE_2D, Texture(g.texture, whiteTexture));
            DrawGroupInstanced(g);
        }

        // 3. The sky wherever nothing was drawn.
        {
            glDepthFunc(GL_LEQUAL);
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            glUseProgram(sky.id);
            const float tanY = std::tan(glm::radians(std::clamp(frame.camera.fovYDegrees, 1.0f, 179.0f)) * 0.5f);
            const glm::mat3 rot(invView);
            const glm::vec2 ndc[3] = {{-1, -1}, {3, -1}, {-1, 3}};
            glm::vec3 corner[3];
            for (int i = 0; i < 3; ++i) corner[i] = rot * glm::vec3(ndc[i].x * tanY * aspect, ndc[i].y * tanY, 1.0f);
            glUniform3fv(sky["uCorner"], 3, glm::value_ptr(corner[0]));
            SetVec3(sky["uSkyTop"], env.skyTop);
            SetVec3(sky["uSkyHorizon"], env.skyHorizon);
            SetVec3(sky["uFogColor"], env.fogColor);
            SetVec3(sky["uToSun"], -sunDir);
            SetVec3(sky["uSunColor"], env.sunColor);
            glBindVertexArray(emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats.drawCalls;
        }

        // 4. Transparent items and particles, back to front.
        glDepthFunc(GL_LESS);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        enum class Blended { None, Items, Particles } state = Blended::None;
        for (size_t i = 0; i < blended.size(); ++i) {
            const BlendedEntry& e = blended[i];
            if (e.particles) {
                if (state != Blended::Particles) {
                    state = Blended::Particles;
                    glDisable(GL_CULL_FACE);
                    glUseProgram(particle.id);
                    SetMat4(particle["uViewProj"], viewProj);
                    SetVec3(particle["uCamRight"], glm::normalize(glm::vec3(invView[0])));
                    SetVec3(particle["uCamUp"], glm::normalize(glm::vec3(invView[1])));
                    SetVec3(particle["uCameraPos"], eye);
                    SetVec3(particle["uFogColor"], env.fogColor);
                    glUniform2f(particle["uFogRange"], env.fogStart, 1.0f / std::max(env.fogEnd - env.fogStart, 1e-3f));
                    glUniform1i(particle["uTexture"], 0);
                }
                DrawParticles(particleDraws[e.index]);
                continue;
            }
            // Consecutive transparent items of one mesh and texture go in one draw.
            const render::DrawItem& item = frame.items[e.index];
            size_t end = i + 1;
            while (end < blended.size() && !blended[end].particles && itemMesh[blended[end].index] == itemMesh[e.index] &&
                   frame.items[blended[end].index].texture == item.texture)
                ++end;
            if (state != Blended::Items) {
                state = Blended::Items;
                glEnable(GL_CULL_FACE);
                glUseProgram(transparent.id);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, Texture(item.texture, whiteTexture));
            DrawGroupInstanced(DrawGroup{item.shader, itemMesh[e.index], item.texture, transparentInstance[e.index],
                                         static_cast<GLsizei>(end - i)});
            i = end - 1;
        }
        glDepthMask(GL_TRUE);

        // 5. The UI, in list order.
        DrawUi(frame, width, height);

        // To the window.
        glBindVertexArray(0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        haveFrame = true;
    }

    bool ReadLastFrame(render::TextureData& out) {
        if (!haveFrame || !sceneFbo) return false;
        render::TextureData t;
        t.width = targetWidth;
        t.height = targetHeight;
        t.channels = 4;
        t.pixels.resize(static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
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

    void Shutdown() {
        for (GlMesh& m : meshes) {
            if (m.vao) glDeleteVertexArrays(1, &m.vao);
            if (m.vbo) glDeleteBuffers(1, &m.vbo);
            if (m.ibo) glDeleteBuffers(1, &m.ibo);
        }
        meshes.clear();
        for (auto& [id, t] : textures)
            if (t.name) glDeleteTextures(1, &t.name);
        textures.clear();
        for (Program* p : {&standard, &unlit, &transparent, &shadowDepth, &sky, &particle, &ui}) {
            if (p->id) glDeleteProgram(p->id);
            p->id = 0;
            p->uniforms.clear();
        }
        GLuint texturesToFree[] = {whiteTexture, puffTexture, shadowTexture};
        glDeleteTextures(3, texturesToFree);
        GLuint buffers[] = {instanceBuffer, cornerBuffer, particleBuffer, uiBuffer};
        glDeleteBuffers(4, buffers);
        GLuint vaos[] = {particleVao, uiVao, emptyVao};
        glDeleteVertexArrays(3, vaos);
        GLuint fbos[] = {shadowFbo, sceneFbo};
        glDeleteFramebuffers(2, fbos);
        GLuint rbos[] = {sceneColor, sceneDepth};
        glDeleteRenderbuffers(2, rbos);
        whiteTexture = puffTexture = shadowTexture = 0;
        instanceBuffer = cornerBuffer = particleBuffer = uiBuffer = 0;
        particleVao = uiVao = emptyVao = shadowFbo = sceneFbo = sceneColor = sceneDepth = 0;
        initialised = haveFrame = false;
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;
bool GlRenderer::Init(const RendererSettings& settings, std::string* error) { return impl_->Init(settings, error); }
void GlRenderer::Render(const render::FrameData& frame, int width, int height) { impl_->Render(frame, width, height); }
bool GlRenderer::ReadLastFrame(render::TextureData& out) { return impl_->ReadLastFrame(out); }
int GlRenderer::LastDrawCalls() const { return impl_->stats.drawCalls; }
const FrameStats& GlRenderer::LastStats() const { return impl_->stats; }
void GlRenderer::Shutdown() { impl_->Shutdown(); }

}  // namespace glr
