// The renderer's GL resources: the programs built in Init, meshes and textures uploaded from
// their registries on first use (textures again when their version changes), the offscreen
// targets made or resized on demand, and the fixed buffers (quad indices, the sky dome). Missing
// or empty meshes give nullptr and are skipped; unknown textures draw as the fallback given.
// Shutdown frees every GL object this file made.
#include "platform/backend/sdl/GlRendererImpl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include "platform/backend/sdl/GlShaders.h"
#include "platform/render/Meshes.h"
#include "platform/render/Textures.h"

namespace glr {
namespace {

// Returns 0 on failure, with the driver's message in `log` and the shader object already deleted,
// so the caller has nothing to clean up. On success `log` is left as it was, and the caller owns
// the shader.
GLuint CompileShader(GLenum type, const std::string& source, std::string& log) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The buffer is zeroed, so an empty log still gives a valid string. Longer messages are
        // cut at its size.
        char buffer[2048] = {};
        glGetShaderInfoLog(s, sizeof buffer - 1, nullptr, buffer);
        log = buffer;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Fills `p.id` only when both stages compile and link. On failure it returns false, puts the label
// and the driver's log into `error` (which may be null), and deletes every GL object it made.
bool BuildProgram(Program& p, const char* vs, const char* fs, const std::string& defines, const char* label,
                  std::string* error) {
    // GLSL ES wants #version on the very first line, so the defines go after it and before the
    // source. The shared sources therefore carry no version line of their own, and a non-empty
    // `defines` has to end in a newline.
    const std::string head = "#version 300 es\n" + defines;
    std::string log;
    GLuint v = CompileShader(GL_VERTEX_SHADER, head + vs, log);
    // The fragment shader is not tried after a vertex failure, so `log` still holds the vertex
    // shader's message when the error is put together.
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
    // Attached shaders are only marked for deletion here. GL keeps them until the program itself
    // goes, so the program is the one thing left to free.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buffer[2048] = {};
        glGetProgramInfoLog(p.id, sizeof buffer - 1, nullptr, buffer);
        if (error) *error = std::string(label) + " program: " + buffer;
        glDeleteProgram(p.id);
        // Back to 0, the value Shutdown reads as "no program to delete".
        p.id = 0;
        return false;
    }
    return true;
}

// Works in two passes: the first sums each channel per ring of equal distance from the centre, the
// second compares every pixel with its ring's mean and gives up at the first one more than 6
// levels (of 255) off. Images that are not square, or outside 2 to 256 pixels a side, count as not
// round without a look at their pixels, which also bounds the cost per upload.
bool RoundSprite(const render::TextureData& t) {
    if (t.width != t.height || t.width < 2 || t.width > 256) return false;
    const size_t n = static_cast<size_t>(t.width), channels = static_cast<size_t>(t.channels);
    const float centre = 0.5f * static_cast<float>(n);
    // Quarter-texel rings out to the corners.
    auto ring = [&](size_t x, size_t y) {
        // Distances are taken from pixel centres, hence the + 0.5. In a 64 x 64 image the corner
        // pixel lies hypot(31.5, 31.5) = 44.55 texels out and falls into ring 178.
        return static_cast<size_t>(4.0f * std::hypot(static_cast<float>(x) + 0.5f - centre, static_cast<float>(y) + 0.5f - centre));
    };
    auto at = [&](size_t x, size_t y, size_t k) { return static_cast<float>(t.pixels[(y * n + x) * channels + k]); };
    // Pixel (0, 0) is a corner and so as far out as a pixel can be; its ring is the last one and
    // sizes the arrays.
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
            // This pixel was itself counted in the first pass, so count[r] is at least 1 and the
            // division below is never by zero.
            const size_t r = ring(x, y);
            for (size_t k = 0; k < channels; ++k)
                if (std::abs(at(x, y, k) - sum[r * channels + k] / count[r]) > 6.0f) return false;
        }
    return true;
}
// The GL names have to be deleted before the entry is overwritten, because a GlMesh does not free
// them when it is destroyed. The held counts are taken afterwards, so they leave out what was just
// released.
void GlRenderer::Impl::DropReleasedMeshes() {
    for (render::MeshId id : render::ReleasedMeshesSince(releasedMeshes)) {
        // An id past the end was never asked for through Mesh(), so there is no GL copy to free.
        if (id >= meshes.size()) continue;
        GlMesh& m = meshes[id];
        FreeMesh(m);
        m = GlMesh{};
        m.tried = true;  // never drawn again: the id is not handed out twice
    }
    stats.meshesHeld = static_cast<int>(std::count_if(meshes.begin(), meshes.end(), [](const GlMesh& m) { return m.vao != 0; }));
    stats.texturesHeld = static_cast<int>(textures.size());
}

