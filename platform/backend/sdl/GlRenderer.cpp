#include "platform/backend/sdl/GlRenderer.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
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

// Particles and blob shadows are plain quads built on the CPU, four corners each, drawn with
// one shared index buffer. Not instanced: Mesa's software pipeline runs its vertex path once per
// instance, and thousands of four-corner instances cost the drawing thread more than building
// the corners here.
struct ParticleVertex {
    glm::vec3 centre;
    glm::vec2 offset; // the rotated, sized corner in the camera's right / up plane
    glm::vec2 corner; // -0.5 .. 0.5, unrotated
    glm::vec4 color;  // as given: may be brighter than 1 for additive light
};

// Particles of round sprites (the built-in puff, glow-like textures) are points instead: one
// vertex and one primitive each rather than four and two, and a round sprite looks the same
// however it is turned.
struct PointVertex {
    glm::vec3 centre;
    float size;      // world units across
    glm::vec4 color;
};

struct BlobVertex {
    glm::vec3 position; // on the ground, world space
    glm::vec2 local;    // -1 .. 1 across the blob
    float strength;
};

// The index buffer draws quads of corners (0, 1, 2, 3) as two triangles; one draw covers at most
// this many quads (16-bit indices, counted from the draw's first vertex).
constexpr size_t kMaxQuadsPerDraw = 16384;
constexpr size_t kFlushEvery = 8; // opaque draw groups between flushes

struct UiVertexGpu {
    glm::vec2 position;
    glm::vec2 uv;
    uint8_t color[4];
};

// Attribute slots shared by the scene programs and the mesh VAOs.
constexpr GLuint kInstanceSlot = 4; // 4..7 model columns, 8 colour
constexpr float kShadowLift = 0.04f;      // blobs float this far above the ground (roads lie below)
constexpr float kShadowFadeHeight = 25.0f; // objects lifted this high cast no shadow any more
constexpr float kBackdropSize = 150.0f;    // items this big (the ground) are drawn after the rest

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
void SetVec4(GLint loc, const glm::vec4& v) { glUniform4fv(loc, 1, glm::value_ptr(v)); }

void PremultipliedOver() { glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); }

struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    Aabb bounds;
    bool flatQuad = false; // one flat, evenly coloured quad filling its bounds (a plane)
    bool tried = false;
};

struct GlTexture {
    GLuint name = 0;
    uint32_t version = 0;
    int width = 0, height = 0, channels = 0;
    bool round = false; // looks the same turned any way (see RoundSprite)
    bool mipmaps = false, repeat = false;
};

// Whether an image looks the same turned about its centre by any angle: every pixel matches the
// image's mean at its distance from the centre, within a few levels. Such sprites can be drawn
// as unturned points.
bool RoundSprite(const render::TextureData& t) {
    if (t.width != t.height || t.width < 2 || t.width > 256) return false;
    const size_t n = static_cast<size_t>(t.width), channels = static_cast<size_t>(t.channels);
    const float centre = 0.5f * static_cast<float>(n);
    // Quarter-texel rings out to the corners.
    auto ring = [&](size_t x, size_t y) {
        return static_cast<size_t>(4.0f * std::hypot(static_cast<float>(x) + 0.5f - centre, static_cast<float>(y) + 0.5f - centre));
    };
    auto at = [&](size_t x, size_t y, size_t k) { return static_cast<float>(t.pixels[(y * n + x) * channels + k]); };
    const size_t rings = ring(0, 0) + 1;
    std::vector<float> sum(rings * channels, 0.0f), count(rings, 0.0f);
    for (size_t y = 0; y < n; ++y)
        for (size_t x = 0; x < n; ++x) {
            const size_t r = ring(x, y);
            count[r] += 1.0f;
            for (size_t k = 0; k < channels; ++k) sum[r * channels + k] += at(x, y, k);
        }
    for (size_t y = 0; y < n; ++y)
        for (size_t x = 0; x < n; ++x) {
            const size_t r = ring(x, y);
            for (size_t k = 0; k < channels; ++k)
                if (std::abs(at(x, y, k) - sum[r * channels + k] / count[r]) > 6.0f) return false;
        }
    return true;
}

// One instanced draw: `count` instances from `first` in the frame's instance buffer.
struct DrawGroup {
    render::ShaderKind shader;
    const GlMesh* mesh;
    render::TextureId texture;
    size_t first;
    GLsizei count;
};

struct ParticleDraw {
    size_t first; // the first quad, or point
    GLsizei count;
    render::BlendMode blend;
    render::TextureId texture;
    bool points;
};

// Something blended, drawn back to front: a transparent item or a particle batch.
struct BlendedEntry {
    float distance;
    bool particles;
    size_t index; // item index, or index into the particle draws
};

// Per-frame camera values every pass uses.
struct View {
    glm::mat4 viewProj;
    float focal; // the projection's y scale: 1 / tan(half the field of view)
    glm::mat4 invView;
    glm::vec3 eye, forward;
    glm::vec4 depthRow; // dot(depthRow, world) = depth in front of the camera
    glm::vec3 toSun;
    float aspect;
};

}  // namespace

