/*
 * Holds the program's registered meshes and generates simple shapes about one unit across, centred
 * on the origin. An id is a position in a list that only grows, plus one; releasing a mesh empties
 * its slot and logs the id, so ids are not handed out again. The shape makers feed faces to a
 * Builder, which settles the winding and computes the bounds at the end. What they return is plain
 * data that gets an id only through RegisterMesh.
 */
#include "platform/render/Meshes.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include "platform/device/Log.h"

namespace render {
namespace {

constexpr float kPi = 3.14159265358979f;

// Built on the first call, so it is ready even if another file's static initialiser registers a
// mesh.
std::deque<MeshData>& Registry() {
    static std::deque<MeshData> meshes; // a deque keeps the handed-out pointers valid
    return meshes;
}

// Released ids in the order of release; their slots in the registry are left empty.
std::vector<MeshId>& Released() {
    static std::vector<MeshId> released;
    return released;
}
std::vector<bool>& IsReleased() {
    static std::vector<bool> flags; // by id - 1, grown on release
    return flags;
}
// Callers rule out id 0 first, since id - 1 must be a valid index. An id past the end of the flags
// has not been released, because the flags grow only on release.
bool WasReleased(MeshId id) { return id - 1 < IsReleased().size() && IsReleased()[id - 1]; }

// Builds a mesh one face at a time. Triangles are wound counter-clockwise seen from the side the
// normal points to; in the left-handed world that means cross(b - a, c - a) points against it.
struct Builder {
    MeshData mesh;