// The result is null for id 0 and for missing or empty meshes, so callers must check it. The
// pointer stays good while other meshes are added, and its contents are reset when the mesh is
// released.
const GlMesh* GlRenderer::Impl::Mesh(render::MeshId id) {
    if (id == 0) return nullptr;
    // Ids index the deque directly. Growing it at the end leaves existing elements where they are,
    // which a vector would not do.
    if (id >= meshes.size()) meshes.resize(static_cast<size_t>(id) + 1);
    GlMesh& m = meshes[id];
    if (m.tried) return m.vao ? &m : nullptr;
    // Set before the lookup, so a missing or empty mesh is looked up once and later calls return
    // nullptr at once.
    m.tried = true;
    const render::MeshData* data = render::GetMesh(id);
    if (!data || data->indices.empty()) return nullptr;
    UploadMesh(m, *data);
    if (settings.standInPixels > 0.0f && data->indices.size() > render::MakeBox().indices.size()) {
        m.standIn = std::make_unique<GlMesh>();
        UploadMesh(*m.standIn, render::MakeStandIn(*data));
    }
    return &m;
}

void GlRenderer::Impl::FreeMesh(GlMesh& m) {
    if (m.standIn) FreeMesh(*m.standIn);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
}

// The VAO records everything a draw needs: vertex layout, index buffer and instance slots.
// `instanceBuffer` must exist by now, which holds because Init makes it before any mesh is asked
// for.
void GlRenderer::Impl::UploadMesh(GlMesh& m, const render::MeshData& mesh) {
    const render::MeshData* data = &mesh;
    std::vector<GpuVertex> vertices(data->vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const render::Vertex& v = data->vertices[i];
        // Colours shrink from four floats to four bytes, clamped to 0..1. Attribute 3 is
        // normalised, so the shader reads them as 0..1 again.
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
    // The element buffer binding is part of the VAO, so this has to happen while m.vao is bound.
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
    // glVertexAttribPointer takes the buffer bound at the time of the call, so the switch from the
    // mesh's vertices to the shared instance buffer must come before PointInstances.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint a = kInstanceSlot; a < kInstanceSlot + 5; ++a) {
        glEnableVertexAttribArray(a);
        // Divisor 1 moves these attributes on once per instance instead of once per vertex.
        glVertexAttribDivisor(a, 1);
    }
    // The slide slot gets its divisor but is not enabled here; PointInstances turns it on for
    // blended draws and off for the others.
    glVertexAttribDivisor(kInstanceSlot + 5, 1);
    PointInstances(0, false);
    // Unbound so that later element buffer bindings do not change this mesh's VAO.
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(data->indices.size());
    m.bounds = Aabb{data->boundsMin, data->boundsMax};
    // First the cheap tests: four vertices, two triangles, no height, some extent in x and z. The
    // loop below then checks that the vertices really are the four corners, facing up in one
    // colour.
    m.flatQuad = data->vertices.size() == 4 && data->indices.size() == 6 && data->boundsMin.y == data->boundsMax.y &&
                 data->boundsMax.x > data->boundsMin.x && data->boundsMax.z > data->boundsMin.z;
    unsigned corners = 0;
    for (const render::Vertex& v : data->vertices) {
        // Exact comparison is intended: a vertex even slightly inside the bounds means the quad
        // does not fill them, and the mesh is then drawn the ordinary way.
        const bool x0 = v.position.x == data->boundsMin.x, z0 = v.position.z == data->boundsMin.z;
        const bool corner = (x0 || v.position.x == data->boundsMax.x) && (z0 || v.position.z == data->boundsMax.z);
        m.flatQuad = m.flatQuad && corner && v.color == data->vertices[0].color && v.normal.y > 0.99f;
        // One bit per corner: bit 0 for min x and min z, 1 for max x, 2 for max z, 3 for both.
        // Four different corners give 1 + 2 + 4 + 8 = 15, while two vertices on the same corner
        // leave a bit unset.
        corners |= 1u << ((x0 ? 0 : 1) + (z0 ? 0 : 2));
    }
    m.flatQuad = m.flatQuad && corners == 15u;
}