struct GlRenderer::Impl {
    RendererSettings settings;
    // Scene programs by shader kind, untextured [0] and textured [1]: most of the city is plain
    // coloured and skips the texture fetch.
    Program scene[3][2];
    Program particle[2];    // the built-in puff, a texture
    Program pointParticle[2]; // the same as points
    float maxPointSize = 1.0f;
    Program ui[3];       // plain colour, texture, glyph atlas
    Program blob, sky;
    GLuint whiteTexture = 0;
    // Sampler overrides for clamped, mipmapped textures: the nearest mip level only (round sprites),
    // and no mip levels at all (UI drawn at or above its texture's size, where none is used).
    GLuint nearestMipSampler = 0, levelZeroSampler = 0;
    GLuint captureFbo = 0, captureColor = 0, captureDepth = 0; // made on the first capture
    // The 3D scene is drawn here, at the render scale of the output, then scaled up into it.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int sceneWidth = 0, sceneHeight = 0;
    Program present;
    int captureWidth = 0, captureHeight = 0;
    GLuint instanceBuffer = 0, blendedInstanceBuffer = 0; // opaque items' instances, transparent items' ones
    GLuint quadIndices = 0; // two triangles per quad, for particles and blobs
    GLuint particleVao = 0, particleBuffer = 0;
    GLuint pointVao = 0, pointBuffer = 0;
    GLuint blobVao = 0, blobBuffer = 0;
    GLuint skyVao = 0, skyBuffer = 0, skyIndices = 0;
    GLsizei skyIndexCount = 0;
    GLuint uiVao = 0, uiBuffer = 0;
    GLuint presentVao = 0; // no attributes: the triangle comes from gl_VertexID
    bool initialised = false;

    std::deque<GlMesh> meshes; // by MeshId; a deque, so pointers into it survive growth
    std::unordered_map<render::TextureId, GlTexture> textures;
    FrameStats stats;

