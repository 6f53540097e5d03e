// The map's decor floor: seen from above and from the side it must show what the boxes it was
// made from show, and face the camera the way the renderer culls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "content/DecorFloor.h"
#include "content/MapLoader.h"

namespace {

using maps::DecorBox;

DecorBox Box(float x, float z, float sx, float sz, float height, Color color, float rotY = 0.0f) {
    return DecorBox{{x, 0.5f * height, z}, {sx, height, sz}, rotY, color};
}

// The footprint of a box, turned by whole quarters.
struct Footprint {
    float x0, x1, z0, z1, top;
};
Footprint FootprintOf(const DecorBox& d) {
    const bool turned = static_cast<int>(std::lround(d.rotY / 90.0f)) % 2 != 0;
    const float sx = turned ? d.size.z : d.size.x, sz = turned ? d.size.x : d.size.z;
    return {d.pos.x - 0.5f * sx, d.pos.x + 0.5f * sx, d.pos.z - 0.5f * sz, d.pos.z + 0.5f * sz, d.pos.y + 0.5f * d.size.y};
}

// The boxes on their ground, as the reference the floor is held against.
struct Scene {
    std::vector<DecorBox> boxes;
    maps::Ground ground;
};

// What the scene shows at (x, z) from above: the highest top, the first listed of equal ones,
// else the ground (as a box of no height).
std::optional<DecorBox> TopOf(const Scene& scene, float x, float z) {
    std::optional<DecorBox> best;
    for (const DecorBox& d : scene.boxes) {
        const Footprint f = FootprintOf(d);
        if (x > f.x0 && x < f.x1 && z > f.z0 && z < f.z1 && (!best || f.top > FootprintOf(*best).top)) best = d;
    }
    const maps::Ground& g = scene.ground;
    if (!best && x > g.lo.x && x < g.hi.x && z > g.lo.y && z < g.hi.y)
        best = DecorBox{{0.5f * (g.lo.x + g.hi.x), 0.0f, 0.5f * (g.lo.y + g.hi.y)}, {g.hi.x - g.lo.x, 0.0f, g.hi.y - g.lo.y}, 0.0f, g.color};
    return best;
}
float HeightOf(const Scene& scene, float x, float z) {
    const auto top = TopOf(scene, x, z);
    return top ? FootprintOf(*top).top : 0.0f;
}

std::vector<DecorBox> WithGround(const Scene& scene) {
    std::vector<DecorBox> all = scene.boxes;
    const maps::Ground& g = scene.ground;
    if (g.lo.x < g.hi.x) all.push_back(Box(0.5f * (g.lo.x + g.hi.x), 0.5f * (g.lo.y + g.hi.y), g.hi.x - g.lo.x, g.hi.y - g.lo.y, 0.0f, g.color));
    return all;
}

struct Hit {
    float along;   // y of a top, or the facing (+1 / -1) of a side
    glm::vec4 color;
};

// What the mesh's triangles facing `normal` that a line along it through `p` crosses show (only
// those through `p` itself with `inPlane`), each height and colour once.
std::vector<Hit> Crossed(const render::MeshData& mesh, glm::vec3 p, glm::vec3 normal, bool inPlane = false) {
    std::vector<Hit> hits;
    // The two axes across the line.
    const int axis = std::abs(normal.x) > 0.5f ? 0 : (std::abs(normal.y) > 0.5f ? 1 : 2);
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const render::Vertex& a = mesh.vertices[mesh.indices[t]];
        const render::Vertex& b = mesh.vertices[mesh.indices[t + 1]];
        const render::Vertex& c = mesh.vertices[mesh.indices[t + 2]];
        if (glm::dot(a.normal, normal) < 0.99f || (inPlane && std::abs(a.position[axis] - p[axis]) > 1e-4f)) continue;
        auto edge = [&](const glm::vec3& from, const glm::vec3& to) {
            return (to[u] - from[u]) * (p[v] - from[v]) - (to[v] - from[v]) * (p[u] - from[u]);
        };
        const float e0 = edge(a.position, b.position), e1 = edge(b.position, c.position), e2 = edge(c.position, a.position);
        // On an edge counts: a place on the diagonal of a quad is in both its triangles.
        if (!((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0))) continue;
        const Hit hit{axis == 1 ? a.position.y : normal[axis], a.color};
        if (std::none_of(hits.begin(), hits.end(), [&](const Hit& h) { return h.along == hit.along && h.color == hit.color; }))
            hits.push_back(hit);
    }
    return hits;
}

