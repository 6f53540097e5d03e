// What the renderer is handed: meshes, textures and their PNG files, the fill bound of translucent
// things, shader names and culling by the view's frustum.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <glm/gtc/matrix_transform.hpp>
#include "platform/device/FileSystem.h"
#include "platform/render/FillBound.h"
#include "platform/render/Frustum.h"
#include "platform/render/Meshes.h"
#include "platform/render/Textures.h"

namespace {

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("tornado_render_data_test_" + name)).string();
}

// ---- meshes ---------------------------------------------------------------------------------

struct PrimitiveCase {
    // Shown in failures, and also compared below to let the plane out of the centroid check, so
    // renaming that case changes what is tested.
    const char* name;
    std::function<render::MeshData()> make;
    glm::vec3 expectMin, expectMax;
};

TEST(Meshes, PrimitivesAreUnitSizedClosedAndWoundOutwards) {
    const glm::vec3 lo(-0.5f), hi(0.5f);
    // A segment count below the minimum is expected to give three sides. At radius 0.5 the corners
    // lie at 0, 120 and 240 degrees, so x runs from 0.5 * cos 120 = -0.25 to 0.5 and z reaches 0.5
    // * sin 120 = 0.433 either way.
    const std::vector<PrimitiveCase> cases = {
        {"box", [] { return render::MakeBox(); }, lo, hi},
        {"plane", [] { return render::MakePlane(); }, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
        {"cylinder", [] { return render::MakeCylinder(16); }, lo, hi},
        {"cone", [] { return render::MakeCone(12); }, lo, hi},
        {"sphere", [] { return render::MakeSphere(12, 8); }, lo, hi},
        {"pyramid", [] { return render::MakePyramid(); }, lo, hi},
        {"roof", [] { return render::MakeRoofPrism(); }, lo, hi},
        {"cylinder, too few segments: a prism", [] { return render::MakeCylinder(-5); }, {-0.25f, -0.5f, -0.433f},
         {0.5f, 0.5f, 0.433f}},
    };
    for (const PrimitiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        render::MeshData m = c.make();
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(m.boundsMin[a], c.expectMin[a], 0.02f) << "axis " << a;
            EXPECT_NEAR(m.boundsMax[a], c.expectMax[a], 0.02f) << "axis " << a;
        }
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            ASSERT_LT(m.indices[i + 2], m.vertices.size());
            const render::Vertex& a = m.vertices[m.indices[i]];
            const render::Vertex& b = m.vertices[m.indices[i + 1]];
            const render::Vertex& v = m.vertices[m.indices[i + 2]];
            const glm::vec3 cross = glm::cross(b.position - a.position, v.position - a.position);
            // A triangle without area has a cross product of zero length, hence no winding to
            // judge, and its direction would be noise.
            if (glm::length(cross) < 1e-7f) continue;
            // Smooth shapes have a different normal at each corner; their sum stands for the way
            // the whole triangle faces.
            const glm::vec3 n = glm::normalize(a.normal + b.normal + v.normal);
            // Counter-clockwise seen from outside in a left-handed world: the cross product points in.
            EXPECT_LT(glm::dot(cross, n), 0.0f) << "triangle " << i / 3;
            // Every shape is convex around the origin (the plane faces up): normals point away from it.
            const glm::vec3 centroid = (a.position + b.position + v.position) / 3.0f;
            // The plane passes through the origin, so its centroids are at right angles to its
            // normal and the product is 0, not positive.
            if (std::string(c.name) != "plane") {
                EXPECT_GT(glm::dot(centroid, n), 0.0f) << "triangle " << i / 3;
            }
            EXPECT_NEAR(glm::length(a.normal), 1.0f, 1e-3f);
            EXPECT_EQ(a.color, glm::vec4(1.0f));
        }
    }
}

