#pragma once
// The GL renderer's inside, shared by its parts (not for use outside platform/backend/sdl):
//   GlResources.cpp    programs, meshes and textures uploaded on first use, offscreen targets,
//                      the fixed buffers; made in Init, freed in Shutdown
//   GlSceneCollect.cpp what a frame shows, worked out on the CPU: culled and batched opaque
//                      groups, blob shadows, the blended things in their order, particle vertices
//                      and the UI's vertices
//   GlPasses.cpp       the GL draws of each pass, in the order GlRenderer.cpp calls them
//   GlRenderer.cpp     one frame: the passes in order, the capture, the public face
// Every GL call of a frame is made on the thread that owns the context.
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include <glm/gtc/type_ptr.hpp>
#include "platform/backend/sdl/GlRenderer.h"
#include "platform/render/FillBound.h"
#include "platform/render/Frustum.h"

namespace glr {

using render::Aabb;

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

// A blended item's instance also says how far its texture has slid (in x, y).
struct BlendedInstance {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 uvShift;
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
constexpr GLuint kInstanceSlot = 4; // 4..7 model columns, 8 colour, 9 texture slide (blended items)
constexpr float kShadowLift = 0.04f;      // blobs float this far above the ground (roads lie below)
constexpr float kShadowFadeHeight = 25.0f; // objects lifted this high cast no shadow any more
constexpr float kBackdropSize = 150.0f;    // items this big (the ground) are drawn after the rest
constexpr uint64_t kStandInGroup = 1ull << 61; // in a draw group's key: the meshes' stand-ins

inline uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0; // NaN too
    return v >= 1.0f ? 255 : static_cast<uint8_t>(v * 255.0f + 0.5f);
}

inline bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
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

// Compiles and links a program from the shared sources with `defines` after the version line.
bool BuildProgram(Program& p, const char* vs, const char* fs, const std::string& defines, const char* label,
                  std::string* error);

inline void SetMat4(GLint loc, const glm::mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m)); }
inline void SetVec3(GLint loc, const glm::vec3& v) { glUniform3fv(loc, 1, glm::value_ptr(v)); }
inline void SetVec4(GLint loc, const glm::vec4& v) { glUniform4fv(loc, 1, glm::value_ptr(v)); }

inline void PremultipliedOver() { glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); }

struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    Aabb bounds;
    bool flatQuad = false; // one flat, evenly coloured quad filling its bounds (a plane)
    bool tried = false;
    // What it is drawn as while it covers only a few pixels (render::MakeStandIn); none for
    // meshes no bigger than that box.
    std::unique_ptr<GlMesh> standIn;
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
bool RoundSprite(const render::TextureData& t);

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
    float fade = 1.0f; // factor on an item's alpha (bounded fill)
};