// Gives each triangle a sort key and sorts by it: minus its highest y when it faces up, infinity
// otherwise. Tops at heights 5 and 2 get keys -5 and -2, so the higher is drawn first and walls
// and undersides come last.
std::vector<uint32_t> GlRenderer::Impl::TopsFirst(const render::MeshData& mesh) {
    const size_t count = mesh.indices.size() / 3;
    std::vector<std::pair<float, uint32_t>> order(count);
    for (size_t t = 0; t < count; ++t) {
        const glm::vec3& a = mesh.vertices[mesh.indices[3 * t]].position;
        const glm::vec3& b = mesh.vertices[mesh.indices[3 * t + 1]].position;
        const glm::vec3& c = mesh.vertices[mesh.indices[3 * t + 2]].position;
        // Counter-clockwise seen from outside in a left-handed world: outward = (c - a) x (b - a).
        const glm::vec3 n = glm::cross(c - a, b - a);
        const float len = glm::length(n);
        // Up means within about 45 degrees of vertical. Comparing with 0.7 * len saves
        // normalising, and the len > 0 test sends triangles without area to the end. Positions
        // that are NaN fail it too, so no NaN key reaches the sort.
        const bool up = len > 0.0f && n.y > 0.7f * len;
        order[t] = {up ? -std::max({a.y, b.y, c.y}) : std::numeric_limits<float>::infinity(), static_cast<uint32_t>(t)};
    }
    // The sort must be stable: all the triangles keyed infinity, and tops of equal height, rely on
    // it to keep their order in the mesh.
    std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<uint32_t> out;
    out.reserve(count * 3);
    for (const auto& [key, t] : order)
        for (int k = 0; k < 3; ++k) out.push_back(mesh.indices[3 * t + static_cast<size_t>(k)]);
    return out;
}

// The instance buffer and the mesh's VAO must both be bound. OpenGL ES 3.0 has no draw call that
// starts at a given instance, so the start is moved into the attribute offsets: instance 10 begins
// at byte 800 in the opaque buffer (80 bytes each) and at 960 in the blended one (96 each).
void GlRenderer::Impl::PointInstances(size_t first, bool blended) {
    const GLsizei stride = blended ? sizeof(BlendedInstance) : sizeof(Instance);
    const size_t base = first * static_cast<size_t>(stride);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kInstanceSlot + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + c * sizeof(glm::vec4)));
    // One offset serves both layouts because Instance and BlendedInstance both start with the
    // matrix followed by the colour. Reordering either struct would break this.
    glVertexAttribPointer(kInstanceSlot + 4, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
    if (blended) {
        glEnableVertexAttribArray(kInstanceSlot + 5);
        glVertexAttribPointer(kInstanceSlot + 5, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(BlendedInstance, uvShift)));
    } else {
        glDisableVertexAttribArray(kInstanceSlot + 5); // reads the constant 0 set in Init
    }
}