// Each part's matrix must reach positions, normals and bounds alike. The roof's scale of -2 in x
// has a negative determinant, which turns every triangle of it round, so the merge has to reverse
// their index order to keep them facing outwards.
TEST(Meshes, MergedPartsKeepTheirPlaceColourAndWinding) {
    const glm::vec4 red(1, 0, 0, 1), blue(0, 0, 1, 1);
    // A house: a box body and a roof on top of it, the roof mirrored in x (winding must survive).
    render::MeshData house = render::MakeMerged({
        {render::MakeBox(), glm::scale(glm::mat4(1.0f), glm::vec3(2.0f, 1.0f, 2.0f)), red},
        {render::MakeRoofPrism(),
         glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, 1.0f, 0)), glm::vec3(-2.0f, 1.0f, 2.0f)), blue},
    });
    const render::MeshData box = render::MakeBox(), roof = render::MakeRoofPrism();
    ASSERT_EQ(house.vertices.size(), box.vertices.size() + roof.vertices.size());
    EXPECT_EQ(house.indices.size(), box.indices.size() + roof.indices.size());
    // Parts are appended in the order given, so the first vertex is the box's and the last the
    // roof's.
    EXPECT_EQ(house.vertices.front().color, red);
    EXPECT_EQ(house.vertices.back().color, blue);
    // The body spans y -0.5..0.5 and the roof, moved up by 1, y 0.5..1.5. Both are 2 wide, so x
    // and z run from -1 to 1.
    EXPECT_EQ(house.boundsMin, glm::vec3(-1.0f, -0.5f, -1.0f));
    EXPECT_EQ(house.boundsMax, glm::vec3(1.0f, 1.5f, 1.0f));
    for (size_t i = 0; i < house.indices.size(); i += 3) {
        const render::Vertex& a = house.vertices[house.indices[i]];
        const render::Vertex& b = house.vertices[house.indices[i + 1]];
        const render::Vertex& c = house.vertices[house.indices[i + 2]];
        EXPECT_LT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal), 0.0f)
            << "triangle " << i / 3;
    }
}

TEST(Meshes, StandInIsTheBoxOfTheBoundsColouredByWhatFacesEachWay) {
    const glm::vec4 red(1, 0, 0, 1), blue(0, 0, 1, 1);
    const render::MeshData house = render::MakeMerged({
        {render::MakeBox(), glm::scale(glm::mat4(1.0f), glm::vec3(2.0f, 1.0f, 2.0f)), red},
        {render::MakeRoofPrism(), glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.75f, 0)), glm::vec3(2.0f, 0.5f, 2.0f)), blue},
    });
    const render::MeshData standIn = render::MakeStandIn(house);
    EXPECT_EQ(standIn.boundsMin, house.boundsMin);
    EXPECT_EQ(standIn.boundsMax, house.boundsMax);
    // Six sides of two triangles each, three indices to a triangle.
    ASSERT_EQ(standIn.indices.size(), 36u);
    // Finds a side by its exact normal and takes its first vertex, which is enough as long as a
    // side has one colour. The -1 returned for a missing side is no valid colour, so the
    // comparisons on it fail.
    auto faceColour = [&](glm::vec3 normal) {
        for (const render::Vertex& v : standIn.vertices)
            if (v.normal == normal) return v.color;
        return glm::vec4(-1.0f);
    };
    EXPECT_EQ(faceColour({0, 0, 1}), red) << "only the body faces sideways along z";
    // Both undersides are 2 x 2, so red and blue weigh the same and give 0.5 each.
    const glm::vec4 bottom = faceColour({0, -1, 0}); // the body's and the roof's undersides, as large
    EXPECT_NEAR(bottom.r, 0.5f, 1e-4f);
    EXPECT_NEAR(bottom.b, 0.5f, 1e-4f);
    const glm::vec4 top = faceColour({0, 1, 0});
    EXPECT_GT(top.r, 0.2f) << "the body's top and the roof's slopes face up";
    EXPECT_GT(top.b, 0.2f);
    // A weighted mean of pure red and pure blue has shares that add up to one, whatever the
    // weights are.
    EXPECT_NEAR(top.r + top.b, 1.0f, 1e-4f);
    for (size_t i = 0; i < standIn.indices.size(); i += 3) { // wound like every mesh: outwards
        const render::Vertex& a = standIn.vertices[standIn.indices[i]];
        const render::Vertex& b = standIn.vertices[standIn.indices[i + 1]];
        const render::Vertex& c = standIn.vertices[standIn.indices[i + 2]];
        EXPECT_LT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal), 0.0f);
    }
    // Nothing to take colours from: plain white, the size of the bounds (none).
    const render::MeshData empty = render::MakeStandIn(render::MeshData{});
    // Even an empty mesh yields a box with vertices, collapsed to a point; front() relies on that.
    EXPECT_EQ(empty.vertices.front().color, glm::vec4(1.0f));
    EXPECT_EQ(empty.boundsMax - empty.boundsMin, glm::vec3(0.0f));
}