// Midpoints between the distinct values: sample places off every edge.
std::vector<float> Between(std::vector<float> edges) {
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<float> mids;
    for (size_t i = 0; i + 1 < edges.size(); ++i) mids.push_back(0.5f * (edges[i] + edges[i + 1]));
    return mids;
}

// Every place between the boxes' edges, from above: the mesh's highest top there is the boxes'
// (same height, same colour), and there is none where no box is.
void ExpectSameFromAbove(const Scene& scene, const render::MeshData& mesh) {
    std::vector<float> xs{-1000.0f, 1000.0f}, zs{-1000.0f, 1000.0f};
    for (const DecorBox& d : WithGround(scene)) {
        const Footprint f = FootprintOf(d);
        xs.insert(xs.end(), {f.x0, f.x1});
        zs.insert(zs.end(), {f.z0, f.z1});
    }
    int wrong = 0;
    for (float x : Between(xs))
        for (float z : Between(zs)) {
            const auto want = TopOf(scene, x, z);
            const std::vector<Hit> hits = Crossed(mesh, {x, 0.0f, z}, {0, 1, 0});
            const auto got = std::max_element(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.along < b.along; });
            const bool same = want ? got != hits.end() && got->along == FootprintOf(*want).top && got->color == want->color
                                   : hits.empty();
            if (!same && ++wrong <= 5)
                ADD_FAILURE() << "from above at (" << x << ", " << z << "): " << hits.size() << " tops, highest at "
                              << (got != hits.end() ? got->along : -1.0f);
        }
    EXPECT_EQ(wrong, 0);
}

// Every place on every edge line, from the side: a face shows exactly where the ground on one
// side of the line stands higher than on the other, facing the lower side, in the colour of the
// higher side's top; nowhere else. Rises too low to be seen have none, the lower top going on
// under the higher one instead.
void ExpectSameFromTheSides(const Scene& scene, const render::MeshData& mesh) {
    std::vector<float> xs, zs, ys{0.0f};
    for (const DecorBox& d : WithGround(scene)) {
        const Footprint f = FootprintOf(d);
        xs.insert(xs.end(), {f.x0, f.x1});
        zs.insert(zs.end(), {f.z0, f.z1});
        ys.push_back(f.top);
    }
    int wrong = 0;
    for (int across = 0; across < 2; ++across) { // lines x = const, then z = const
        const std::vector<float>& lines = across == 0 ? xs : zs;
        const std::vector<float> along = Between(across == 0 ? zs : xs);
        for (float line : lines)
            for (float w : along)
                for (float y : Between(ys)) {
                    const float e = 1e-3f;
                    auto at = [&](float offset) {
                        return across == 0 ? glm::vec2(line + offset, w) : glm::vec2(w, line + offset);
                    };
                    const float below = HeightOf(scene, at(-e).x, at(-e).y), above = HeightOf(scene, at(e).x, at(e).y);
                    const glm::vec3 p = across == 0 ? glm::vec3(line, y, w) : glm::vec3(w, y, line);
                    const glm::vec3 normal = across == 0 ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
                    std::vector<Hit> hits = Crossed(mesh, p, normal, true);
                    const std::vector<Hit> back = Crossed(mesh, p, -normal, true);
                    hits.insert(hits.end(), back.begin(), back.end());
                    bool same = true;
                    const bool onBoth = TopOf(scene, at(-e).x, at(-e).y) && TopOf(scene, at(e).x, at(e).y);
                    if (onBoth && std::abs(below - above) < maps::kUnseenRise) {
                        // Left out, the lower top going on under the higher: nothing to see through.
                        const glm::vec2 low = at(below < above ? -e : e), high = at(below < above ? e : -e);
                        const std::vector<Hit> tops = Crossed(mesh, {high.x, 0.0f, high.y}, {0, 1, 0});
                        const glm::vec4 lowColor = TopOf(scene, low.x, low.y)->color;
                        same = hits.empty() && (below == above || std::any_of(tops.begin(), tops.end(), [&](const Hit& h) {
                                                    return h.along == std::min(below, above) && h.color == lowColor;
                                                }));
                    } else if (y < std::max(below, above) && y > std::min(below, above)) {
                        const float facing = below > above ? 1.0f : -1.0f;
                        const glm::vec2 high = at(below > above ? -e : e);
                        same = hits.size() == 1 && hits[0].along == facing &&
                               hits[0].color == TopOf(scene, high.x, high.y)->color;
                    } else {
                        same = hits.empty();
                    }
                    if (!same && ++wrong <= 5)
                        ADD_FAILURE() << "from the side at (" << p.x << ", " << p.y << ", " << p.z << "): " << hits.size() << " faces";
                }
    }
    EXPECT_EQ(wrong, 0);
}