namespace {

// How GL holds and is handed an image: one channel (a glyph atlas's coverage) or RGBA, a byte each.
GLint StorageFormat(const render::TextureData& data) { return data.channels == 1 ? GL_R8 : GL_RGBA8; }
// ES 3.0 accepts only matching pairs, so this has to follow StorageFormat. Whatever is not one
// channel is taken as RGBA, so its pixels must be four bytes each.
GLenum PixelFormat(const render::TextureData& data) { return data.channels == 1 ? GL_RED : GL_RGBA; }

// The next smaller mip level of an image: each texel the mean of the 2 x 2 (or, along an edge
// already one texel thick, 2 x 1) texels it covers, as a box filter makes them.
render::TextureData HalfSize(const render::TextureData& from) {
    // Sizes are halved rounding down, as GL demands of mip levels, and stop at 1. In an image 5
    // texels wide the two texels of a row cover columns 0 to 3, and column 4 does not enter.
    render::TextureData to;
    to.width = std::max(1, from.width / 2);
    to.height = std::max(1, from.height / 2);
    to.channels = from.channels;
    const size_t channels = static_cast<size_t>(from.channels);
    to.pixels.resize(static_cast<size_t>(to.width) * static_cast<size_t>(to.height) * channels);
    // Along a side that is already 1 there is no second texel to read, so the step there is 1 and
    // the mean is over two texels, or one.
    const int sx = from.width > 1 ? 2 : 1, sy = from.height > 1 ? 2 : 1;
    for (int y = 0; y < to.height; ++y)
        for (int x = 0; x < to.width; ++x)
            for (size_t k = 0; k < channels; ++k) {
                unsigned sum = 0;
                for (int dy = 0; dy < sy; ++dy)
                    for (int dx = 0; dx < sx; ++dx)
                        sum += from.pixels[(static_cast<size_t>(y * sy + dy) * static_cast<size_t>(from.width) +
                                            static_cast<size_t>(x * sx + dx)) * channels + k];
                // Adding n / 2 rounds to nearest: a sum of 10 over four texels gives (10 + 2) / 4
                // = 3. Four texels of 255 give 1022 / 4 = 255, so the byte cannot overflow.
                const unsigned n = static_cast<unsigned>(sx * sy);
                to.pixels[(static_cast<size_t>(y) * static_cast<size_t>(to.width) + static_cast<size_t>(x)) * channels + k] =
                    static_cast<uint8_t>((sum + n / 2) / n);
            }
    return to;
}

// Levels 1 and smaller of the bound texture, worked out from `data` (level 0) on the CPU and
// uploaded like it. A software renderer makes them (glGenerateMipmap) by drawing each level with
// its own pipeline and waits for everything sent before: a texture first seen in the middle of a
// match (a rival's skin coming into view) stalled that frame by 8-12 ms.
void UploadMipLevels(const render::TextureData& data) {
    // A 1 x 1 image is already its own smallest level.
    if (data.width <= 1 && data.height <= 1) return;
    const GLenum format = PixelFormat(data);
    const GLint internal = StorageFormat(data);
    render::TextureData level = HalfSize(data);
    // The chain has to reach 1 x 1, or GL treats the texture as incomplete under a mipmapped
    // filter. An 8 x 2 image gets 4 x 1, 2 x 1 and 1 x 1 as levels 1 to 3.
    for (GLint n = 1;; ++n) {
        glTexImage2D(GL_TEXTURE_2D, n, internal, level.width, level.height, 0, format, GL_UNSIGNED_BYTE, level.pixels.data());
        if (level.width == 1 && level.height == 1) break;
        level = HalfSize(level);
    }
}

}  // namespace