// Registering works out the bounds from the vertices, as m sets none itself. Here the least x, y
// and z come from three different vertices, giving (-1, -4, 3), so the result can't be the bounds
// of a single point.
TEST(Meshes, RegistryRefusesBrokenMeshesAndComputesBounds) {
    render::MeshData m;
    m.vertices = {render::Vertex{{1, 2, 3}, {0, 1, 0}, {0, 0}}, render::Vertex{{-1, 0, 5}, {0, 1, 0}, {0, 0}},
                  render::Vertex{{0, -4, 4}, {0, 1, 0}, {0, 0}}};
    m.indices = {0, 1, 2};
    const render::MeshId id = render::RegisterMesh(m);
    ASSERT_NE(id, 0u);
    const render::MeshData* stored = render::GetMesh(id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->boundsMin, glm::vec3(-1, -4, 3));
    EXPECT_EQ(stored->boundsMax, glm::vec3(1, 2, 5));

    // With three vertices the highest valid index is 2, so 3 is one past the end; two indices are
    // no whole triangle. Both are refused with id 0, which never names a mesh.
    render::MeshData outOfRange = m;
    outOfRange.indices = {0, 1, 3};
    render::MeshData partial = m;
    partial.indices = {0, 1};
    EXPECT_EQ(render::RegisterMesh(outOfRange), 0u);
    EXPECT_EQ(render::RegisterMesh(partial), 0u);
    EXPECT_EQ(render::GetMesh(0), nullptr);
    EXPECT_EQ(render::GetMesh(id + 1000), nullptr);
    EXPECT_EQ(render::GetMesh(id), stored) << "pointers stay valid as meshes are added";
}

// ---- textures -------------------------------------------------------------------------------

TEST(Textures, UpdatesBumpTheVersionAndBadDataIsRefused) {
    // The fields are width, height, channels and pixels, and the pixel count must be their
    // product: 2 * 1 * 1 = 2 bytes.
    const render::TextureId id = render::RegisterTexture({2, 1, 1, {0, 255}});
    ASSERT_NE(id, 0u);
    EXPECT_EQ(render::TextureVersion(id), 1u);
    // A growing glyph atlas: same id, new size, new version.
    ASSERT_TRUE(render::UpdateTexture(id, {4, 2, 1, std::vector<uint8_t>(8, 7)}));
    EXPECT_EQ(render::TextureVersion(id), 2u);
    EXPECT_EQ(render::GetTexture(id)->width, 4);

    // Each entry breaks a rule: a width of zero; three channels, although its 12 bytes fit the
    // size; 15 bytes where 2 * 2 * 4 = 16 are needed; and negative sides, whose product is
    // positive and could slip past a check of the product alone.
    const std::vector<render::TextureData> bad = {
        {0, 4, 4, {}}, {2, 2, 3, std::vector<uint8_t>(12)}, {2, 2, 4, std::vector<uint8_t>(15)}, {-1, -1, 1, {}}};
    for (const render::TextureData& t : bad) {
        EXPECT_EQ(render::RegisterTexture(t), 0u);
        EXPECT_FALSE(render::UpdateTexture(id, t));
    }
    EXPECT_EQ(render::TextureVersion(id), 2u) << "a refused update keeps the old texture";
    EXPECT_FALSE(render::UpdateTexture(0, {1, 1, 4, {1, 2, 3, 4}}));
    EXPECT_EQ(render::GetTexture(99999), nullptr);
    // Versions start at 1, so 0 can stand for a texture that isn't there.
    EXPECT_EQ(render::TextureVersion(99999), 0u);
}