    // Per-frame scratch, kept to avoid allocating every frame.
    // An opaque thing to draw. Objects go first, by draw group and front to back inside each, so
    // that the depth test spares the pixels they hide (a software renderer pays for every shaded
    // pixel); backdrops (ground, roads, the sea) come last, the highest first, so the ground is
    // not shaded under the roads and the sea not under the ground.
    enum class Pass : uint8_t { Grouped, Backdrop };
    struct Sorted {
        uint64_t group; // shader, mesh, texture: neighbours with one key share a draw
        float top;      // backdrops: the top of their bounds
        float depth;
        uint32_t item;
        int32_t piece;  // -1: the item's own matrix, else an index into `pieces`
        Pass pass;
    };
    // A flat backdrop plane lying axis-aligned in world space.
    struct Plane {
        uint32_t item;
        float y;
        glm::vec2 lo, hi; // x, z extent
        bool visible;
        bool split = false; // drawn as the frame around a plane above it
    };
    std::vector<Plane> planes;
    std::vector<glm::mat4> pieces;
    struct UiRun {
        size_t first, count;
        render::TextureId texture;
        bool font;
        bool magnified; // no texel is smaller than a pixel
    };
    std::vector<Sorted> opaque;
    const render::FrameData* frame_ = nullptr; // the frame being collected
    std::vector<const GlMesh*> itemMesh;
    std::vector<Instance> instances, blendedInstances;
    std::vector<DrawGroup> opaqueGroups;
    std::vector<BlendedEntry> blended;
    std::vector<size_t> transparentInstance; // per item index: its instance slot (transparent items)
    std::vector<ParticleVertex> particleVertices;
    std::vector<PointVertex> pointVertices;
    std::vector<ParticleDraw> particleDraws;
    std::vector<std::pair<float, uint32_t>> particleOrder;
    std::vector<BlobVertex> blobs; // four corners per shadow
    std::vector<UiVertexGpu> uiVertices;
    std::vector<UiRun> uiRuns;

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
        const std::vector<uint32_t> indices = TopsFirst(*data);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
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
        m.flatQuad = data->vertices.size() == 4 && data->indices.size() == 6 && data->boundsMin.y == data->boundsMax.y &&
                     data->boundsMax.x > data->boundsMin.x && data->boundsMax.z > data->boundsMin.z;
        unsigned corners = 0;
        for (const render::Vertex& v : data->vertices) {
            const bool x0 = v.position.x == data->boundsMin.x, z0 = v.position.z == data->boundsMin.z;
            const bool corner = (x0 || v.position.x == data->boundsMax.x) && (z0 || v.position.z == data->boundsMax.z);
            m.flatQuad = m.flatQuad && corner && v.color == data->vertices[0].color && v.normal.y > 0.99f;
            corners |= 1u << ((x0 ? 0 : 1) + (z0 ? 0 : 2));
        }
        m.flatQuad = m.flatQuad && corners == 15u;
        return &m;
    }

    // The mesh's triangles with the upward faces first, the highest first, then the rest in their
    // own order. The camera looks down on the city: a merged mesh of slabs (roads on pavements
    // on plazas) then shades each pixel once and the depth test rejects what lies below. Ties
    // keep their order, so coplanar faces resolve as before.
    static std::vector<uint32_t> TopsFirst(const render::MeshData& mesh) {
        const size_t count = mesh.indices.size() / 3;
        std::vector<std::pair<float, uint32_t>> order(count);
        for (size_t t = 0; t < count; ++t) {
            const glm::vec3& a = mesh.vertices[mesh.indices[3 * t]].position;
            const glm::vec3& b = mesh.vertices[mesh.indices[3 * t + 1]].position;
            const glm::vec3& c = mesh.vertices[mesh.indices[3 * t + 2]].position;
            // Counter-clockwise seen from outside in a left-handed world: outward = (c - a) x (b - a).
            const glm::vec3 n = glm::cross(c - a, b - a);
            const float len = glm::length(n);
            const bool up = len > 0.0f && n.y > 0.7f * len;
            order[t] = {up ? -std::max({a.y, b.y, c.y}) : std::numeric_limits<float>::infinity(), static_cast<uint32_t>(t)};
        }
        std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        std::vector<uint32_t> out;
        out.reserve(count * 3);
        for (const auto& [key, t] : order)
            for (int k = 0; k < 3; ++k) out.push_back(mesh.indices[3 * t + static_cast<size_t>(k)]);
        return out;
    }

    // Points the bound VAO's instance attributes at instance `first` of the instance buffer.
    static void PointInstances(size_t first) {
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
        t.round = RoundSprite(data);
        t.mipmaps = data.mipmaps;
        t.repeat = data.repeat;
    }

    // The GL texture for an id, uploaded when new or changed; `fallback` for 0 and unknown ids.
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

    bool EnsureCaptureTarget(int width, int height) {
        if (captureFbo && width == captureWidth && height == captureHeight) return true;
        if (!captureFbo) {
            glGenFramebuffers(1, &captureFbo);
            glGenRenderbuffers(1, &captureColor);
            glGenRenderbuffers(1, &captureDepth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, captureColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, captureDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, captureFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, captureColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, captureDepth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        captureWidth = complete ? width : 0;
        captureHeight = complete ? height : 0;
        return complete;
    }

    bool EnsureSceneTarget(int width, int height) {
        if (sceneFbo && width == sceneWidth && height == sceneHeight) return true;
        if (!sceneFbo) {
            glGenFramebuffers(1, &sceneFbo);
            glGenTextures(1, &sceneColor);
            glGenRenderbuffers(1, &sceneDepth);
        }
        glBindTexture(GL_TEXTURE_2D, sceneColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        sceneWidth = complete ? width : 0;
        sceneHeight = complete ? height : 0;
        return complete;
    }

    // A dome of directions from just below the horizon to the zenith, its rings packed around the
    // horizon where the gradient changes. Further down the fog-coloured clear shows: a camera
    // looking down on the city draws no sky at all.
    void MakeSkyDome() {
        const float ringsDeg[] = {-12, -3, 0, 3, 8, 15, 25, 40, 60, 90};
        constexpr int kSegments = 24;
        std::vector<glm::vec3> dirs;
        for (float e : ringsDeg) {
            const float el = glm::radians(e);
            for (int s = 0; s <= kSegments; ++s) {
                const float az = 6.2831853f * static_cast<float>(s) / kSegments;
                dirs.emplace_back(std::cos(el) * std::cos(az), std::sin(el), std::cos(el) * std::sin(az));
            }
        }
        std::vector<uint16_t> idx;
        const int rings = static_cast<int>(std::size(ringsDeg));
        for (int r = 0; r + 1 < rings; ++r) {
            for (int s = 0; s < kSegments; ++s) {
                const uint16_t a = static_cast<uint16_t>(r * (kSegments + 1) + s), b = a + 1,
                               c = static_cast<uint16_t>(a + kSegments + 1), d = c + 1;
                idx.insert(idx.end(), {a, b, d, a, d, c});
            }
        }
        glGenVertexArrays(1, &skyVao);
        glGenBuffers(1, &skyBuffer);
        glGenBuffers(1, &skyIndices);
        glBindVertexArray(skyVao);
        glBindBuffer(GL_ARRAY_BUFFER, skyBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dirs.size() * sizeof(glm::vec3)), dirs.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIndices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)), idx.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindVertexArray(0);
        skyIndexCount = static_cast<GLsizei>(idx.size());
    }

    // A VAO over `buffer` (attributes given by `set`) and the shared quad index buffer.
    template <typename SetAttributes>
    GLuint MakeQuadVao(GLuint buffer, SetAttributes set) {
        GLuint vao = 0;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        set();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices);
        glBindVertexArray(0);
        return vao;
    }

    // Points the bound particle VAO at the vertices from quad `first` on.
    static void PointParticles(size_t first) {
        const GLsizei stride = sizeof(ParticleVertex);
        const size_t base = first * 4 * sizeof(ParticleVertex);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ParticleVertex, centre)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ParticleVertex, offset)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ParticleVertex, corner)));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ParticleVertex, color)));
    }

    static void PointBlobs(size_t first) {
        const GLsizei stride = sizeof(BlobVertex);
        const size_t base = first * 4 * sizeof(BlobVertex);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(BlobVertex, position)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(BlobVertex, local)));
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(BlobVertex, strength)));
    }

    // Draws `count` quads from quad `first` of the VAO's buffer, re-pointed by `point`, in draws
    // of at most kMaxQuadsPerDraw.
    void DrawQuads(size_t first, size_t count, void (*point)(size_t)) {
        for (size_t done = 0; done < count; done += kMaxQuadsPerDraw) {
            const size_t n = std::min(kMaxQuadsPerDraw, count - done);
            point(first + done);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
            ++stats.drawCalls;
        }
    }

    bool Init(const RendererSettings& s, std::string* error) {
        settings = s;
        const char* kindDefines[3] = {"#define LIT\n", "", "#define LIT\n#define TRANSPARENT\n"};
        for (int kind = 0; kind < 3; ++kind) {
            for (int textured = 0; textured < 2; ++textured) {
                const std::string d = std::string(kindDefines[kind]) + (textured ? "#define TEXTURED\n" : "");
                if (!BuildProgram(scene[kind][textured], shaders::kSceneVertex, shaders::kSceneFragment, d,
                                  render::ShaderName(static_cast<render::ShaderKind>(kind)), error))
                    return false;
            }
        }
        const char* uiDefines[3] = {"", "#define TEXTURED\n", "#define FONT\n"};
        for (int i = 0; i < 3; ++i)
            if (!BuildProgram(ui[i], shaders::kUiVertex, shaders::kUiFragment, uiDefines[i], "UI", error)) return false;
        if (!BuildProgram(particle[0], shaders::kParticleVertex, shaders::kParticleFragment, "", "particle", error) ||
            !BuildProgram(particle[1], shaders::kParticleVertex, shaders::kParticleFragment, "#define TEXTURED\n",
                          "particle", error) ||
            !BuildProgram(pointParticle[0], shaders::kParticleVertex, shaders::kParticleFragment, "#define POINTS\n",
                          "particle", error) ||
            !BuildProgram(pointParticle[1], shaders::kParticleVertex, shaders::kParticleFragment,
                          "#define POINTS\n#define TEXTURED\n", "particle", error) ||
            !BuildProgram(blob, shaders::kBlobVertex, shaders::kBlobFragment, "", "shadow", error) ||
            !BuildProgram(sky, shaders::kSkyVertex, shaders::kSkyFragment, "", "sky", error) ||
            !BuildProgram(present, shaders::kPresentVertex, shaders::kPresentFragment, "", "present", error))
            return false;

        glGenBuffers(1, &instanceBuffer);
        glGenBuffers(1, &blendedInstanceBuffer);
        GlTexture white;
        Upload(white, render::TextureData{1, 1, 4, {255, 255, 255, 255}});
        whiteTexture = white.name;

        // Corners 0..3 of a quad are (-,-), (+,-), (-,+), (+,+).
        std::vector<uint16_t> quads(kMaxQuadsPerDraw * 6);
        for (size_t q = 0; q < kMaxQuadsPerDraw; ++q) {
            const uint16_t v = static_cast<uint16_t>(q * 4);
            const uint16_t tri[6] = {v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2),
                                     static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 3)};
            std::copy(tri, tri + 6, quads.begin() + static_cast<std::ptrdiff_t>(q * 6));
        }
        glGenBuffers(1, &quadIndices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(uint16_t)), quads.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &particleBuffer);
        glGenBuffers(1, &blobBuffer);
        particleVao = MakeQuadVao(particleBuffer, [] {
            for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
            PointParticles(0);
        });
        blobVao = MakeQuadVao(blobBuffer, [] {
            for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
            PointBlobs(0);
        });
        MakeSkyDome();
        glGenSamplers(1, &nearestMipSampler);
        glGenSamplers(1, &levelZeroSampler);
        for (GLuint sampler : {nearestMipSampler, levelZeroSampler}) {
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glSamplerParameteri(nearestMipSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glSamplerParameteri(levelZeroSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        GLfloat pointSizes[2] = {1.0f, 1.0f};
        glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointSizes);
        maxPointSize = pointSizes[1];
        glGenBuffers(1, &pointBuffer);
        glGenVertexArrays(1, &pointVao);
        glBindVertexArray(pointVao);
        glBindBuffer(GL_ARRAY_BUFFER, pointBuffer);
        for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PointVertex), reinterpret_cast<void*>(offsetof(PointVertex, centre)));
        glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, sizeof(PointVertex), reinterpret_cast<void*>(offsetof(PointVertex, size)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(PointVertex), reinterpret_cast<void*>(offsetof(PointVertex, color)));
        glBindVertexArray(0);

        glGenVertexArrays(1, &presentVao);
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
        initialised = true;
        return true;
    }

    // ---- collecting --------------------------------------------------------------------------

    // Opaque items with one key can share an instanced draw: by shader, mesh and texture.
    static uint64_t GroupKey(render::ShaderKind shader, render::MeshId mesh, render::TextureId texture) {
        return (static_cast<uint64_t>(shader) << 62) | (static_cast<uint64_t>(mesh & 0x3fffffffu) << 32) |
               static_cast<uint64_t>(texture);
    }

    // A soft shadow on the ground under the box, stretched away from the sun; none for flat
    // things (roads, the ground itself) and fading as the object is lifted.
    void AddBlob(const Aabb& box, const glm::vec3& sunDir, const render::Frustum& frustum) {
        const glm::vec3 size = box.max - box.min;
        const float lift = box.min.y - settings.groundHeight;
        if (size.y < 0.2f || size.y < 0.1f * std::max(size.x, size.z) || lift > kShadowFadeHeight) return;
        // Wide things (buildings) get a lighter blob: on them it reads as soft contact shade, not a stain.
        const float wide = std::clamp(8.0f / std::max(size.x, size.z), 0.5f, 1.0f);
        const float strength = settings.shadowStrength * wide * (1.0f - std::max(lift, 0.0f) / kShadowFadeHeight);
        glm::vec2 u(sunDir.x, sunDir.z);
        const float horizontal = glm::length(u);
        u = horizontal > 1e-4f ? u / horizontal : glm::vec2(1.0f, 0.0f);
        const glm::vec2 v(-u.y, u.x);
        const float slope = std::min(horizontal / std::max(-sunDir.y, 0.25f), 3.0f);
        // Most of the cast length, but never much longer than the object is wide: a blob, not a silhouette.
        const float stretch = std::min(0.7f * size.y * slope, std::max(size.x, size.z));
        const glm::vec2 half(size.x * 0.5f, size.z * 0.5f);
        const float alongRadius = 1.1f * (std::abs(u.x) * half.x + std::abs(u.y) * half.y) + 0.5f * stretch;
        const float acrossRadius = 1.1f * (std::abs(v.x) * half.x + std::abs(v.y) * half.y);
        const glm::vec2 centre = glm::vec2(box.min.x + half.x, box.min.z + half.y) + u * (0.5f * stretch);
        const glm::vec2 a = u * alongRadius, b = v * acrossRadius;
        const float y = settings.groundHeight + kShadowLift;
        const glm::vec2 reach = glm::abs(a) + glm::abs(b);
        if (!frustum.Intersects(Aabb{glm::vec3(centre.x - reach.x, y, centre.y - reach.y),
                                     glm::vec3(centre.x + reach.x, y, centre.y + reach.y)}))
            return;
        for (const glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
            const glm::vec2 xz = centre + a * c.x + b * c.y;
            blobs.push_back(BlobVertex{glm::vec3(xz.x, y, xz.y), c, strength});
        }
    }

    // A world matrix that lays the unit rectangle of a flat quad mesh over the world rectangle
    // lo..hi, keeping the height mapping of `world`.
    static glm::mat4 PlaneOver(const GlMesh& mesh, const glm::mat4& world, glm::vec2 lo, glm::vec2 hi) {
        const glm::vec3 bmin = mesh.bounds.min, bmax = mesh.bounds.max;
        const float sx = (hi.x - lo.x) / (bmax.x - bmin.x), sz = (hi.y - lo.y) / (bmax.z - bmin.z);
        glm::mat4 m(0.0f);
        m[0] = glm::vec4(sx, 0, 0, 0);
        m[1] = world[1];
        m[2] = glm::vec4(0, 0, sz, 0);
        m[3] = glm::vec4(lo.x - sx * bmin.x, world[3].y, lo.y - sz * bmin.z, 1.0f);
        return m;
    }

    // The flat backdrop rectangle an item covers, when it is one: an untextured, opaque plane mesh
    // laid axis-aligned (no tilt, no mirroring).
    static bool AsPlane(const render::DrawItem& item, const GlMesh& mesh, const Aabb& box, Plane& out) {
        if (!mesh.flatQuad || item.texture != 0 || item.shader == render::ShaderKind::TransparentDiffuse) return false;
        const glm::mat4& w = item.world;
        const float e = 1e-5f * (std::abs(w[0].x) + std::abs(w[2].z));
        if (!(w[0].x > 0.0f) || !(w[2].z > 0.0f) || !(w[1].y > 0.0f) || std::abs(w[0].y) > e || std::abs(w[0].z) > e ||
            std::abs(w[2].x) > e || std::abs(w[2].y) > e || std::abs(w[1].x) > e || std::abs(w[1].z) > e ||
            w[0].w != 0.0f || w[1].w != 0.0f || w[2].w != 0.0f || w[3].w != 1.0f)
            return false;
        out.y = box.max.y;
        out.lo = glm::vec2(box.min.x, box.min.z);
        out.hi = glm::vec2(box.max.x, box.max.z);
        return true;
    }

    // A plane under a smaller, higher plane that the camera looks down on from inside is drawn as
    // the frame around it: the part below is hidden whatever the angle (a sight line leaving the
    // upper plane's edge only runs further out), and even hidden pixels cost time to reject.
    void SplitStackedPlanes(const render::Frustum& frustum, const View& view) {
        for (Plane& lower : planes) {
            if (!lower.visible) continue;
            const Plane* cover = nullptr;
            float coverArea = 0.0f;
            for (const Plane& upper : planes) {
                if (&upper == &lower || !upper.visible || !(upper.y > lower.y) || !(view.eye.y > upper.y)) continue;
                const glm::vec2 eye(view.eye.x, view.eye.z);
                if (glm::any(glm::lessThan(eye, upper.lo)) || glm::any(glm::greaterThan(eye, upper.hi))) continue;
                const glm::vec2 lo = glm::max(upper.lo, lower.lo), hi = glm::min(upper.hi, lower.hi);
                if (glm::any(glm::lessThanEqual(hi, lo))) continue;
                const float area = (hi.x - lo.x) * (hi.y - lo.y);
                if (area > coverArea) {
                    coverArea = area;
                    cover = &upper;
                }
            }
            if (!cover) continue;
            const glm::vec2 lo = glm::max(cover->lo, lower.lo), hi = glm::min(cover->hi, lower.hi);
            // Up to four strips around the hole lo..hi: below and above it across the full width,
            // left and right of it beside the hole.
            const glm::vec2 strips[4][2] = {{lower.lo, {lower.hi.x, lo.y}},
                                            {{lower.lo.x, hi.y}, lower.hi},
                                            {{lower.lo.x, lo.y}, {lo.x, hi.y}},
                                            {{hi.x, lo.y}, {lower.hi.x, hi.y}}};
            for (const auto& strip : strips) {
                if (!(strip[1].x - strip[0].x > 1e-3f) || !(strip[1].y - strip[0].y > 1e-3f)) continue;
                if (!frustum.Intersects(Aabb{glm::vec3(strip[0].x, lower.y, strip[0].y), glm::vec3(strip[1].x, lower.y, strip[1].y)}))
                    continue;
                const render::DrawItem& item = frame_->items[lower.item];
                const glm::vec3 centre(0.5f * (strip[0].x + strip[1].x), lower.y, 0.5f * (strip[0].y + strip[1].y));
                opaque.push_back(Sorted{GroupKey(item.shader, item.mesh, item.texture), lower.y,
                                        glm::dot(centre - view.eye, view.forward), lower.item,
                                        static_cast<int32_t>(pieces.size()), Pass::Backdrop});
                pieces.push_back(PlaneOver(*itemMesh[lower.item], item.world, strip[0], strip[1]));
            }
            lower.split = true; // drawn as its strips
        }
        for (const Plane& p : planes) {
            if (!p.visible || p.split) continue;
            const render::DrawItem& item = frame_->items[p.item];
            const glm::vec3 centre(0.5f * (p.lo.x + p.hi.x), p.y, 0.5f * (p.lo.y + p.hi.y));
            opaque.push_back(Sorted{GroupKey(item.shader, item.mesh, item.texture), p.y,
                                    glm::dot(centre - view.eye, view.forward), p.item, -1, Pass::Backdrop});
        }
    }

    void CollectItems(const render::FrameData& frame, const render::Frustum& frustum, const View& view) {
        frame_ = &frame;
        opaque.clear();
        blended.clear();
        instances.clear();
        opaqueGroups.clear();
        blobs.clear();
        planes.clear();
        pieces.clear();
        itemMesh.assign(frame.items.size(), nullptr);
        transparentInstance.assign(frame.items.size(), 0);
        const glm::vec3 sunDir = -view.toSun;
        for (uint32_t i = 0; i < frame.items.size(); ++i) {
            const render::DrawItem& item = frame.items[i];
            const GlMesh* mesh = Mesh(item.mesh);
            if (!mesh) continue;
            const Aabb box = render::TransformAabb(mesh->bounds, item.world);
            if (!Finite(box.min) || !Finite(box.max)) continue;
            itemMesh[i] = mesh;
            if (settings.shadows && item.castShadow) AddBlob(box, sunDir, frustum);
            const bool visible = !settings.frustumCulling || frustum.Intersects(box);
            const glm::vec3 size = box.max - box.min;
            const bool backdrop = std::max(size.x, size.z) > kBackdropSize && item.shader != render::ShaderKind::TransparentDiffuse;
            Plane plane{i, 0.0f, {}, {}, visible};
            if (backdrop && AsPlane(item, *mesh, box, plane)) { // placed once every plane is known
                planes.push_back(plane);
                if (visible) ++stats.visibleItems;
                continue;
            }
            if (!visible) continue;
            ++stats.visibleItems;
            const glm::vec3 centre = 0.5f * (box.min + box.max);
            const float depth = glm::dot(centre - view.eye, view.forward);
            if (item.shader == render::ShaderKind::TransparentDiffuse) {
                blended.push_back(BlendedEntry{glm::dot(centre - view.eye, centre - view.eye), false, i});
                continue;
            }
            opaque.push_back(Sorted{GroupKey(item.shader, item.mesh, item.texture), box.max.y, depth, i, -1,
                                    backdrop ? Pass::Backdrop : Pass::Grouped});
        }
        SplitStackedPlanes(frustum, view);
        std::sort(opaque.begin(), opaque.end(), [](const Sorted& a, const Sorted& b) {
            if (a.pass != b.pass) return a.pass < b.pass;
            if (a.pass == Pass::Backdrop && a.top != b.top) return a.top > b.top;
            return a.group != b.group ? a.group < b.group : a.depth < b.depth;
        });
        // Neighbours of one mesh, shader and texture share an instanced draw.
        for (size_t i = 0; i < opaque.size(); ++i) {
            const Sorted& o = opaque[i];
            const render::DrawItem& item = frame.items[o.item];
            if (i == 0 || o.group != opaque[i - 1].group)
                opaqueGroups.push_back(DrawGroup{item.shader, itemMesh[o.item], item.texture, instances.size(), 0});
            instances.push_back(Instance{o.piece >= 0 ? pieces[static_cast<size_t>(o.piece)] : item.world, item.color});
            ++opaqueGroups.back().count;
        }
        stats.shadows = static_cast<int>(blobs.size() / 4);
    }

    // Whether the texture has mip levels and clamps at its edges (what the samplers below assume).
    bool MipmappedClamped(render::TextureId id) {
        auto it = textures.find(id);
        return it != textures.end() && it->second.name != 0 && it->second.mipmaps && !it->second.repeat;
    }

    // Whether the texture is a round sprite (uploading it if need be); 0, the built-in puff, is.
    bool RoundTexture(render::TextureId id) {
        if (id == 0) return true;
        if (Texture(id, 0) == 0) return false;
        return textures[id].round;
    }

    // Pixels across one world unit at depth 1 in the scene image: what sizes the point sprites.
    float PixelsPerUnit(const View& view) const { return view.focal * 0.5f * static_cast<float>(sceneHeight); }

    void CollectParticles(const render::FrameData& frame, const render::Frustum& frustum, const View& view) {
        particleVertices.clear();
        pointVertices.clear();
        particleDraws.clear();
        const float pixelsPerUnit = PixelsPerUnit(view);
        for (const render::ParticleBatch& batch : frame.particles) {
            glm::vec3 lo(1e30f), hi(-1e30f), sum(0.0f);
            float largest = 0.0f; // the biggest particle's size over its depth
            particleOrder.clear();
            for (uint32_t k = 0; k < batch.particles.size(); ++k) {
                const render::Particle& p = batch.particles[k];
                if (!Finite(p.position) || !std::isfinite(p.size) || !std::isfinite(p.rotation) || !(p.size > 0.0f))
                    continue;
                if (!(p.color.a >= 1.0f / 255.0f)) continue; // faded out (or just born): nothing to see
                const float r = p.size * 0.5f;
                lo = glm::min(lo, p.position - r);
                hi = glm::max(hi, p.position + r);
                sum += p.position;
                const float depth = glm::dot(p.position - view.eye, view.forward);
                particleOrder.emplace_back(depth, k);
                if (depth > 0.0f) largest = std::max(largest, p.size / depth);
            }
            if (particleOrder.empty() || !frustum.Intersects(Aabb{lo, hi})) continue;
            // Points only while none would be bigger than the driver draws points.
            const bool points = settings.roundParticlesAsPoints && largest * pixelsPerUnit <= maxPointSize &&
                                RoundTexture(batch.texture);
            const size_t first = points ? pointVertices.size() : particleVertices.size() / 4;
            if (batch.blend == render::BlendMode::Alpha) // back to front; additive light needs no order
                std::sort(particleOrder.begin(), particleOrder.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            for (const auto& [depth, index] : particleOrder) {
                const render::Particle& p = batch.particles[index];
                if (points) {
                    pointVertices.push_back(PointVertex{p.position, p.size, p.color});
                    continue;
                }
                const float c = std::cos(p.rotation), s = std::sin(p.rotation);
                const ParticleVertex v{p.position, {}, {}, p.color};
                for (const glm::vec2 k : {glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f), glm::vec2(-0.5f, 0.5f), glm::vec2(0.5f, 0.5f)}) {
                    ParticleVertex& out = particleVertices.emplace_back(v);
                    out.offset = glm::vec2(c * k.x - s * k.y, s * k.x + c * k.y) * p.size;
                    out.corner = k;
                }
            }
            const glm::vec3 centre = sum / static_cast<float>(particleOrder.size());
            blended.push_back(BlendedEntry{glm::dot(centre - view.eye, centre - view.eye), true, particleDraws.size()});
            particleDraws.push_back(ParticleDraw{first, static_cast<GLsizei>(particleOrder.size()), batch.blend, batch.texture, points});
        }
        stats.particles = static_cast<int>(particleVertices.size() / 4 + pointVertices.size());
    }

    // ---- drawing ---------------------------------------------------------------------------

    void DrawGroupInstanced(const DrawGroup& g, GLuint buffer) {
        glBindVertexArray(g.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        PointInstances(g.first);
        glDrawElementsInstanced(GL_TRIANGLES, g.mesh->indexCount, GL_UNSIGNED_INT, nullptr, g.count);
        ++stats.drawCalls;
    }

    void SetSceneUniforms(Program& p, const View& view, const render::Environment& env) {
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

    Program& SceneProgram(render::ShaderKind kind, bool textured) {
        const int k = static_cast<int>(kind);
        return scene[k >= 0 && k < 3 ? k : 0][textured ? 1 : 0];
    }

    void DrawBlobs(const View& view) {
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

    void DrawSky(const View& view, const render::Environment& env) {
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

    void DrawParticles(const ParticleDraw& d, const View& view, const render::Environment& env) {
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
            glUniform1f(p["uPixelsPerUnit"], PixelsPerUnit(view));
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

    // Sorts the blended things back to front and gives the transparent items their instances (in
    // their own buffer: the opaque ones are already drawn from theirs).
    void OrderBlended(const render::FrameData& frame) {
        std::sort(blended.begin(), blended.end(), [](const BlendedEntry& a, const BlendedEntry& b) { return a.distance > b.distance; });
        blendedInstances.clear();
        for (const BlendedEntry& e : blended) {
            if (e.particles) continue;
            const render::DrawItem& item = frame.items[e.index];
            transparentInstance[e.index] = blendedInstances.size();
            blendedInstances.push_back(Instance{item.world, item.color});
        }
    }

    // Transparent items and particle batches, back to front.
    void DrawBlended(const render::FrameData& frame, const View& view) {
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

    static glm::vec2 Canvas(const render::FrameData& frame) {
        return {frame.canvasSize.x > 0.0f ? frame.canvasSize.x : 1920.0f, frame.canvasSize.y > 0.0f ? frame.canvasSize.y : 1080.0f};
    }

    // The UI in list order; consecutive batches of one texture and kind are one draw.
    void CollectUi(const render::FrameData& frame, int width, int height) {
        uiVertices.clear();
        uiRuns.clear();
        const glm::vec2 pixels = glm::vec2(static_cast<float>(width), static_cast<float>(height)) / Canvas(frame);
        for (const render::UIBatch& batch : frame.ui) {
            const size_t usable = batch.vertices.size() - batch.vertices.size() % 3;
            if (usable == 0) continue;
            if (uiRuns.empty() || uiRuns.back().texture != batch.texture || uiRuns.back().font != batch.isFontAtlas)
                uiRuns.push_back(UiRun{uiVertices.size(), 0, batch.texture, batch.isFontAtlas, true});
            const render::TextureData* texture = batch.isFontAtlas ? nullptr : render::GetTexture(batch.texture);
            if (texture && uiRuns.back().magnified) {
                // Texel area over pixel area, triangle by triangle.
                const glm::vec2 texels(static_cast<float>(texture->width), static_cast<float>(texture->height));
                for (size_t i = 0; i < usable && uiRuns.back().magnified; i += 3) {
                    const render::UIVertex* v = &batch.vertices[i];
                    auto area = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
                        return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
                    };
                    const float texelArea = area(v[0].uv * texels, v[1].uv * texels, v[2].uv * texels);
                    const float pixelArea = area(v[0].position * pixels, v[1].position * pixels, v[2].position * pixels);
                    uiRuns.back().magnified = !(texelArea > pixelArea * 1.01f);
                }
            }
            for (size_t i = 0; i < usable; ++i) {
                const render::UIVertex& v = batch.vertices[i];
                uiVertices.push_back(UiVertexGpu{v.position, v.uv,
                                                 {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)}});
            }
            uiRuns.back().count += usable;
        }
    }

    void DrawUi(const render::FrameData& frame, int width, int height) {
        if (uiRuns.empty()) return;
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        PremultipliedOver();
        const glm::vec2 canvas = Canvas(frame);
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

    // The scene image scaled up over the whole output (one triangle; no depth, no blending).
    // `beforeOutput` runs just before the output is first drawn to.
    void Present(GLuint target, int width, int height, const std::function<void()>& beforeOutput) {
        if (beforeOutput) beforeOutput();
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
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }

    void Render(const render::FrameData& frame, int width, int height, GLuint target,
                const std::function<void()>& beforeOutput) {
        stats = FrameStats{};
        if (!initialised || width <= 0 || height <= 0) return;
        const float scale = std::isfinite(settings.renderScale) ? std::clamp(settings.renderScale, 0.25f, 1.0f) : 1.0f;
        if (!EnsureSceneTarget(std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale))),
                               std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale))))) {
            Debug::LogError("renderer: no offscreen target for the scene");
            return;
        }
        stats.sceneWidth = sceneWidth;
        stats.sceneHeight = sceneHeight;
        const render::Environment& env = frame.environment;

        View view;
        view.aspect = static_cast<float>(width) / static_cast<float>(height);
        glm::mat4 worldToView = frame.camera.view;
        view.invView = glm::inverse(worldToView);
        bool finite = true;
        for (int c = 0; c < 4; ++c) finite = finite && Finite(glm::vec3(view.invView[c])) && Finite(glm::vec3(worldToView[c]));
        if (!finite) worldToView = view.invView = glm::mat4(1.0f);
        const glm::mat4 projection = render::ProjectionMatrix(frame.camera, view.aspect);
        view.viewProj = projection * worldToView;
        view.focal = projection[1][1];
        view.eye = glm::vec3(view.invView[3]);
        view.forward = glm::vec3(view.invView[2]);
        view.forward = glm::length(view.forward) > 1e-6f ? glm::normalize(view.forward) : glm::vec3(0, 0, 1);
        view.depthRow = glm::vec4(worldToView[0][2], worldToView[1][2], worldToView[2][2], worldToView[3][2]);
        const float sunLength = glm::length(env.sunDirection);
        view.toSun = std::isfinite(sunLength) && sunLength > 1e-6f ? -env.sunDirection / sunLength : glm::vec3(0, 1, 0);
        const render::Frustum frustum = render::Frustum::FromMatrix(view.viewProj);

        // The opaque items are collected and drawn first; what only the later passes need (particles,
        // the blended order, the UI's vertices) is worked out while the first are being shaded.
        CollectItems(frame, frustum, view);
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
            // shaded while this thread transforms the next and then builds the blended things.
            if (++drawn % kFlushEvery == 0) glFlush();
        }
        glFlush();
        DrawBlobs(view);
        DrawSky(view, env);
        CollectParticles(frame, frustum, view);
        OrderBlended(frame);
        if (!blendedInstances.empty()) {
            glBindBuffer(GL_ARRAY_BUFFER, blendedInstanceBuffer);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(blendedInstances.size() * sizeof(Instance)),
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
        CollectUi(frame, width, height);
        Present(target, width, height, beforeOutput);
        DrawUi(frame, width, height);
        glBindVertexArray(0);
    }

    bool Capture(const render::FrameData& frame, int width, int height, render::TextureData& out) {
        if (!initialised || width <= 0 || height <= 0 || !EnsureCaptureTarget(width, height)) return false;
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
        std::vector<Program*> programs = {&particle[0], &particle[1], &pointParticle[0], &pointParticle[1], &ui[0], &ui[1], &ui[2], &blob, &sky, &present};
        for (auto& variants : scene)
            for (Program& p : variants) programs.push_back(&p);
        for (Program* p : programs) {
            if (p->id) glDeleteProgram(p->id);
            *p = Program{};
        }
        glDeleteTextures(1, &whiteTexture);
        GLuint samplers[] = {nearestMipSampler, levelZeroSampler};
        glDeleteSamplers(2, samplers);
        nearestMipSampler = levelZeroSampler = 0;
        GLuint buffers[] = {instanceBuffer, blendedInstanceBuffer, quadIndices, particleBuffer, pointBuffer, blobBuffer, skyBuffer, skyIndices, uiBuffer};
        glDeleteBuffers(static_cast<GLsizei>(std::size(buffers)), buffers);
        GLuint vaos[] = {particleVao, pointVao, blobVao, skyVao, uiVao, presentVao};
        glDeleteVertexArrays(static_cast<GLsizei>(std::size(vaos)), vaos);
        glDeleteFramebuffers(1, &captureFbo);
        glDeleteFramebuffers(1, &sceneFbo);
        glDeleteTextures(1, &sceneColor);
        GLuint rbos[] = {captureColor, captureDepth, sceneDepth};
        glDeleteRenderbuffers(3, rbos);
        whiteTexture = instanceBuffer = blendedInstanceBuffer = quadIndices = particleBuffer = pointBuffer = blobBuffer = skyBuffer = skyIndices = uiBuffer = 0;
        particleVao = pointVao = blobVao = skyVao = uiVao = presentVao = captureFbo = captureColor = captureDepth = 0;
        sceneFbo = sceneColor = sceneDepth = 0;
        captureWidth = captureHeight = sceneWidth = sceneHeight = 0;
        initialised = false;
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;
bool GlRenderer::Init(const RendererSettings& settings, std::string* error) { return impl_->Init(settings, error); }
void GlRenderer::Render(const render::FrameData& frame, int width, int height, const std::function<void()>& beforeOutput) {
    impl_->Render(frame, width, height, 0, beforeOutput);
}
bool GlRenderer::Capture(const render::FrameData& frame, int width, int height, render::TextureData& out) {
    return impl_->Capture(frame, width, height, out);
}
int GlRenderer::LastDrawCalls() const { return impl_->stats.drawCalls; }
const FrameStats& GlRenderer::LastStats() const { return impl_->stats; }
void GlRenderer::Shutdown() { impl_->Shutdown(); }

}  // namespace glr