// Sends the whole image and sets all its sampling state. An image of the same size and channel
// count is overwritten under its old name; otherwise the name is replaced, so names returned
// earlier for this texture must not be kept. The version is left to the caller.
void GlRenderer::Impl::Upload(GlTexture& t, const render::TextureData& data) {
    const bool fresh = t.name == 0 || t.width != data.width || t.height != data.height || t.channels != data.channels;
    if (fresh) {
        if (t.name) glDeleteTextures(1, &t.name);
        glGenTextures(1, &t.name);
    }
    glBindTexture(GL_TEXTURE_2D, t.name);
    // Rows are tightly packed. With GL's default alignment of 4, a one-channel image 5 pixels wide
    // would be read as if each row took 8 bytes. The setting also covers the mip levels uploaded
    // below.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = PixelFormat(data);
    if (fresh)
        glTexImage2D(GL_TEXTURE_2D, 0, StorageFormat(data), data.width, data.height, 0, format, GL_UNSIGNED_BYTE,
                     data.pixels.data());
    else
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, data.width, data.height, format, GL_UNSIGNED_BYTE, data.pixels.data());
#ifndef __EMSCRIPTEN__ // WebGL2 has no swizzle; there the one-channel glyph atlases are only ever read through .r
    // RGBA images need no reset of the swizzle: a change in channel count makes a new texture,
    // which starts with the default one.
    if (data.channels == 1) {
        // One channel reads as grey with full alpha; glyph atlases use the red channel as coverage.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
#endif
    const GLint wrap = data.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The filter has to be set either way. GL's default for shrinking uses mip levels, and a
    // texture with only level 0 would then be incomplete.
    if (data.mipmaps) {
        UploadMipLevels(data);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    t.width = data.width;
    t.height = data.height;
    t.channels = data.channels;
    // Worked out once per upload, so that RoundTexture is a mere lookup while particles are
    // collected.
    t.round = RoundSprite(data);
    t.mipmaps = data.mipmaps;
    t.repeat = data.repeat;
}

// Relies on what Texture() has checked: the texture exists, has no mip levels, and keeps its width
// and channel count. Wrap and filter settings stay as Upload left them.
void GlRenderer::Impl::UploadRows(GlTexture& t, const render::TextureData& data, const std::vector<render::RowSpan>& rows) {
    glBindTexture(GL_TEXTURE_2D, t.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = PixelFormat(data);
    if (t.height != data.height) { // made taller: a new image, of which the rows changed are all that hold anything
        glTexImage2D(GL_TEXTURE_2D, 0, StorageFormat(data), data.width, data.height, 0, format, GL_UNSIGNED_BYTE, nullptr);
        t.height = data.height;
    }
    // Each span runs from `first` up to, not including, `end`. In a one-channel image 512 wide,
    // rows 20 to 28 start at byte 10240 and are sent as 8 rows.
    const size_t rowBytes = static_cast<size_t>(data.width) * static_cast<size_t>(data.channels);
    for (const render::RowSpan& r : rows)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, r.first, data.width, r.end - r.first, format, GL_UNSIGNED_BYTE,
                        data.pixels.data() + static_cast<size_t>(r.first) * rowBytes);
    // New rows can change the symmetry, so the whole image is judged again.
    t.round = RoundSprite(data);
}

// A texture that is up to date is returned without being bound, while an upload leaves it bound to
// the active unit. Callers therefore bind the returned name themselves.
GLuint GlRenderer::Impl::Texture(render::TextureId id, GLuint fallback) {
    if (id == 0) return fallback;
    const render::TextureData* data = render::GetTexture(id);
    if (!data) return fallback;
    // Entered only after the registry knows the id, so unknown ids leave no empty entries behind
    // to be counted as held.
    GlTexture& t = textures[id];
    const uint32_t version = render::TextureVersion(id);
    // The name is tested as well because a new entry's version is 0, which alone could not tell
    // "never uploaded" from a real version.
    if (t.name == 0 || t.version != version) {
        // A texture changed in place row by row (a glyph atlas gaining glyphs) sends only those
        // rows: sending the whole of a large atlas for each new glyph cost 1-4 ms a time.
        if (t.name != 0 && !data->mipmaps && t.width == data->width && t.channels == data->channels &&
            render::RowsChangedSince(id, t.version, changedRows))
            UploadRows(t, *data, changedRows);
        else
            Upload(t, *data);
        // Stored last, since RowsChangedSince needs the version that the GL copy held before this
        // upload.
        t.version = version;
    }
    return t.name;
}

// Keeps the objects and gives them new storage when the size changes, so the old contents are lost
// then. Framebuffer 0 is bound after a resize, and the caller has to bind the target it wants.
bool GlRenderer::Impl::EnsureCaptureTarget(int width, int height) {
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
    // A failed size is recorded as 0, so the next call tries again instead of taking the target as
    // ready.
    captureWidth = complete ? width : 0;
    captureHeight = complete ? height : 0;
    return complete;
}

// Like the capture target, except that the colour goes into a texture, because Present samples it
// to scale it up. A resize also changes the texture bound to the active unit.
bool GlRenderer::Impl::EnsureSceneTarget(int width, int height) {
    if (sceneFbo && width == sceneWidth && height == sceneHeight) return true;
    if (!sceneFbo) {
        glGenFramebuffers(1, &sceneFbo);
        glGenTextures(1, &sceneColor);
        glGenRenderbuffers(1, &sceneDepth);
    }
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    if (bgraScene)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, width, height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The image has a single level, so the shrinking filter must not ask for mip levels. Clamping
    // keeps the scaled-up picture's edges from mixing with the opposite side.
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
    // The retry happens at most once, as bgraScene is now false. The size fields still hold the
    // old size, so the second call does not return early and gives the colour texture RGBA
    // storage.
    if (!complete && bgraScene) { // a driver that reads BGRA images but cannot draw into them
        bgraScene = false;
        return EnsureSceneTarget(width, height);
    }
    sceneWidth = complete ? width : 0;
    sceneHeight = complete ? height : 0;
    return complete;
}

// Builds 10 rings of 25 directions, 250 vertices, joined by 9 bands of 24 quads, which makes 1296
// indices. The vertices are unit directions, not positions.
void GlRenderer::Impl::MakeSkyDome() {
    const float ringsDeg[] = {-12, -3, 0, 3, 8, 15, 25, 40, 60, 90};
    constexpr int kSegments = 24;
    std::vector<glm::vec3> dirs;
    for (float e : ringsDeg) {
        const float el = glm::radians(e);
        // The last direction of a ring repeats the first, so the closing quad needs no wrap-around
        // in the indices.
        for (int s = 0; s <= kSegments; ++s) {
            const float az = 6.2831853f * static_cast<float>(s) / kSegments;
            dirs.emplace_back(std::cos(el) * std::cos(az), std::sin(el), std::cos(el) * std::sin(az));
        }
    }
    std::vector<uint16_t> idx;
    const int rings = static_cast<int>(std::size(ringsDeg));
    for (int r = 0; r + 1 < rings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            // a and b are neighbours on one ring, c and d the ones above them. Ring 1, segment 2
            // gives 27, 28, 52 and 53. On the last band c and d both lie at the zenith, so one
            // triangle of each quad shrinks to nothing.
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

// `first` counts quads, so the byte offset is four vertices for each: quad 2 starts at 2 * 4 * 44
// = 352. Moving the attributes lets the shared 16-bit indices start from 0 in every draw.
// particleBuffer must be bound as the array buffer.
void GlRenderer::Impl::PointParticles(size_t first) {
    const GLsizei stride = sizeof(ParticleVertex);
    const size_t base = first * 4 * sizeof(ParticleVertex);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ParticleVertex, centre)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ParticleVertex, offset)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ParticleVertex, corner)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ParticleVertex, color)));
}