// What a renderer holding an older version must send again: the rows changed in place since, or
// the whole texture when that is not known.
TEST(Textures, RowsChangedInPlaceAreToldUntilTheTextureIsReplacedWhole) {
    using Rows = std::vector<render::RowSpan>;
    const render::TextureId id = render::RegisterTexture({4, 8, 1, std::vector<uint8_t>(32, 0)});
    ASSERT_NE(id, 0u);
    const uint32_t v1 = render::TextureVersion(id);
    // In a texture 4 wide with one channel, pixel 4 is the first of row 1, so the span told is {1,
    // 2}, its end not included. Writing through the pointer doesn't move the version; the call
    // that tells the rows does, so it has to follow the write.
    render::EditTexture(id)->pixels[4] = 9;
    render::TextureRowsChanged(id, {{1, 2}});
    const uint32_t v2 = render::TextureVersion(id);
    // Three spans in one call make one new version. {6, 20} is cut to {6, 8} at the height of 8,
    // and {5, 5} holds no row.
    render::TextureRowsChanged(id, {{6, 20}, {2, 3}, {5, 5}}); // clipped to the height, empty ones dropped
    const uint32_t v3 = render::TextureVersion(id);
    EXPECT_EQ(v3, v1 + 2);
    auto since = [&](uint32_t version) {
        // The {-1, -1} row stands for "not known, send everything", which keeps it apart from an
        // empty list, "nothing to send". Starting rows with it also shows up a call that returns
        // true without filling the list.
        Rows rows{{-1, -1}};
        return render::RowsChangedSince(id, version, rows) ? rows : Rows{{-1, -1}};
    };
    // From v1 both changes count: {1, 2} and {2, 3} meet at 2 and join into {1, 3}. From v2 only
    // the second one does, so row 1 is gone from the list.
    EXPECT_EQ(since(v1), (Rows{{1, 3}, {6, 8}})) << "touching spans are one, spans apart stay apart";
    EXPECT_EQ(since(v2), (Rows{{2, 3}, {6, 8}}));
    EXPECT_EQ(since(v3), Rows{}) << "nothing changed since the latest";

    // Made taller in place: the rows it had go with the new ones.
    render::TextureData* t = render::EditTexture(id);
    // The height and the pixels must grow together, 4 * 16 = 64 bytes, before the rows are told.
    // The old rows 0..8 are then added to the list by themselves, while 8..12 are left out because
    // nobody told of them.
    t->height = 16;
    t->pixels.resize(64, 0);
    render::TextureRowsChanged(id, {{12, 13}});
    EXPECT_EQ(since(v3), (Rows{{0, 8}, {12, 13}}));

    // A renderer further behind than the changes kept sends the whole texture.
    for (int i = 0; i < 100; ++i) render::TextureRowsChanged(id, {{2, 3}});
    EXPECT_EQ(since(v1), (Rows{{-1, -1}}));
    EXPECT_EQ(since(render::TextureVersion(id) - 10), (Rows{{2, 3}}));

    ASSERT_TRUE(render::UpdateTexture(id, {2, 2, 1, std::vector<uint8_t>(4, 1)}));
    // Replacing the whole texture makes earlier row lists useless, so even a holder one version
    // behind must send it all. A holder of the latest version still has nothing to send.
    EXPECT_EQ(since(render::TextureVersion(id) - 1), (Rows{{-1, -1}})) << "replaced whole";
    EXPECT_EQ(since(render::TextureVersion(id)), Rows{});
    Rows rows;
    EXPECT_FALSE(render::RowsChangedSince(99999, 1, rows));
}