// Counter-clockwise seen from where the normal points, in the left-handed world: what the
// renderer keeps when it culls back faces.
void ExpectFacingOut(const render::MeshData& mesh) {
    int wrong = 0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const render::Vertex& a = mesh.vertices[mesh.indices[t]];
        const render::Vertex& b = mesh.vertices[mesh.indices[t + 1]];
        const render::Vertex& c = mesh.vertices[mesh.indices[t + 2]];
        if (!(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal) < 0.0f)) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

const Color kGrey{0.5f, 0.5f, 0.55f, 1.0f}, kWhite{0.9f, 0.9f, 0.88f, 1.0f}, kGreen{0.3f, 0.7f, 0.3f, 1.0f},
    kRed{0.8f, 0.3f, 0.2f, 1.0f}, kYellow{0.98f, 0.82f, 0.2f, 1.0f};

const maps::Ground kNoGround{};
const maps::Ground kField{{-30.0f, -20.0f}, {30.0f, 20.0f}, Color(0.5f, 0.76f, 0.4f, 1.0f)};

TEST(DecorFloor, ShowsWhatTheBoxesOnTheirGroundShowFromAboveAndFromTheSides) {
    struct Case {
        std::string name;
        Scene scene;
    };
    const std::vector<Case> cases = {
        {"a road across a field, out past its edges", {{Box(0, 0, 20, 20, 0.06f, kGreen), Box(0, 2, 4, 40, 0.075f, kGrey)}, kNoGround}},
        {"a patch on a pavement on a road, each inside the last",
         {{Box(0, 0, 30, 10, 0.06f, kGrey), Box(1, 0, 10, 6, 0.1f, kWhite), Box(2, 1, 2, 2, 0.14f, kRed)}, kField}},
        {"the higher listed first", {{Box(1, 0, 10, 6, 0.1f, kWhite), Box(0, 0, 30, 10, 0.06f, kGrey)}, kField}},
        {"two of one look crossing, and another look of that height touching them",
         {{Box(0, 0, 40, 4, 0.075f, kGrey), Box(0, 0, 4, 40, 0.075f, kGrey), Box(22, 0, 4, 4, 0.075f, kWhite),
           Box(-5, -5, 6, 6, 0.12f, kGreen)},
          kField}},
        {"a box turned a quarter over another", {{Box(0, 0, 20, 4, 0.06f, kGrey), Box(3, 0, 20, 4, 0.1f, kRed, 90.0f)}, kField}},
        {"side by side, of different heights, one sunk a little as the map files round it",
         {{Box(0, 0, 4, 4, 0.06f, kGrey), Box(4, 0, 4, 4, 0.1f, kRed), DecorBox{{8, 0.037f, 1}, {4, 0.075f, 2}, 0.0f, kWhite}},
          kField}},
        {"lane marks on a road, one half over the field beside it, one across its end",
         {{Box(0, 0, 40, 8, 0.06f, kGrey), DecorBox{{0, 0.037f, 0}, {1, 0.075f, 3}, 0.0f, kYellow},
           DecorBox{{6, 0.037f, 0}, {4, 0.075f, 1}, 0.0f, kYellow}, DecorBox{{10, 0.037f, 4}, {1, 0.075f, 3}, 0.0f, kYellow},
           DecorBox{{19.5f, 0.037f, 0}, {1, 0.075f, 8}, 0.0f, kYellow}},
          kField}},
        {"the ground alone", {{}, kField}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const render::MeshData mesh = maps::FloorMesh(c.scene.boxes, c.scene.ground);
        ExpectSameFromAbove(c.scene, mesh);
        ExpectSameFromTheSides(c.scene, mesh);
        ExpectFacingOut(mesh);
        // Only a floor with its ground under all of it hides what lies below.
        EXPECT_EQ(mesh.coversFootprint, c.scene.ground.lo.x < c.scene.ground.hi.x);
    }
}

TEST(DecorFloor, EveryMapsFloorShowsWhatItsBoxesShowAndCoversItsGround) {
    for (int number = 1; number <= maps::kMapCount; ++number) {
        SCOPED_TRACE("map" + std::to_string(number));
        const maps::MapData map = maps::LoadMap(number);
        ASSERT_FALSE(map.decor.empty());
        const Scene scene{map.decor, maps::Ground{{-200.0f, -112.0f}, {200.0f, 112.0f}, map.ground}};
        const render::MeshData mesh = maps::FloorMesh(scene.boxes, scene.ground);
        ExpectSameFromAbove(scene, mesh);
        ExpectFacingOut(mesh);
        EXPECT_TRUE(mesh.coversFootprint);
        // Every box became part of the one layer: no bottoms, no box kept whole.
        for (const render::Vertex& v : mesh.vertices) EXPECT_GT(v.normal.y, -0.5f);
    }
}

TEST(DecorFloor, BoxesTurnedOffTheAxesOffTheGroundOrOutsideItAreKeptOrSaidSo) {
    DecorBox lifted = Box(10, 0, 4, 4, 0.1f, kWhite);
    lifted.pos.y += 1.0f;
    const std::vector<DecorBox> boxes = {Box(0, 0, 20, 20, 0.06f, kGrey), Box(0, 0, 4, 8, 0.1f, kRed, 30.0f), lifted};
    const render::MeshData mesh = maps::FloorMesh(boxes, kNoGround);
    ExpectFacingOut(mesh);
    auto trianglesOf = [&](const Color& color) {
        int n = 0;
        for (size_t t = 0; t < mesh.indices.size(); t += 3) n += mesh.vertices[mesh.indices[t]].color == color ? 1 : 0;
        return n;
    };
    EXPECT_EQ(trianglesOf(kRed), 12);
    EXPECT_EQ(trianglesOf(kWhite), 12);
    EXPECT_EQ(trianglesOf(kGrey), 2 + 4 * 2); // the slab alone: its top and four sides

    // A road running off the ground: the ground no longer covers the floor's footprint.
    EXPECT_FALSE(maps::FloorMesh({Box(0, 0, 80, 4, 0.06f, kGrey)}, kField).coversFootprint);
    EXPECT_TRUE(maps::FloorMesh({Box(0, 0, 60, 4, 0.06f, kGrey)}, kField).coversFootprint);
}

}  // namespace