// Per-frame camera values every pass uses.
struct View {
    glm::mat4 viewProj;
    float focal; // the projection's y scale: 1 / tan(half the field of view)
    float pixelsPerUnit; // pixels across one world unit at depth 1 in the scene image
    glm::mat4 invView;
    glm::vec3 eye, forward;
    glm::vec4 depthRow; // dot(depthRow, world) = depth in front of the camera
    glm::vec3 toSun;
    float aspect;
    float nearPlane;
};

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
    // The 3D scene is drawn here, at the render scale of the output, then scaled up into it. In
    // the window's byte order (BGRA) where the driver has it: the same picture, and the software
    // renderer copies it to the window on its fast path (see kPresentFragment).
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    bool bgraScene = false;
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
    GLuint presentVao = 0; // no attributes: the rectangle comes from gl_VertexID
    bool initialised = false;

    std::deque<GlMesh> meshes; // by MeshId; a deque, so pointers into it survive growth
    size_t releasedMeshes = 0; // cursor into the registry's released ids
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
    // A flat backdrop plane lying axis-aligned in world space, or a backdrop that covers its
    // footprint from above (a floor: y is its lowest point, top its highest), which is drawn as it
    // is and only hides the planes below it.
    struct Plane {
        uint32_t item;
        float y;
        glm::vec2 lo, hi; // x, z extent
        bool visible;
        bool split = false; // drawn as the frame around a plane above it
        bool coverOnly = false;
        float top = 0.0f;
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
    std::vector<Instance> instances;
    std::vector<BlendedInstance> blendedInstances;
    std::vector<DrawGroup> opaqueGroups;
    std::vector<BlendedEntry> blended;
    std::vector<size_t> transparentInstance; // per item index: its instance slot (transparent items)
    std::vector<ParticleVertex> particleVertices;
    std::vector<PointVertex> pointVertices;
    std::vector<ParticleDraw> particleDraws;
    std::vector<std::pair<float, uint32_t>> particleOrder;
    std::vector<render::BoundedSprite> particleBound; // per particle of the batch being collected
    std::vector<BlobVertex> blobs; // four corners per shadow
    std::vector<UiVertexGpu> uiVertices;
    std::vector<UiRun> uiRuns;
    glm::vec2 uiCanvas{1920.0f, 1080.0f}; // the canvas the collected UI is laid out on
    // With presentNextFrame: where the last frame's output stands. Sent: its scene image and
    // collected UI are still to be drawn to the window; Drawn: they are, not yet shown.
    enum class Output : uint8_t { None, Sent, Drawn };
    Output output = Output::None;
    // What the scene image holds, when it is a window frame's scene that can be shown again.
    struct HeldScene {
        bool valid = false;
        int width = 0, height = 0;   // the output it was drawn for
        uint64_t textureChanges = 0; // render::TextureChanges() when it was drawn
        FrameStats stats;            // its counts
    };
    HeldScene held;

    // ---- resources (GlResources.cpp) -------------------------------------------------------------

    const GlMesh* Mesh(render::MeshId id);
    // Uploads the mesh's vertices and its triangles (tops first) into `m`, with its instance slots.
    void UploadMesh(GlMesh& m, const render::MeshData& data);
    // Frees the GL objects of `m` and its stand-in.
    static void FreeMesh(GlMesh& m);
    // Frees the GL copies of meshes released from the registry since the last frame; counts the
    // meshes and textures held into the stats.
    void DropReleasedMeshes();

    // The mesh's triangles with the upward faces first, the highest first, then the rest in their
    // own order. The camera looks down on the city: a merged mesh of slabs (roads on pavements
    // on plazas) then shades each pixel once and the depth test rejects what lies below. Ties
    // keep their order, so coplanar faces resolve as before.
    static std::vector<uint32_t> TopsFirst(const render::MeshData& mesh);

    // Points the bound VAO's instance attributes at instance `first` of the instance buffer.
    // Blended items' instances carry their texture slide; the others read it as 0.
    static void PointInstances(size_t first, bool blended);

    static void Upload(GlTexture& t, const render::TextureData& data);
    // These rows of level 0 again; a texture made taller is given its new size first.
    static void UploadRows(GlTexture& t, const render::TextureData& data, const std::vector<render::RowSpan>& rows);
    std::vector<render::RowSpan> changedRows; // kept capacity for Texture()

    // The GL texture for an id, uploaded when new or changed; `fallback` for 0 and unknown ids.
    GLuint Texture(render::TextureId id, GLuint fallback);

    bool EnsureCaptureTarget(int width, int height);

    bool EnsureSceneTarget(int width, int height);

    // A dome of directions from just below the horizon to the zenith, its rings packed around the
    // horizon where the gradient changes. Further down the fog-coloured clear shows: a camera
    // looking down on the city draws no sky at all.
    void MakeSkyDome();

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
    static void PointParticles(size_t first);

    static void PointBlobs(size_t first);

    bool Init(const RendererSettings& s, std::string* error);

    // Whether the texture has mip levels and clamps at its edges (what the samplers below assume).
    bool MipmappedClamped(render::TextureId id);

    // Whether the texture is a round sprite (uploading it if need be); 0, the built-in puff, is.
    bool RoundTexture(render::TextureId id);

    void Shutdown();

    // ---- collecting (GlSceneCollect.cpp) ---------------------------------------------------------

    // Opaque items with one key can share an instanced draw: by shader, mesh and texture.
    static uint64_t GroupKey(render::ShaderKind shader, render::MeshId mesh, render::TextureId texture);

    // A soft shadow on the ground under the box, stretched away from the sun; none for flat
    // things (roads, the ground itself) and fading as the object is lifted.
    void AddBlob(const Aabb& box, const glm::vec3& sunDir, const render::Frustum& frustum);

    // A world matrix that lays the unit rectangle of a flat quad mesh over the world rectangle
    // lo..hi, keeping the height mapping of `world`.
    static glm::mat4 PlaneOver(const GlMesh& mesh, const glm::mat4& world, glm::vec2 lo, glm::vec2 hi);

    // The flat backdrop rectangle an item covers, when it is one: an untextured, opaque plane mesh
    // laid axis-aligned (no tilt, no mirroring).
    static bool AsPlane(const render::DrawItem& item, const GlMesh& mesh, const Aabb& box, Plane& out);
    // The footprint an opaque backdrop whose mesh covers it from above hides, when it is laid
    // axis-aligned.
    static bool AsCover(const render::DrawItem& item, const Aabb& box, Plane& out);

    // A plane under a smaller, higher plane that the camera looks down on from inside is drawn as
    // the frame around it: the part below is hidden whatever the angle (a sight line leaving the
    // upper plane's edge only runs further out), and even hidden pixels cost time to reject.
    void SplitStackedPlanes(const render::Frustum& frustum, const View& view);

    void CollectItems(const render::FrameData& frame, const render::Frustum& frustum, const View& view);

    void CollectParticles(const render::FrameData& frame, const render::Frustum& frustum, const View& view);

    // Sorts the blended things back to front and gives the transparent items their instances (in
    // their own buffer: the opaque ones are already drawn from theirs).
    void OrderBlended(const render::FrameData& frame);

    static glm::vec2 Canvas(const render::FrameData& frame);

    // The UI in list order; consecutive batches of one texture and kind are one draw.
    void CollectUi(const render::FrameData& frame, int width, int height);

    // What the frame's scene is drawn with: the scene image's size, the camera values, the view's
    // bounds.
    struct SceneView {
        int width = 0, height = 0;
        View view;
        render::Frustum frustum;
    };

    // The camera values of the frame and its opaque items, collected for an output of width x
    // height (CPU work and uploads only: nothing is drawn).
    SceneView CollectScene(const render::FrameData& frame, int width, int height);

    // The 3D scene of the frame into the scene image, everything up to the blended things; false
    // when there is no scene image to draw into.
    bool RenderScene(const render::FrameData& frame, const SceneView& shot);

    // ---- drawing (GlPasses.cpp) ------------------------------------------------------------------

    // Draws `count` quads from quad `first` of the VAO's buffer, re-pointed by `point`, in draws
    // of at most kMaxQuadsPerDraw.
    void DrawQuads(size_t first, size_t count, void (*point)(size_t));

    void DrawGroupInstanced(const DrawGroup& g, GLuint buffer);

    void SetSceneUniforms(Program& p, const View& view, const render::Environment& env);

    Program& SceneProgram(render::ShaderKind kind, bool textured);

    void DrawBlobs(const View& view);

    void DrawSky(const View& view, const render::Environment& env);

    void DrawParticles(const ParticleDraw& d, const View& view, const render::Environment& env);

    // Transparent items and particle batches, back to front.
    void DrawBlended(const render::FrameData& frame, const View& view);

    // The collected UI over the output.
    void DrawUi(int width, int height);

    // The scene image scaled up over the whole output (one rectangle; no depth, no blending).
    void Present(GLuint target, int width, int height);

    // With presentNextFrame: the last frame's output drawn to the window if it is still to be.
    void DrawSentOutput(int width, int height);

    // ---- the frame (GlRenderer.cpp) --------------------------------------------------------------

    // Draws the frame into `target`; with presentNextFrame and the window as the target, first
    // the last frame's output (then `show`), then this frame's scene only. `sameScene`: see
    // GlRenderer::Render.
    void Render(const render::FrameData& frame, int width, int height, GLuint target, const std::function<void()>& show,
                bool sameScene = false);

    bool Capture(const render::FrameData& frame, int width, int height, render::TextureData& out);
};

}  // namespace glr