TEST(Textures, PngRoundTripAndUnreadableFiles) {
    render::TextureData image{3, 2, 4, {}};
    // The bytes run from 0 to 230 without wrapping, and the alpha values differ from pixel to
    // pixel, so mixed up channels or colours altered by their alpha would show in the comparison.
    for (int i = 0; i < 3 * 2 * 4; ++i) image.pixels.push_back(static_cast<uint8_t>(i * 10));
    const std::string path = TempPath("roundtrip.png");
    std::string error;
    ASSERT_TRUE(render::WritePng(path, image, &error)) << error;
    render::TextureData back;
    ASSERT_TRUE(render::LoadPng(path, back, &error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, image.pixels);

    const std::string garbage = TempPath("garbage.png");
    // The text opens with the PNG signature, so looking at the signature alone wouldn't turn it
    // away; the decoding after it has to fail.
    ASSERT_TRUE(FileSystem::WriteTextAtomic(garbage, "\x89PNG\r\n\x1a\n not really"));
    for (const std::string& p : {garbage, TempPath("missing.png")}) {
        // A failed load must leave the caller's image as it was, so the picture is handed over
        // only once it has been read in full.
        render::TextureData untouched{1, 1, 4, {9, 9, 9, 9}};
        EXPECT_FALSE(render::LoadPng(p, untouched, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(untouched.pixels, std::vector<uint8_t>({9, 9, 9, 9}));
        EXPECT_EQ(render::LoadTexture(p), 0u);
    }
    EXPECT_EQ(render::LoadTexture(path), render::LoadTexture(path)) << "loaded once per path";
}

// ---- scaling up on the CPU --------------------------------------------------------------------

// Doubling a picture gives what a bilinear filter gives at twice the size: output pixel (2x + i,
// 2y + j) is 9/16 of texel (x, y), 3/16 of each neighbour on its side and 1/16 of the diagonal
// one, edges clamped, rounded half up. Checked for odd and even widths (the wide path and the
// tail), rows read bottom up, and the two halves done separately as the two threads do.
// Bounded fill: what a sprite or an effect body may cover of the view, however near or big.
TEST(FillBound, SpritesShrinkToAShareOfTheViewAndFadeAtTheCamera) {
    // The focal length is 1 / tan 30 = 1.732, a view 60 degrees high. At depth d the view is 2d /
    // 1.732 tall.
    const float focal = 1.0f / std::tan(glm::radians(30.0f)), nearPlane = 0.3f;
    struct Case {
        const char* what;
        float size, depth;
        float alphaMin, alphaMax;
        bool shrunk;
    };
    // At depth 10 the view is about 11.5 tall, so a sprite of 60 is some five times too big and
    // shrinks without fading. At depth 20 it is about 23 tall, so a puff of 1 takes 4% of it and
    // is left alone. Near the camera the alpha falls as well, and at or behind it nothing is
    // drawn. A depth that is no number must also end at alpha 0, since a NaN alpha would fail both
    // limits.
    const Case cases[] = {
        {"at the camera", 2.0f, 0.0f, 0.0f, 0.0f, true},
        {"behind the camera", 2.0f, -4.0f, 0.0f, 0.0f, true},
        {"just past the near plane", 0.2f, 0.35f, 0.0f, 0.01f, true},
        {"filling the screen", 60.0f, 10.0f, 1.0f, 1.0f, true},
        {"an ordinary puff", 1.0f, 20.0f, 1.0f, 1.0f, false},
        {"not a number", 1.0f, NAN, 0.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const render::BoundedSprite b = render::BoundSprite(c.size, c.depth, focal, nearPlane);
        EXPECT_GE(b.alpha, c.alphaMin);
        EXPECT_LE(b.alpha, c.alphaMax);
        if (c.shrunk) {
            EXPECT_LT(b.size, c.size);
        } else {
            EXPECT_FLOAT_EQ(b.size, c.size);
        }
        // The share matters only for what is drawn; the slight excess allowed is for float
        // rounding.
        if (b.alpha > 0.0f) {
            EXPECT_LE(render::ViewShare(b.size, c.depth, focal), render::kMaxSpriteShare * 1.0001f);
        }
    }
}

TEST(FillBound, BodiesFadeAsTheyGrowOverTheViewAndVanishAroundTheCamera) {
    const float focal = 2.0f;  // share = size / depth
    EXPECT_FLOAT_EQ(render::BodyFade(4.0f, 10.0f, focal, false), 1.0f);
    EXPECT_FLOAT_EQ(render::BodyFade(render::kBodyFadeStart * 10.0f, 10.0f, focal, false), 1.0f);
    // Halfway between the two shares the fade is 0.5. At the start share it is still exactly 1 and
    // at the end share already exactly 0, so nothing jumps at either limit.
    const float half = 0.5f * (render::kBodyFadeStart + render::kBodyFadeEnd);
    EXPECT_NEAR(render::BodyFade(half * 10.0f, 10.0f, focal, false), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(render::BodyFade(render::kBodyFadeEnd * 10.0f, 10.0f, focal, false), 0.0f);
    EXPECT_FLOAT_EQ(render::BodyFade(4.0f, 0.0f, focal, false), 0.0f);  // centred on the camera
    // The share is tiny, 0.5 / 30, so only the last argument can make it vanish: being inside wins
    // over size and distance.
    EXPECT_FLOAT_EQ(render::BodyFade(0.5f, 30.0f, focal, true), 0.0f);  // the camera inside it
    // Flat things go sooner: from half their end share to it.
    EXPECT_FLOAT_EQ(render::BodyFade(0.5f * render::kFlatFadeEnd * 10.0f, 10.0f, focal, false, render::kFlatFadeEnd), 1.0f);
    // The flat ramp runs from 0.5 to 1 times its end share, so 0.75 is its middle and gives 0.5.
    EXPECT_NEAR(render::BodyFade(0.75f * render::kFlatFadeEnd * 10.0f, 10.0f, focal, false, render::kFlatFadeEnd), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(render::BodyFade(render::kFlatFadeEnd * 10.0f, 10.0f, focal, false, render::kFlatFadeEnd), 0.0f);
}

TEST(Shaders, NamesMapToKindsAndBack) {
    const std::vector<std::pair<std::string, render::ShaderKind>> cases = {
        {"Standard", render::ShaderKind::Standard},
        {"Unlit/Texture", render::ShaderKind::UnlitTexture},
        {"Legacy Shaders/Transparent/Diffuse", render::ShaderKind::TransparentDiffuse},
    };
    // Checked both ways, so the table must give back the very spelling it reads.
    for (const auto& [name, kind] : cases) {
        EXPECT_EQ(render::ShaderFromName(name), kind);
        EXPECT_EQ(render::ShaderName(kind), name);
    }
    // A name not known, or none, falls back to Standard, so turning it into a kind and back
    // doesn't return the name.
    EXPECT_EQ(render::ShaderFromName("Particles/Additive"), render::ShaderKind::Standard);
    EXPECT_EQ(render::ShaderFromName(""), render::ShaderKind::Standard);
}

// ---- culling --------------------------------------------------------------------------------

TEST(Frustum, KeepsWhatTheCameraSeesAndDropsTheRest) {
    render::Camera cam;
    cam.view = render::LookAtView({0, 0, 0}, {0, 0, 1}); // looking along +z
    cam.nearPlane = 0.5f;
    cam.farPlane = 100.0f;
    // Projection times view takes world points to clip space, so the planes drawn from the product
    // can be tested directly against boxes in world space. The other order would be wrong.
    const render::Frustum f = render::Frustum::FromMatrix(render::ProjectionMatrix(cam, 16.0f / 9.0f) * cam.view);
    auto at = [](glm::vec3 c, float half = 0.5f) { return render::Aabb{c - half, c + half}; };
    // A box that touches the view counts as visible: the one straddling the near plane covers z
    // -0.5..1.5 around the plane at 0.5. The huge box has all its corners outside the view yet
    // encloses it, so testing corners alone would drop it; it may go only when it lies wholly
    // beyond one plane.
    struct Case {
        const char* what;
        render::Aabb box;
        bool visible;
    } cases[] = {
        {"straight ahead", at({0, 0, 10}), true},
        {"behind", at({0, 0, -10}), false},
        {"past the far plane", at({0, 0, 120}), false},
        {"far to the left", at({-60, 0, 10}), false},
        {"to the right, inside the wide view", at({9, 0, 10}), true},
        {"above the view", at({0, 30, 10}), false},
        {"straddling the near plane", at({0, 0, 0.5f}, 1.0f), true},
        {"huge box around the camera", at({0, 0, 0}, 500.0f), true},
    };
    for (const Case& c : cases) EXPECT_EQ(f.Intersects(c.box), c.visible) << c.what;
}

TEST(Frustum, TransformedBoundsCoverTheRotatedMesh) {
    const render::Aabb unit{glm::vec3(-0.5f), glm::vec3(0.5f)};
    // Each call multiplies on the right, so a point is scaled first, then turned, then moved by 10
    // in x. Scaling after the turn would give another shape.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0));
    m = glm::rotate(m, glm::radians(45.0f), glm::vec3(0, 1, 0));
    m = glm::scale(m, glm::vec3(2.0f, 1.0f, 2.0f));
    // All corners have to count. Turned by 45 degrees, the two opposite corners (-1, -0.5, -1) and
    // (1, 0.5, 1) both land at z 0, and a box made from them alone would have no depth, where the
    // true one reaches 1.414 in z.
    const render::Aabb box = render::TransformAabb(unit, m);
    const float r = std::sqrt(2.0f); // a 2 x 2 square turned 45 degrees reaches sqrt(2) out
    EXPECT_NEAR(box.min.x, 10.0f - r, 1e-4f);
    EXPECT_NEAR(box.max.x, 10.0f + r, 1e-4f);
    EXPECT_NEAR(box.min.y, -0.5f, 1e-5f);
    EXPECT_NEAR(box.max.z, r, 1e-4f);
}

}  // namespace

// ---- a scene that stands still ----------------------------------------------------------------

TEST(RenderData, SameSceneOnlyWhenEverythingTheSceneDrawsIsTheSame) {
    render::FrameData base;
    base.camera.view = glm::translate(glm::mat4(1.0f), glm::vec3(0, -10, 20));
    base.time = 12.5;
    render::DrawItem item;
    item.mesh = 3;
    item.world = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3));
    // Two items, so that the cases can change the first or the second, and a comparison that stops
    // after one item is caught.
    base.items = {item, item};
    render::ParticleBatch batch;
    batch.particles = {render::Particle{{0, 1, 0}, 0.5f, 0.0f, glm::vec4(1)}};
    base.particles = {batch};
    EXPECT_TRUE(render::SameScene(base, base));
    render::FrameData otherUi = base;
    otherUi.ui.push_back(render::UIBatch{});
    otherUi.canvasSize = {800, 600};
    EXPECT_TRUE(render::SameScene(base, otherUi)) << "the UI is not part of the scene";

    struct Case {
        const char* what;
        std::function<void(render::FrameData&)> change;
    };
    // Each case changes one thing, some by as little as 1e-5, so the comparison must be exact,
    // without a tolerance. Column 3 of a matrix holds its translation. The cases that assign a
    // value, such as 61 degrees or a fog end of 300, work only while it differs from the default
    // that base holds.
    const Case cases[] = {
        {"camera moved", [](render::FrameData& f) { f.camera.view[3].x += 1e-4f; }},
        {"field of view", [](render::FrameData& f) { f.camera.fovYDegrees = 61.0f; }},
        {"time", [](render::FrameData& f) { f.time += 1.0 / 60.0; }},
        {"fog", [](render::FrameData& f) { f.environment.fogEnd = 300.0f; }},
        {"item moved", [](render::FrameData& f) { f.items[1].world[3].y += 1e-5f; }},
        {"item tinted", [](render::FrameData& f) { f.items[0].color.a = 0.5f; }},
        {"item textured", [](render::FrameData& f) { f.items[0].texture = 9; }},
        {"texture slides", [](render::FrameData& f) { f.items[1].uvScroll.x = 0.1f; }},
        {"item gone", [](render::FrameData& f) { f.items.pop_back(); }},
        {"particle moved", [](render::FrameData& f) { f.particles[0].particles[0].position.z = 0.01f; }},
        {"particle turned", [](render::FrameData& f) { f.particles[0].particles[0].rotation = 0.1f; }},
        {"particle born", [](render::FrameData& f) { f.particles[0].particles.push_back(f.particles[0].particles[0]); }},
        {"batch blend", [](render::FrameData& f) { f.particles[0].blend = render::BlendMode::Additive; }},
    };
    for (const Case& c : cases) {
        // A new copy for every case, or an earlier change would hide one that goes unnoticed.
        render::FrameData changed = base;
        c.change(changed);
        EXPECT_FALSE(render::SameScene(base, changed)) << c.what;
        // Asked both ways round because the lists may differ in length: walking only the first one
        // would miss what the second has more of.
        EXPECT_FALSE(render::SameScene(changed, base)) << c.what;
    }
}

TEST(RenderData, TextureChangesCountEveryReplacementAndChangeInPlace) {
    render::TextureData t;
    t.width = t.height = 2;
    t.channels = 1;
    t.pixels.assign(4, 0);
    const render::TextureId id = render::RegisterTexture(t);
    // The counter takes no id and covers all textures, those of other tests too, so only its
    // growth from here can be checked.
    const uint64_t before = render::TextureChanges();
    // The same pixels again still count as a replacement; contents aren't compared.
    ASSERT_TRUE(render::UpdateTexture(id, t));
    render::EditTexture(id)->pixels[0] = 255;
    render::TextureRowsChanged(id, {render::RowSpan{0, 1}});
    // One for the replacement and one for the rows told; fetching the texture to edit it adds
    // nothing by itself.
    EXPECT_EQ(render::TextureChanges(), before + 2);
    EXPECT_FALSE(render::UpdateTexture(id, render::TextureData{})) << "refused";
    EXPECT_EQ(render::TextureChanges(), before + 2);
}