// The same scheme as PointParticles for the smaller blob vertex: 24 bytes each, so quad 2 starts
// at byte 192.
void GlRenderer::Impl::PointBlobs(size_t first) {
    const GLsizei stride = sizeof(BlobVertex);
    const size_t base = first * 4 * sizeof(BlobVertex);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(BlobVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(BlobVertex, local)));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(BlobVertex, strength)));
}

// Needs a current context. The order matters in places: the instance buffer comes before any mesh,
// and the quad indices before the VAOs that record them. A shader that does not build ends it with
// false and the reason in `error`, and `initialised` stays false.
bool GlRenderer::Impl::Init(const RendererSettings& s, std::string* error) {
    settings = s;
#ifndef __EMSCRIPTEN__
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // Only a first answer: the extension promises BGRA textures, and EnsureSceneTarget turns the
    // flag off if one cannot be drawn into.
    bgraScene = extensions && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888");
#endif
    // The position in this list is the ShaderKind's value, so the two must stay in the same order.
    // The middle kind has neither lighting nor transparency defined.
    const char* kindDefines[3] = {"#define LIT\n", "", "#define LIT\n#define TRANSPARENT\n"};
    for (int kind = 0; kind < 3; ++kind) {
        for (int textured = 0; textured < 2; ++textured) {
            const std::string d = std::string(kindDefines[kind]) + (textured ? "#define TEXTURED\n" : "");
            if (!BuildProgram(scene[kind][textured], shaders::kSceneVertex, shaders::kSceneFragment, d,
                              render::ShaderName(static_cast<render::ShaderKind>(kind)), error))
                return false;
        }
    }
    // In the order of the `ui` array: plain colour, texture, glyph atlas.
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

    // The value read by a disabled attribute belongs to the context, not to a VAO, so setting it
    // once serves every mesh drawn without a texture slide.
    glVertexAttrib4f(kInstanceSlot + 5, 0.0f, 0.0f, 0.0f, 0.0f);
    glGenBuffers(1, &instanceBuffer);
    glGenBuffers(1, &blendedInstanceBuffer);
    // The local struct is dropped but its GL name lives on in whiteTexture. It is not in
    // `textures`, so Shutdown deletes it separately.
    GlTexture white;
    Upload(white, render::TextureData{1, 1, 4, {255, 255, 255, 255}});
    whiteTexture = white.name;

    // Corners 0..3 of a quad are (-,-), (+,-), (-,+), (+,+).
    std::vector<uint16_t> quads(kMaxQuadsPerDraw * 6);
    // 16384 quads use 65536 vertices, so the last index is 65535, the largest 16 bits can hold. A
    // higher kMaxQuadsPerDraw would wrap around.
    for (size_t q = 0; q < kMaxQuadsPerDraw; ++q) {
        const uint16_t v = static_cast<uint16_t>(q * 4);
        // The two triangles share the edge between corners 1 and 2. Quad 2 starts at vertex 8 and
        // gives 8, 9, 10 and 10, 9, 11.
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
    // MakeQuadVao binds the buffer before it runs the lambda, which is what PointParticles needs.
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
    // While bound to a unit, a sampler replaces all of the texture's own filter and wrap settings.
    // Both clamp, so using one on a repeating texture would change how it looks; MipmappedClamped
    // tells which textures fit.
    for (GLuint sampler : {nearestMipSampler, levelZeroSampler}) {
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Reads one mip level instead of blending two, which halves the texels fetched when a sprite
    // is shrunk.
    glSamplerParameteri(nearestMipSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glSamplerParameteri(levelZeroSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Receives the smallest and largest point size. It starts at 1, so the limit stays sensible
    // should the query write nothing.
    GLfloat pointSizes[2] = {1.0f, 1.0f};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointSizes);
    maxPointSize = pointSizes[1];
    glGenBuffers(1, &pointBuffer);
    glGenVertexArrays(1, &pointVao);
    glBindVertexArray(pointVao);
    glBindBuffer(GL_ARRAY_BUFFER, pointBuffer);
    // One vertex is one whole particle here, so this VAO has no index buffer.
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

// Only looks and never uploads, so a texture not yet fetched through Texture() gives false. find()
// is used because operator[] would add an empty entry.
bool GlRenderer::Impl::MipmappedClamped(render::TextureId id) {
    auto it = textures.find(id);
    return it != textures.end() && it->second.name != 0 && it->second.mipmaps && !it->second.repeat;
}

bool GlRenderer::Impl::RoundTexture(render::TextureId id) {
    if (id == 0) return true;
    // With 0 as the fallback, a result of 0 can only mean an unknown id. Past this point the entry
    // exists and its `round` flag belongs to the current version.
    if (Texture(id, 0) == 0) return false;
    return textures[id].round;
}

// Needs the context still current. GL ignores deletes of name 0, so targets that were never made
// need no test, and since the fields are zeroed afterwards a second call deletes nothing.
void GlRenderer::Impl::Shutdown() {
    for (GlMesh& m : meshes) FreeMesh(m);
    meshes.clear();
    for (auto& [id, t] : textures)
        if (t.name) glDeleteTextures(1, &t.name);
    textures.clear();
    std::vector<Program*> programs = {&particle[0], &particle[1], &pointParticle[0], &pointParticle[1], &ui[0], &ui[1], &ui[2], &blob, &sky, &present};
    for (auto& variants : scene)
        for (Program& p : variants) programs.push_back(&p);
    // Resetting the whole Program also drops its cached uniform locations, which mean nothing for
    // a program built later.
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
    // Cleared along with the framebuffer names, so the Ensure functions make their targets anew
    // instead of trusting an old size.
    captureWidth = captureHeight = sceneWidth = sceneHeight = 0;
    initialised = false;
    // An output still waiting to be drawn would need the scene image that has just been deleted.
    output = Output::None;
}

}  // namespace glr