    uint32_t Add(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        mesh.vertices.push_back(Vertex{p, n, uv});
        return static_cast<uint32_t>(mesh.vertices.size() - 1);
    }
    // Emits a, b, c ordered so the triangle faces `facing`.
    void Tri(uint32_t a, uint32_t b, uint32_t c, glm::vec3 facing) {
        const auto& v = mesh.vertices;
        glm::vec3 e = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        // A cross product along the facing is the wrong way round here, so two corners trade
        // places. For a = (0,0,0), b = (1,0,0), c = (0,0,1) the cross product is (0,-1,0), so
        // facing +y the order is kept.
        if (glm::dot(e, facing) > 0.0f) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    // A flat triangle with its own vertices.
    void FlatTri(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc,
                 glm::vec3 outward) {
        // The corners must span some area: normalising a zero cross product gives NaN. The sign is
        // settled by `outward`, which only has to lie on the right side.
        glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        if (glm::dot(n, outward) < 0.0f) n = -n;
        // The three Add calls may run in any order; that only changes where the vertices land,
        // since each returns its own index.
        Tri(Add(a, n, ua), Add(b, n, ub), Add(c, n, uc), n);
    }
    // A flat quad a-b-c-d (in order around its edge) facing `n`.
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
        // Each quad appends exactly four vertices, in corner order. MakeStandIn counts on this to
        // find a vertex's face.
        uint32_t ia = Add(a, n, {0, 0}), ib = Add(b, n, {1, 0}), ic = Add(c, n, {1, 1}), id = Add(d, n, {0, 1});
        Tri(ia, ib, ic, n);
        Tri(ia, ic, id, n);
    }
    // A flat cap (disc) at height y facing up (+1) or down (-1).
    void Cap(int segments, float y, float facing) {
        glm::vec3 n(0.0f, facing, 0.0f);
        uint32_t centre = Add({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
        // Runs one step past the last segment, repeating the first rim point, so that first + i +
        // 1 exists for the last triangle.
        for (int i = 0; i <= segments; ++i) {
            float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
            glm::vec2 c(std::cos(a), std::sin(a));
            Add({0.5f * c.x, y, 0.5f * c.y}, n, 0.5f + 0.5f * c);
        }
        for (int i = 0; i < segments; ++i) Tri(centre, first + i, first + i + 1, n);
    }
    MeshData Done() {
        ComputeBounds(mesh);
        // The move is explicit because a member is not moved out on return by itself. It leaves
        // the builder spent, so call this once, last.
        return std::move(mesh);
    }
};

}  // namespace

void ComputeBounds(MeshData& mesh) {
    if (mesh.vertices.empty()) {
        mesh.boundsMin = mesh.boundsMax = glm::vec3(0.0f);
        return;
    }
    glm::vec3 lo(mesh.vertices[0].position), hi(lo);
    for (const Vertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    mesh.boundsMin = lo;
    mesh.boundsMax = hi;
}

MeshId RegisterMesh(MeshData mesh) {
    if (mesh.indices.size() % 3 != 0) {
        Debug::LogWarning("mesh refused: index count is not a multiple of 3");
        return 0;
    }
    for (uint32_t i : mesh.indices) {
        if (i >= mesh.vertices.size()) {
            Debug::LogWarning("mesh refused: index " + std::to_string(i) + " out of range");
            return 0;
        }
    }
    // Replaces whatever bounds the caller filled in.
    ComputeBounds(mesh);
    Registry().push_back(std::move(mesh));
    // The size after the push is the new index plus one: the first mesh gets 1, and 0 stays free
    // to mean refused.
    return static_cast<MeshId>(Registry().size());
}

const MeshData* GetMesh(MeshId id) {
    if (id == 0 || id > Registry().size() || WasReleased(id)) return nullptr;
    return &Registry()[id - 1];
}

size_t MeshCount() { return Registry().size(); }

void ReleaseMesh(MeshId id) {
    if (id == 0 || id > Registry().size() || WasReleased(id)) return;
    if (IsReleased().size() < id) IsReleased().resize(id, false);
    IsReleased()[id - 1] = true;
    // The slot itself stays, so later ids keep their positions and a pointer from GetMesh still
    // points at a mesh, now an empty one.
    Registry()[id - 1] = MeshData{};  // gives the vertex and index memory back
    Released().push_back(id);
}

// Each reader keeps its own cursor, starting at 0 to see every release. With five releases logged
// and a cursor of 3 it gets the last two, and the cursor becomes 5.
std::vector<MeshId> ReleasedMeshesSince(size_t& cursor) {
    const std::vector<MeshId>& all = Released();
    std::vector<MeshId> out(all.begin() + static_cast<std::ptrdiff_t>(std::min(cursor, all.size())), all.end());
    cursor = all.size();
    return out;
}

// Cannot go below zero: ReleaseMesh ignores repeated and unknown ids, so each mesh is logged at
// most once.
size_t LiveMeshCount() { return Registry().size() - Released().size(); }

MeshData MakeBox() {
    Builder b;
    for (int axis = 0; axis < 3; ++axis) {
        // Negative side first, giving the face order that MakeStandIn indexes by. The +y face
        // (axis 1, s = 1) is quad 3, vertices 12 to 15.
        for (float s : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = s;
            glm::vec3 u(0.0f), v(0.0f);
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            glm::vec3 c = 0.5f * n;
            b.Quad(c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    }
    return b.Done();
}

// Replaces a mesh by its bounding box, each face coloured with the average of the triangles that
// point mostly its way. It reads the stored bounds without recomputing them, so they must be
// current.
MeshData MakeStandIn(const MeshData& mesh) {
    // By face of the box in MakeBox's order (-x, +x, -y, +y, -z, +z): colour times area, area.
    glm::vec4 sum[6] = {};
    float area[6] = {};
    glm::vec4 allSum(0.0f);
    float allArea = 0.0f;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t i[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        if (i[0] >= mesh.vertices.size() || i[1] >= mesh.vertices.size() || i[2] >= mesh.vertices.size()) continue;
        const Vertex &a = mesh.vertices[i[0]], &b = mesh.vertices[i[1]], &c = mesh.vertices[i[2]];
        const float size = 0.5f * glm::length(glm::cross(b.position - a.position, c.position - a.position));
        // Degenerate and non-finite triangles are skipped, so one NaN position cannot spoil the
        // sums.
        if (!(size > 0.0f) || !std::isfinite(size)) continue;
        const glm::vec4 colour = (a.color + b.color + c.color) / 3.0f;
        const glm::vec3 n = a.normal + b.normal + c.normal;
        const glm::vec3 m = glm::abs(n);
        // The summed normal needs no normalising, as only its largest axis and that axis's sign
        // count. Ties go to x, then y.
        const int axis = m.x >= m.y && m.x >= m.z ? 0 : (m.y >= m.z ? 1 : 2);
        const int face = axis * 2 + (n[axis] > 0.0f ? 1 : 0);
        // Weighting by area makes large triangles count for more: red over 3 units and blue over 1
        // average to three quarters red.
        sum[face] += colour * size;
        area[face] += size;
        allSum += colour * size;
        allArea += size;
    }
    // For faces no triangle points towards: the average of the whole mesh, or white when no
    // triangle counted.
    const glm::vec4 fallback = allArea > 0.0f ? allSum / allArea : glm::vec4(1.0f);
    MeshData box = MakeBox();
    for (size_t v = 0; v < box.vertices.size(); ++v) {
        Vertex& out = box.vertices[v];
        const int face = static_cast<int>(v / 4);
        // Moves the box's -0.5..0.5 to 0..1, then into the bounds: with bounds from 2 to 6, a
        // corner at 0.5 lands on 6.
        out.position = glm::mix(mesh.boundsMin, mesh.boundsMax, out.position + 0.5f);
        out.color = area[face] > 0.0f ? sum[face] / area[face] : fallback;
    }
    ComputeBounds(box);
    return box;
}

MeshData MakePlane() {
    Builder b;
    b.Quad({-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, {-0.5f, 0.0f, 0.5f}, {0, 1, 0});
    return b.Done();
}

MeshData MakeCylinder(int segments) {
    segments = std::clamp(segments, 3, 256);
    Builder b;
    uint32_t first = static_cast<uint32_t>(b.mesh.vertices.size());
    // The column at angle 0 is stored twice, with u = 0 and u = 1, so the texture does not run
    // backwards across the last segment.
    for (int i = 0; i <= segments; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(segments);
        float a = 2.0f * kPi * t;
        glm::vec3 n(std::cos(a), 0.0f, std::sin(a));
        b.Add({0.5f * n.x, -0.5f, 0.5f * n.z}, n, {t, 0.0f});
        b.Add({0.5f * n.x, 0.5f, 0.5f * n.z}, n, {t, 1.0f});
    }
    for (int i = 0; i < segments; ++i) {
        // Each column holds its bottom vertex, then its top, so neighbouring columns are two
        // indices apart.
        uint32_t lo0 = first + 2 * i, hi0 = lo0 + 1, lo1 = lo0 + 2, hi1 = lo0 + 3;
        // Faces are oriented by the direction through the middle of the segment: with 4 segments
        // the first faces 45 degrees.
        float a = 2.0f * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
        glm::vec3 out(std::cos(a), 0.0f, std::sin(a));
        b.Tri(lo0, lo1, hi1, out);
        b.Tri(lo0, hi1, hi0, out);
    }
    b.Cap(segments, 0.5f, 1.0f);
    b.Cap(segments, -0.5f, -1.0f);
    return b.Done();
}

MeshData MakeCone(int segments) {
    segments = std::clamp(segments, 3, 256);
    Builder b;
    glm::vec3 tip(0.0f, 0.5f, 0.0f);
    for (int i = 0; i < segments; ++i) {
        float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        glm::vec3 p0(0.5f * std::cos(a0), -0.5f, 0.5f * std::sin(a0));
        glm::vec3 p1(0.5f * std::cos(a1), -0.5f, 0.5f * std::sin(a1));
        glm::vec3 mid = 0.5f * (p0 + p1);
        // Only picks the outward side; FlatTri's own normal keeps the upward tilt of the slope.
        b.FlatTri(p0, p1, tip, {0, 0}, {1, 0}, {0.5f, 1}, glm::vec3(mid.x, 0.0f, mid.z));
    }
    b.Cap(segments, -0.5f, -1.0f);
    return b.Done();
}

MeshData MakeSphere(int segments, int rings) {
    segments = std::clamp(segments, 3, 256);
    // Two rings at least: a single one would be both top and bottom, and the loop below would skip
    // both of its triangles.
    rings = std::clamp(rings, 2, 256);
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        float v = static_cast<float>(r) / static_cast<float>(rings);
        float phi = kPi * v; // 0 at the top
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / static_cast<float>(segments);
            float theta = 2.0f * kPi * u;
            glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            b.Add(0.5f * n, n, {u, 1.0f - v});
        }
    }
    // Rows are segments + 1 long because of the repeated seam column: with 16 segments, at(2, 3)
    // is 2 * 17 + 3 = 37.
    auto at = [&](int r, int s) { return static_cast<uint32_t>(r * (segments + 1) + s); };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            uint32_t a = at(r, s), bb = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
            glm::vec3 out = b.mesh.vertices[a].normal + b.mesh.vertices[c].normal;
            if (r != 0) b.Tri(a, bb, c, out);          // the top ring's first triangle is degenerate
            if (r != rings - 1) b.Tri(a, c, d, out);   // so is the bottom ring's second
        }
    }
    return b.Done();
}

MeshData MakePyramid() {
    Builder b;
    glm::vec3 tip(0.0f, 0.5f, 0.0f);
    // In order around the base, so consecutive entries share an edge and the four also form a
    // valid quad.
    glm::vec3 c[4] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        glm::vec3 p0 = c[i], p1 = c[(i + 1) % 4];
        glm::vec3 mid = 0.5f * (p0 + p1);
        b.FlatTri(p0, p1, tip, {0, 0}, {1, 0}, {0.5f, 1}, glm::vec3(mid.x, 0.0f, mid.z));
    }
    b.Quad(c[0], c[1], c[2], c[3], {0, -1, 0});
    return b.Done();
}

MeshData MakeRoofPrism() {
    Builder b;
    glm::vec3 l0(-0.5f, -0.5f, -0.5f), l1(-0.5f, -0.5f, 0.5f), lt(-0.5f, 0.5f, 0.0f);
    glm::vec3 r0(0.5f, -0.5f, -0.5f), r1(0.5f, -0.5f, 0.5f), rt(0.5f, 0.5f, 0.0f);
    // Perpendicular to the slope, which rises 1 in y over 0.5 in z: 0.5 * 1 - 1 * 0.5 = 0.
    glm::vec3 front = glm::normalize(glm::vec3(0.0f, 0.5f, -1.0f)); // slope facing -z
    glm::vec3 back = glm::normalize(glm::vec3(0.0f, 0.5f, 1.0f));
    b.Quad(l0, r0, rt, lt, front);
    b.Quad(l1, r1, rt, lt, back);
    b.Quad(l0, r0, r1, l1, {0, -1, 0});
    b.FlatTri(l0, l1, lt, {0, 0}, {1, 0}, {0.5f, 1}, {-1, 0, 0});
    b.FlatTri(r0, r1, rt, {0, 0}, {1, 0}, {0.5f, 1}, {1, 0, 0});
    return b.Done();
}

MeshData MakeMerged(const std::vector<MeshPart>& parts) {
    MeshData out;
    for (const MeshPart& part : parts) {
        // The inverse transpose keeps normals perpendicular to their surfaces under uneven
        // scaling, where the plain matrix would tilt them.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.transform)));
        const bool mirrored = glm::determinant(glm::mat3(part.transform)) < 0.0f;
        const uint32_t base = static_cast<uint32_t>(out.vertices.size());
        for (const Vertex& v : part.mesh.vertices) {
            Vertex w = v;
            w.position = glm::vec3(part.transform * glm::vec4(v.position, 1.0f));
            glm::vec3 n = normalMatrix * v.normal;
            float len = glm::length(n);
            // A near-zero or NaN length fails this test and leaves the part's own normal.
            w.normal = len > 1e-12f ? n / len : v.normal;
            w.color = v.color * part.color;
            out.vertices.push_back(w);
        }
        const auto& idx = part.mesh.indices;
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            // Checked against the part's own vertex count before the base is added; afterwards a
            // bad index could land on another part's vertices.
            if (idx[i] >= part.mesh.vertices.size() || idx[i + 1] >= part.mesh.vertices.size() ||
                idx[i + 2] >= part.mesh.vertices.size())
                continue; // a broken part loses the triangle, not the mesh
            uint32_t a = base + idx[i], b = base + idx[i + 1], c = base + idx[i + 2];
            // A mirroring transform reverses the winding, so swapping two corners turns the
            // triangle's front outwards again.
            if (mirrored) std::swap(b, c);
            out.indices.insert(out.indices.end(), {a, b, c});
        }
    }
    ComputeBounds(out);
    return out;
}

}  // namespace render
