#include "content/DecorFloor.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include "platform/render/Meshes.h"

namespace maps {
namespace {

constexpr float kEps = 1e-4f;
// How far a box's bottom may lie off the ground and still count as standing on it: the map files
// give positions to three decimals (a box 0.075 high sits at y 0.037).
constexpr float kOnGround = 1e-3f;

// A decor box that stands on the ground square to the axes: its footprint and its top.
struct Slab {
    float x0, x1, z0, z1, top;
    glm::vec4 color;
};

bool AsSlab(const DecorBox& d, Slab& out) {
    const float quarters = d.rotY / 90.0f;
    if (!std::isfinite(quarters) || std::abs(quarters - std::round(quarters)) > kEps) return false;
    if (std::abs(d.pos.y - 0.5f * d.size.y) > kOnGround || !(d.pos.y + 0.5f * d.size.y > 0.0f)) return false;
    const bool turned = static_cast<long long>(std::round(quarters)) % 2 != 0;
    const float sx = turned ? d.size.z : d.size.x, sz = turned ? d.size.x : d.size.z;
    out = Slab{d.pos.x - 0.5f * sx, d.pos.x + 0.5f * sx, d.pos.z - 0.5f * sz, d.pos.z + 0.5f * sz, d.pos.y + 0.5f * d.size.y,
               d.color};
    return true;
}

// Emits the quad a-b-c-d (in order around its edge) facing `n`: counter-clockwise seen from that
// side in the left-handed world, where cross(b - a, c - a) points against the normal.
void AddQuad(render::MeshData& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n, glm::vec4 color) {
    const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    const glm::vec3 corners[4] = {a, b, c, d};
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) mesh.vertices.push_back(render::Vertex{corners[i], n, uv[i], color});
    if (glm::dot(glm::cross(b - a, c - a), n) > 0.0f)
        mesh.indices.insert(mesh.indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
    else
        mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

// The slabs seen from above on the grid of all their edges: in each cell the slab whose top is
// seen there (-1: none) and that top's height.
struct Floor {
    std::vector<float> xs, zs;
    std::vector<int> seen;
    std::vector<float> height;
    int nx = 0, nz = 0;

    int Seen(int i, int j) const { return i < 0 || j < 0 || i >= nx || j >= nz ? -1 : seen[static_cast<size_t>(j * nx + i)]; }
    float Height(int i, int j) const {
        return i < 0 || j < 0 || i >= nx || j >= nz ? 0.0f : height[static_cast<size_t>(j * nx + i)];
    }
};

int Index(const std::vector<float>& edges, float v) {
    return static_cast<int>(std::lower_bound(edges.begin(), edges.end(), v) - edges.begin());
}

Floor SeenFromAbove(const std::vector<Slab>& slabs) {
    Floor f;
    for (const Slab& s : slabs) {
        f.xs.insert(f.xs.end(), {s.x0, s.x1});
        f.zs.insert(f.zs.end(), {s.z0, s.z1});
    }
    for (std::vector<float>* edges : {&f.xs, &f.zs}) {
        std::sort(edges->begin(), edges->end());
        edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
    }
    f.nx = std::max(0, static_cast<int>(f.xs.size()) - 1);
    f.nz = std::max(0, static_cast<int>(f.zs.size()) - 1);
    f.seen.assign(static_cast<size_t>(f.nx) * static_cast<size_t>(f.nz), -1);
    f.height.assign(f.seen.size(), 0.0f);
    for (int k = 0; k < static_cast<int>(slabs.size()); ++k) {
        const Slab& s = slabs[static_cast<size_t>(k)];
        for (int j = Index(f.zs, s.z0); j < Index(f.zs, s.z1); ++j)
            for (int i = Index(f.xs, s.x0); i < Index(f.xs, s.x1); ++i) {
                const size_t c = static_cast<size_t>(j * f.nx + i);
                // The higher top hides the lower; of two at one height the first drawn holds.
                if (f.seen[c] < 0 || s.top > f.height[c]) {
                    f.seen[c] = k;
                    f.height[c] = s.top;
                }
            }
    }
    return f;
}

// Where the sides that rise too little to be seen are left out, the lower top goes on under the
// higher one, so that nothing can be seen through the gap: for each cell, every slab whose look
// must be drawn there (the one seen there first).
std::vector<std::vector<int>> LooksNeeded(const Floor& f) {
    std::vector<std::vector<int>> need(f.seen.size());
    for (int j = 0; j < f.nz; ++j)
        for (int i = 0; i < f.nx; ++i)
            if (f.Seen(i, j) >= 0) need[static_cast<size_t>(j * f.nx + i)].push_back(f.Seen(i, j));
    auto under = [&](int i, int j, int ni, int nj) { // the cell (i, j) beside its neighbour (ni, nj)
        const int lower = f.Seen(ni, nj);
        const float rise = f.Height(i, j) - f.Height(ni, nj);
        if (lower >= 0 && rise > 0.0f && rise < kUnseenRise) need[static_cast<size_t>(j * f.nx + i)].push_back(lower);
    };
    for (int j = 0; j < f.nz; ++j)
        for (int i = 0; i < f.nx; ++i) {
            if (f.Seen(i, j) < 0) continue;
            under(i, j, i - 1, j);
            under(i, j, i + 1, j);
            under(i, j, i, j - 1);
            under(i, j, i, j + 1);
        }
    return need;
}

// The tops: for each look (height and colour) rectangles of cells covering every cell where that
// look is needed, grown over cells of the same look and over cells hidden under a higher top
// (drawn there, they lose the depth test and leave no seam), trimmed back to the last cell they
// are needed for.
void AddTops(render::MeshData& mesh, const std::vector<Slab>& slabs, const Floor& f) {
    auto sameLook = [&](int a, int b) { return slabs[static_cast<size_t>(a)].top == slabs[static_cast<size_t>(b)].top &&
                                               slabs[static_cast<size_t>(a)].color == slabs[static_cast<size_t>(b)].color; };
    std::vector<std::vector<int>> need = LooksNeeded(f);
    for (int j = 0; j < f.nz; ++j) {
        for (int i = 0; i < f.nx; ++i) {
            std::vector<int>& here = need[static_cast<size_t>(j * f.nx + i)];
            while (!here.empty()) {
                const int look = here.front();
                const float top = slabs[static_cast<size_t>(look)].top;
                auto usable = [&](int a, int b) {
                    const int s = f.Seen(a, b);
                    return s >= 0 && (sameLook(s, look) || f.Height(a, b) > top);
                };
                auto needed = [&](int a, int b) {
                    const std::vector<int>& n = need[static_cast<size_t>(b * f.nx + a)];
                    return std::any_of(n.begin(), n.end(), [&](int s) { return sameLook(s, look); });
                };
                auto anyIn = [&](int a0, int a1, int b0, int b1, auto&& test) {
                    for (int b = b0; b < b1; ++b)
                        for (int a = a0; a < a1; ++a)
                            if (test(a, b)) return true;
                    return false;
                };
                int i1 = i + 1;
                while (i1 < f.nx && usable(i1, j)) ++i1;
                int j1 = j + 1;
                while (j1 < f.nz && !anyIn(i, i1, j1, j1 + 1, [&](int a, int b) { return !usable(a, b); })) ++j1;
                while (i1 - 1 > i && !anyIn(i1 - 1, i1, j, j1, needed)) --i1;
                while (j1 - 1 > j && !anyIn(i, i1, j1 - 1, j1, needed)) --j1;
                for (int b = j; b < j1; ++b)
                    for (int a = i; a < i1; ++a) {
                        std::vector<int>& n = need[static_cast<size_t>(b * f.nx + a)];
                        n.erase(std::remove_if(n.begin(), n.end(), [&](int s) { return sameLook(s, look); }), n.end());
                    }
                const float x0 = f.xs[static_cast<size_t>(i)], x1 = f.xs[static_cast<size_t>(i1)];
                const float z0 = f.zs[static_cast<size_t>(j)], z1 = f.zs[static_cast<size_t>(j1)];
                AddQuad(mesh, {x0, top, z0}, {x1, top, z0}, {x1, top, z1}, {x0, top, z1}, {0, 1, 0},
                        slabs[static_cast<size_t>(look)].color);
            }
        }
    }
}

// The sides: on each grid line, where the cell on one side stands higher than the cell on the
// other (by kUnseenRise at least, or over nothing), the face between the two heights, facing the
// lower side, in the colour of the higher cell's slab; neighbouring faces alike are joined along
// the line.
void AddSides(render::MeshData& mesh, const std::vector<Slab>& slabs, const Floor& f) {
    struct Face {
        int from = -1;   // the slab whose side it is, -1: none
        float lo = 0.0f, hi = 0.0f;
        float dir = 0.0f;  // +1: facing up the axis across the line, -1: down it
    };
    auto alike = [&](const Face& a, const Face& b) {
        return a.from >= 0 && b.from >= 0 && a.lo == b.lo && a.hi == b.hi && a.dir == b.dir &&
               slabs[static_cast<size_t>(a.from)].color == slabs[static_cast<size_t>(b.from)].color;
    };
    // Lines x = xs[i] (faces run along z), then lines z = zs[j] (faces run along x).
    for (const bool acrossX : {true, false}) {
        const std::vector<float>& lines = acrossX ? f.xs : f.zs;
        const std::vector<float>& along = acrossX ? f.zs : f.xs;
        const int count = static_cast<int>(along.size()) - 1;
        auto height = [&](int line, int k) { return acrossX ? f.Height(line, k) : f.Height(k, line); };
        auto seen = [&](int line, int k) { return acrossX ? f.Seen(line, k) : f.Seen(k, line); };
        for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
            const float at = lines[static_cast<size_t>(line)];
            auto point = [&](float a, float y) { return acrossX ? glm::vec3(at, y, a) : glm::vec3(a, y, at); };
            Face run;
            int start = 0;
            for (int k = 0; k <= count; ++k) {
                Face here;
                if (k < count) {
                    const float below = height(line - 1, k), above = height(line, k);
                    // Too low to be seen over a top (which then goes on under it): left out.
                    const bool shown = std::abs(below - above) >= kUnseenRise || seen(line - 1, k) < 0 || seen(line, k) < 0;
                    if (shown && below > above) here = Face{seen(line - 1, k), above, below, 1.0f};
                    else if (shown && above > below) here = Face{seen(line, k), below, above, -1.0f};
                }
                if (k < count && alike(here, run)) continue;
                if (run.from >= 0) {
                    const float a0 = along[static_cast<size_t>(start)], a1 = along[static_cast<size_t>(k)];
                    const glm::vec3 n = acrossX ? glm::vec3(run.dir, 0, 0) : glm::vec3(0, 0, run.dir);
                    AddQuad(mesh, point(a0, run.lo), point(a1, run.lo), point(a1, run.hi), point(a0, run.hi), n,
                            slabs[static_cast<size_t>(run.from)].color);
                }
                run = here;
                start = k;
            }
        }
    }
}

}  // namespace

render::MeshData FloorMesh(const std::vector<DecorBox>& decor, const Ground& ground) {
    static const render::MeshData box = render::MakeBox();
    std::vector<Slab> slabs;
    std::vector<render::MeshPart> whole;
    bool inside = ground.lo.x < ground.hi.x && ground.lo.y < ground.hi.y;
    for (const DecorBox& d : decor) {
        Slab s;
        if (AsSlab(d, s)) {
            slabs.push_back(s);
            inside = inside && s.x0 >= ground.lo.x && s.x1 <= ground.hi.x && s.z0 >= ground.lo.y && s.z1 <= ground.hi.y;
            continue;
        }
        const glm::mat4 m = glm::translate(glm::mat4(1.0f), d.pos) *
                            glm::rotate(glm::mat4(1.0f), glm::radians(d.rotY), glm::vec3(0.0f, 1.0f, 0.0f)) *
                            glm::scale(glm::mat4(1.0f), d.size);
        whole.push_back(render::MeshPart{box, m, d.color});
    }
    if (ground.lo.x < ground.hi.x && ground.lo.y < ground.hi.y) // last: any box on it is higher
        slabs.push_back(Slab{ground.lo.x, ground.hi.x, ground.lo.y, ground.hi.y, 0.0f, ground.color});
    render::MeshData mesh = render::MakeMerged(whole);
    const Floor f = SeenFromAbove(slabs);
    AddTops(mesh, slabs, f);
    AddSides(mesh, slabs, f);
    render::ComputeBounds(mesh);
    inside = inside && mesh.boundsMin.x >= ground.lo.x && mesh.boundsMax.x <= ground.hi.x && mesh.boundsMin.z >= ground.lo.y &&
             mesh.boundsMax.z <= ground.hi.y;
    mesh.coversFootprint = inside;
    return mesh;
}

}  // namespace maps
