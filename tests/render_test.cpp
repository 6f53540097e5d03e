// The presentation side: meshes, textures, culling, the silent audio device and backend, SDL
// input translation and, under a display, the GL renderer's pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <glm/gtc/matrix_transform.hpp>
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioDevice.h"
#include "platform/backend/Backend.h"
#include "platform/device/FileSystem.h"
#include "platform/render/FillBound.h"
#include "platform/render/Frustum.h"
#include "platform/render/Meshes.h"
#include "platform/render/Textures.h"
#ifdef TORNADO_HAVE_SDL
#include <chrono>
#include <thread>
#include <GLES3/gl3.h>
#include "platform/backend/sdl/GlRenderer.h"
#include "platform/backend/sdl/OpenAlAudio.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlInput.h"
#include "tests/TestWindow.h"
#endif

namespace {

// Runs the drawing, sound and input layers on small hand-made data and compares the outcome with
// numbers worked out beforehand, mostly within a tolerance. Mesh, texture, fill and culling tests
// call plain functions; the input tests pass hand-built events through one SdlInput and read the
// InputState it changes. The GL tests share one window for the whole suite: a frame is presented,
// written as a PNG under the system's temporary directory, loaded back and probed at pixels found
// by projecting world points. Tests of that suite are skipped when no window can be made. Since
// the window is shared, a test that resizes it has to put the size back.
std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("tornado_render_test_" + name)).string();
}

// ---- meshes ---------------------------------------------------------------------------------

struct PrimitiveCase {
    const char* name;
    // Held as a callable so that the mesh is built inside the loop, after SCOPED_TRACE has named
    // the case for any failure.
    std::function<render::MeshData()> make;
    glm::vec3 expectMin, expectMax;
};

TEST(Meshes, PrimitivesAreUnitSizedClosedAndWoundOutwards) {
    const glm::vec3 lo(-0.5f), hi(0.5f);
    // The last case asks for -5 segments and expects the bounds of a three-sided prism: corners at
    // radius 0.5 and angles 0, 120 and 240 degrees give x from 0.5 * cos 120 = -0.25 up to 0.5,
    // and z of plus or minus 0.5 * sin 120 = 0.433.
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
        // These two are ASSERTs because the triangle loop steps by three and reads i + 1 and i +
        // 2; a count that is no multiple of three would run past the end.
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
            // Triangles with no area, as can occur where a shape narrows to a point, have no
            // winding; their cross product is about zero and would fail the strict comparison
            // below.
            if (glm::length(cross) < 1e-7f) continue;
            // On a smooth shape the three corner normals differ, so their sum stands for the
            // direction the whole triangle faces.
            const glm::vec3 n = glm::normalize(a.normal + b.normal + v.normal);
            // Counter-clockwise seen from outside in a left-handed world: the cross product points in.
            EXPECT_LT(glm::dot(cross, n), 0.0f) << "triangle " << i / 3;
            // Every shape is convex around the origin (the plane faces up): normals point away from it.
            const glm::vec3 centroid = (a.position + b.position + v.position) / 3.0f;
            // The plane passes through the origin, so its centroids are at right angles to the
            // normal and the dot product is 0, which a strict greater-than would reject.
            if (std::string(c.name) != "plane") {
                EXPECT_GT(glm::dot(centroid, n), 0.0f) << "triangle " << i / 3;
            }
            EXPECT_NEAR(glm::length(a.normal), 1.0f, 1e-3f);
            EXPECT_EQ(a.color, glm::vec4(1.0f));
        }
    }
}

TEST(Meshes, MergedPartsKeepTheirPlaceColourAndWinding) {
    const glm::vec4 red(1, 0, 0, 1), blue(0, 0, 1, 1);
    // A house: a box body and a roof on top of it, the roof mirrored in x (winding must survive).
    render::MeshData house = render::MakeMerged({
        {render::MakeBox(), glm::scale(glm::mat4(1.0f), glm::vec3(2.0f, 1.0f, 2.0f)), red},
        {render::MakeRoofPrism(),
         glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, 1.0f, 0)), glm::vec3(-2.0f, 1.0f, 2.0f)), blue},
    });
    const render::MeshData box = render::MakeBox(), roof = render::MakeRoofPrism();
    // The vertex count is the plain sum, so merging joins no shared corners. It is an ASSERT
    // because front() and back() are read next to tell the parts apart: parts are laid out in the
    // order given, red body first and blue roof last.
    ASSERT_EQ(house.vertices.size(), box.vertices.size() + roof.vertices.size());
    EXPECT_EQ(house.indices.size(), box.indices.size() + roof.indices.size());
    EXPECT_EQ(house.vertices.front().color, red);
    EXPECT_EQ(house.vertices.back().color, blue);
    // Body: a unit box scaled by (2, 1, 2) spans -1..1, -0.5..0.5 and -1..1. Roof: scaled first
    // and then moved up by 1, it spans y 0.5..1.5. Together y runs from -0.5 to 1.5, and the
    // mirroring in x leaves the extent alone.
    EXPECT_EQ(house.boundsMin, glm::vec3(-1.0f, -0.5f, -1.0f));
    EXPECT_EQ(house.boundsMax, glm::vec3(1.0f, 1.5f, 1.0f));
    for (size_t i = 0; i < house.indices.size(); i += 3) {
        const render::Vertex& a = house.vertices[house.indices[i]];
        const render::Vertex& b = house.vertices[house.indices[i + 1]];
        const render::Vertex& c = house.vertices[house.indices[i + 2]];
        // Scaling x by -2 has a negative determinant, which reverses the winding of the roof's
        // triangles. Unless the merge turns them back, the cross product here would point along
        // the normal and the roof would be culled from outside.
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
    // Six faces of two triangles with three indices each: 6 * 2 * 3 = 36.
    ASSERT_EQ(standIn.indices.size(), 36u);
    // Looks a face up by its exact axis normal. A face that is not there comes back as -1 in every
    // channel, a value no real colour has, so the checks that follow fail instead of passing by
    // chance.
    auto faceColour = [&](glm::vec3 normal) {
        for (const render::Vertex& v : standIn.vertices)
            if (v.normal == normal) return v.color;
        return glm::vec4(-1.0f);
    };
    EXPECT_EQ(faceColour({0, 0, 1}), red) << "only the body faces sideways along z";
    const glm::vec4 bottom = faceColour({0, -1, 0}); // the body's and the roof's undersides, as large
    // Body and roof both have a 2 x 2 underside, so each gives 4 of the 8 units of area and red
    // and blue come out at 0.5. The roof's underside counts although it lies against the top of
    // the body, hidden from view.
    EXPECT_NEAR(bottom.r, 0.5f, 1e-4f);
    EXPECT_NEAR(bottom.b, 0.5f, 1e-4f);
    const glm::vec4 top = faceColour({0, 1, 0});
    EXPECT_GT(top.r, 0.2f) << "the body's top and the roof's slopes face up";
    EXPECT_GT(top.b, 0.2f);
    // The colour is a weighted mean: with pure red and pure blue as the only sources, the two
    // shares have to add up to 1 whatever the areas are.
    EXPECT_NEAR(top.r + top.b, 1.0f, 1e-4f);
    for (size_t i = 0; i < standIn.indices.size(); i += 3) { // wound like every mesh: outwards
        const render::Vertex& a = standIn.vertices[standIn.indices[i]];
        const render::Vertex& b = standIn.vertices[standIn.indices[i + 1]];
        const render::Vertex& c = standIn.vertices[standIn.indices[i + 2]];
        EXPECT_LT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal), 0.0f);
    }
    // Nothing to take colours from: plain white, the size of the bounds (none).
    const render::MeshData empty = render::MakeStandIn(render::MeshData{});
    EXPECT_EQ(empty.vertices.front().color, glm::vec4(1.0f));
    EXPECT_EQ(empty.boundsMax - empty.boundsMin, glm::vec3(0.0f));
}

TEST(Meshes, RegistryRefusesBrokenMeshesAndComputesBounds) {
    render::MeshData m;
    // The bounds are left unset here, so the values checked below can only come from the
    // registration.
    m.vertices = {render::Vertex{{1, 2, 3}, {0, 1, 0}, {0, 0}}, render::Vertex{{-1, 0, 5}, {0, 1, 0}, {0, 0}},
                  render::Vertex{{0, -4, 4}, {0, 1, 0}, {0, 0}}};
    m.indices = {0, 1, 2};
    const render::MeshId id = render::RegisterMesh(m);
    ASSERT_NE(id, 0u);
    const render::MeshData* stored = render::GetMesh(id);
    ASSERT_NE(stored, nullptr);
    // Each axis is taken on its own, from different vertices: x = -1 from the second, y = -4 from
    // the third, z = 3 from the first.
    EXPECT_EQ(stored->boundsMin, glm::vec3(-1, -4, 3));
    EXPECT_EQ(stored->boundsMax, glm::vec3(1, 2, 5));

    // Index 3 is just one past the last of three vertices, the smallest overstep there is; the
    // other copy has two indices, which make no whole triangle.
    render::MeshData outOfRange = m;
    outOfRange.indices = {0, 1, 3};
    render::MeshData partial = m;
    partial.indices = {0, 1};
    EXPECT_EQ(render::RegisterMesh(outOfRange), 0u);
    EXPECT_EQ(render::RegisterMesh(partial), 0u);
    // Id 0 is what a refused registration returns, so looking it up has to give null and not some
    // first mesh.
    EXPECT_EQ(render::GetMesh(0), nullptr);
    EXPECT_EQ(render::GetMesh(id + 1000), nullptr);
    EXPECT_EQ(render::GetMesh(id), stored) << "pointers stay valid as meshes are added";
}

// ---- textures -------------------------------------------------------------------------------

TEST(Textures, UpdatesBumpTheVersionAndBadDataIsRefused) {
    // The fields are width, height, channels and pixels: 2 x 1 with one channel needs exactly two
    // bytes.
    const render::TextureId id = render::RegisterTexture({2, 1, 1, {0, 255}});
    ASSERT_NE(id, 0u);
    EXPECT_EQ(render::TextureVersion(id), 1u);
    // A growing glyph atlas: same id, new size, new version.
    ASSERT_TRUE(render::UpdateTexture(id, {4, 2, 1, std::vector<uint8_t>(8, 7)}));
    EXPECT_EQ(render::TextureVersion(id), 2u);
    EXPECT_EQ(render::GetTexture(id)->width, 4);

    // Each entry breaks a rule. The first has no bytes, which agrees with 0 * 4 * 4, so its zero
    // width must refuse it; the second has the right 12 bytes but three channels; the third holds
    // 15 bytes where 2 * 2 * 4 = 16 are needed; the last has negative sides.
    const std::vector<render::TextureData> bad = {
        {0, 4, 4, {}}, {2, 2, 3, std::vector<uint8_t>(12)}, {2, 2, 4, std::vector<uint8_t>(15)}, {-1, -1, 1, {}}};
    for (const render::TextureData& t : bad) {
        EXPECT_EQ(render::RegisterTexture(t), 0u);
        // Updating goes through the same checks as registering, and on refusal neither the pixels
        // nor the version may change, which is verified after the loop.
        EXPECT_FALSE(render::UpdateTexture(id, t));
    }
    EXPECT_EQ(render::TextureVersion(id), 2u) << "a refused update keeps the old texture";
    // The data is well formed here, so it is the id alone that causes the refusal. Version 0
    // likewise stands for a texture that does not exist, as real ones start at 1.
    EXPECT_FALSE(render::UpdateTexture(0, {1, 1, 4, {1, 2, 3, 4}}));
    EXPECT_EQ(render::GetTexture(99999), nullptr);
    EXPECT_EQ(render::TextureVersion(99999), 0u);
}

TEST(Textures, PngRoundTripAndUnreadableFiles) {
    render::TextureData image{3, 2, 4, {}};
    // Gives the 24 bytes the distinct values 0 to 230, so swapped channels, rows or columns would
    // show. Alpha varies as well, so the exact comparison also fails if colours are multiplied by
    // alpha on the way.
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
    // The text starts with the real eight-byte PNG signature, so a reader that only looks at the
    // signature gets past it and has to fail on what follows.
    ASSERT_TRUE(FileSystem::WriteTextAtomic(garbage, "\x89PNG\r\n\x1a\n not really"));
    for (const std::string& p : {garbage, TempPath("missing.png")}) {
        // Filled beforehand to show that a failed load leaves the caller's image as it was.
        render::TextureData untouched{1, 1, 4, {9, 9, 9, 9}};
        EXPECT_FALSE(render::LoadPng(p, untouched, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(untouched.pixels, std::vector<uint8_t>({9, 9, 9, 9}));
        EXPECT_EQ(render::LoadTexture(p), 0u);
    }
    // The same path has to give the same id both times; a second registration of the file would
    // give a new one.
    EXPECT_EQ(render::LoadTexture(path), render::LoadTexture(path)) << "loaded once per path";
}

// ---- scaling up on the CPU --------------------------------------------------------------------

// Doubling a picture gives what a bilinear filter gives at twice the size: output pixel (2x + i,
// 2y + j) is 9/16 of texel (x, y), 3/16 of each neighbour on its side and 1/16 of the diagonal
// one, edges clamped, rounded half up. Checked for odd and even widths (the wide path and the
// tail), rows read bottom up, and the two halves done separately as the two threads do.
// Bounded fill: what a sprite or an effect body may cover of the view, however near or big.
TEST(FillBound, SpritesShrinkToAShareOfTheViewAndFadeAtTheCamera) {
    // A focal length of 1 / tan(30 degrees), about 1.73, belongs to a vertical field of view of 60
    // degrees.
    const float focal = 1.0f / std::tan(glm::radians(30.0f)), nearPlane = 0.3f;
    struct Case {
        const char* what;
        float size, depth;
        float alphaMin, alphaMax;
        bool shrunk;
    };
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
        // A comparison with NaN is false, so these two also fail if the not-a-number depth finds
        // its way into the alpha.
        EXPECT_GE(b.alpha, c.alphaMin);
        EXPECT_LE(b.alpha, c.alphaMax);
        if (c.shrunk) {
            EXPECT_LT(b.size, c.size);
        } else {
            EXPECT_FLOAT_EQ(b.size, c.size);
        }
        // A sprite with alpha 0 is not seen, and at zero, negative or NaN depth its share of the
        // view means nothing, so only visible ones are measured. The factor 1.0001 allows for
        // rounding when the size is cut to exactly the limit.
        if (b.alpha > 0.0f) {
            EXPECT_LE(render::ViewShare(b.size, c.depth, focal), render::kMaxSpriteShare * 1.0001f);
        }
    }
}

TEST(FillBound, BodiesFadeAsTheyGrowOverTheViewAndVanishAroundTheCamera) {
    // At a given depth the view is 2 * depth / focal high, so with a focal length of 2 it is as
    // high as the depth. That lets the checks below write a wanted share as share * 10 at depth
    // 10; the first one, 4 / 10, is a share of 0.4.
    const float focal = 2.0f;  // share = size / depth
    EXPECT_FLOAT_EQ(render::BodyFade(4.0f, 10.0f, focal, false), 1.0f);
    EXPECT_FLOAT_EQ(render::BodyFade(render::kBodyFadeStart * 10.0f, 10.0f, focal, false), 1.0f);
    const float half = 0.5f * (render::kBodyFadeStart + render::kBodyFadeEnd);
    // Halfway between the start and the end of the fade the body is half there; with full strength
    // at one end and nothing at the other, this fixes the middle of the ramp.
    EXPECT_NEAR(render::BodyFade(half * 10.0f, 10.0f, focal, false), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(render::BodyFade(render::kBodyFadeEnd * 10.0f, 10.0f, focal, false), 0.0f);
    // Depth 0 would divide by zero in size / depth; the result has to be a plain 0.
    EXPECT_FLOAT_EQ(render::BodyFade(4.0f, 0.0f, focal, false), 0.0f);  // centred on the camera
    // By size alone this body would be at full strength, as 0.5 / 30 is a share of under 0.02. The
    // flag has to win over the size.
    EXPECT_FLOAT_EQ(render::BodyFade(0.5f, 30.0f, focal, true), 0.0f);  // the camera inside it
    // Flat things go sooner: from half their end share to it.
    EXPECT_FLOAT_EQ(render::BodyFade(0.5f * render::kFlatFadeEnd * 10.0f, 10.0f, focal, false, render::kFlatFadeEnd), 1.0f);
    // The ramp for flat things runs from 0.5 to 1 times their end share, so 0.75 times it is the
    // middle, hence 0.5.
    EXPECT_NEAR(render::BodyFade(0.75f * render::kFlatFadeEnd * 10.0f, 10.0f, focal, false, render::kFlatFadeEnd), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(render::BodyFade(render::kFlatFadeEnd * 10.0f, 10.0f, focal, false, render::kFlatFadeEnd), 0.0f);
}

TEST(Shaders, NamesMapToKindsAndBack) {
    const std::vector<std::pair<std::string, render::ShaderKind>> cases = {
        {"Standard", render::ShaderKind::Standard},
        {"Unlit/Texture", render::ShaderKind::UnlitTexture},
        {"Legacy Shaders/Transparent/Diffuse", render::ShaderKind::TransparentDiffuse},
    };
    for (const auto& [name, kind] : cases) {
        EXPECT_EQ(render::ShaderFromName(name), kind);
        // The mapping is checked both ways, so a new kind needs its name entered for both
        // directions.
        EXPECT_EQ(render::ShaderName(kind), name);
    }
    // Unknown names fall back to Standard instead of failing, so going from name to kind and back
    // does not restore such a name.
    EXPECT_EQ(render::ShaderFromName("Particles/Additive"), render::ShaderKind::Standard);
    EXPECT_EQ(render::ShaderFromName(""), render::ShaderKind::Standard);
}

// ---- culling --------------------------------------------------------------------------------

TEST(Frustum, KeepsWhatTheCameraSeesAndDropsTheRest) {
    render::Camera cam;
    cam.view = render::LookAtView({0, 0, 0}, {0, 0, 1}); // looking along +z
    cam.nearPlane = 0.5f;
    cam.farPlane = 100.0f;
    // Projection times view takes world points to clip space, so planes drawn from the product are
    // in world space and boxes can be tested without being transformed first.
    const render::Frustum f = render::Frustum::FromMatrix(render::ProjectionMatrix(cam, 16.0f / 9.0f) * cam.view);
    // Makes a cube from its centre and half its side; the default 0.5 gives a unit cube.
    auto at = [](glm::vec3 c, float half = 0.5f) { return render::Aabb{c - half, c + half}; };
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
    // The huge box is the hard case: none of its corners is inside the view, yet it surrounds the
    // camera. A test for corners inside the view would drop it, so a box may only be dropped when
    // it lies wholly beyond a plane.
    for (const Case& c : cases) EXPECT_EQ(f.Intersects(c.box), c.visible) << c.what;
}

TEST(Frustum, TransformedBoundsCoverTheRotatedMesh) {
    const render::Aabb unit{glm::vec3(-0.5f), glm::vec3(0.5f)};
    // Each glm call multiplies on the right, so a point is scaled first, then turned, then moved.
    // In another order the box would not be centred on x = 10 or its square footprint would be
    // skewed.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0));
    m = glm::rotate(m, glm::radians(45.0f), glm::vec3(0, 1, 0));
    m = glm::scale(m, glm::vec3(2.0f, 1.0f, 2.0f));
    const render::Aabb box = render::TransformAabb(unit, m);
    const float r = std::sqrt(2.0f); // a 2 x 2 square turned 45 degrees reaches sqrt(2) out
    EXPECT_NEAR(box.min.x, 10.0f - r, 1e-4f);
    EXPECT_NEAR(box.max.x, 10.0f + r, 1e-4f);
    // Turning about y leaves the heights alone, so y keeps its -0.5..0.5.
    EXPECT_NEAR(box.min.y, -0.5f, 1e-5f);
    EXPECT_NEAR(box.max.z, r, 1e-4f);
}

// ---- silent audio and backend -----------------------------------------------------------------

TEST(NullAudio, VoicesLiveAsLongAsTheirClips) {
    // Time on this device passes only through Update, one frame of 1/60 s per call, so the frame
    // counts below are exact and need no waiting.
    auto audio = MakeNullAudioDevice();
    // RoolAudio.wav lasts 0.35 s: 21 frames. An unknown clip counts as 1 s: 60 frames.
    const VoiceId roll = audio->Play("audio/RoolAudio.wav", false, 1.0f);
    const VoiceId unknown = audio->Play("audio/NoSuchClip.wav", false, 1.0f);
    const VoiceId music = audio->Play("audio/Background.wav", true, 0.5f);
    const VoiceId paused = audio->Play("audio/RoolAudio.wav", false, 1.0f);
    ASSERT_NE(roll, 0u);
    // Two voices of one clip get separate ids, so pausing one leaves the other running.
    EXPECT_NE(roll, paused);
    audio->Pause(paused);
    EXPECT_FALSE(audio->IsPlaying(paused));
    // Frame 20 of 21 is still audible and the next update ends the voice, which catches a count
    // that is one off in either direction.
    for (int i = 0; i < 20; ++i) audio->Update();
    EXPECT_TRUE(audio->IsPlaying(roll));
    audio->Update();
    EXPECT_FALSE(audio->IsPlaying(roll));
    // Brings the total to 20 + 1 + 38 = 59 updates, the last frame but one for the unknown clip;
    // the following update is the 60th.
    for (int i = 0; i < 38; ++i) audio->Update();
    EXPECT_TRUE(audio->IsPlaying(unknown));
    audio->Update();
    EXPECT_FALSE(audio->IsPlaying(unknown));
    for (int i = 0; i < 2000; ++i) audio->Update();
    EXPECT_TRUE(audio->IsPlaying(music)) << "a loop never ends by itself";
    // By now 2060 updates have gone by, far more than the 21 frames of this clip, so it can only
    // be playing if none of them counted while it was paused.
    audio->Resume(paused);
    EXPECT_TRUE(audio->IsPlaying(paused)) << "a paused voice keeps its place";
    audio->SetListenerEnabled(false);
    EXPECT_TRUE(audio->IsPlaying(music)) << "a silent listener stops nothing";
    audio->Stop(music);
    EXPECT_FALSE(audio->IsPlaying(music));
    // Ids that belong to no voice are accepted and ignored, so callers may stop a voice that has
    // already ended.
    audio->Stop(12345);
    audio->Pause(0);
    EXPECT_FALSE(audio->IsPlaying(0));
}

TEST(NullAudio, WavDurationReadsHeadersAndRefusesJunk) {
    // Builds a WAV file in memory. The data chunk announces dataBytes but is followed by actual
    // bytes, so the two can be made to disagree.
    auto wav = [](uint32_t byteRate, uint32_t dataBytes, size_t actual) {
        // Writes the lowest n bytes of v with the least significant first, the order WAV files
        // use.
        auto le = [](uint32_t v, int n) {
            std::string s;
            for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
            return s;
        };
        std::string s = "RIFF" + le(36 + dataBytes, 4) + "WAVE";
        // The chunk states a size of 3 and takes 4 bytes, because chunks start at even offsets. A
        // reader that steps by the stated size alone lands one byte early and misses the format
        // chunk.
        s += "LIST" + le(3, 4) + "abc" + std::string(1, '\0'); // an odd-sized chunk, padded
        // The format chunk in order: PCM, one channel, sample rate, byte rate, 2 bytes per sample
        // frame, 16 bits. A byte rate of 88200 therefore means 44100 samples a second.
        s += "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(byteRate / 2, 4) + le(byteRate, 4) + le(2, 2) + le(16, 2);
        s += "data" + le(dataBytes, 4) + std::string(actual, '\0');
        return s;
    };
    double seconds = 0;
    // 44100 bytes at 88200 bytes a second are 0.5 s.
    ASSERT_TRUE(audio::WavDuration(wav(88200, 44100, 44100), seconds));
    EXPECT_DOUBLE_EQ(seconds, 0.5);
    // The header promises 88200 bytes, a full second, but only 8820 follow: 8820 / 88200 = 0.1 s.
    ASSERT_TRUE(audio::WavDuration(wav(88200, 88200, 8820), seconds));
    EXPECT_DOUBLE_EQ(seconds, 0.1) << "a truncated file lasts as long as what it holds";
    // A byte rate of 0 would be the divisor of the duration, so it has to be refused.
    EXPECT_FALSE(audio::WavDuration(wav(0, 100, 100), seconds));
    EXPECT_FALSE(audio::WavDuration("RIFF", seconds));
    EXPECT_FALSE(audio::WavDuration(std::string(64, '\xff'), seconds));
    std::string endless = wav(88200, 10, 10);
    // Offset 16 is the size field of the first chunk: 12 bytes of file header and 4 of chunk name
    // come before it. The walk over the chunks must end there without reading past the string or
    // wrapping its position.
    endless.replace(16, 4, "\xff\xff\xff\x7f"); // a chunk size past the end of the file
    EXPECT_FALSE(audio::WavDuration(endless, seconds));
}

TEST(NullBackend, DrawsNothingAndLeavesInputAlone) {
    auto backend = MakeNullBackend();
    InputState input;
    input.pointerHeld = true;
    input.pointerPosition = {12, 34};
    // Polling with no window must not reset what a caller has put into the input state, so a
    // program can feed scripted input itself.
    backend->PollInput(input);
    EXPECT_TRUE(input.pointerHeld);
    EXPECT_EQ(input.pointerPosition, glm::vec2(12, 34));
    backend->Present(render::FrameData{});
    EXPECT_FALSE(backend->HasWindow());
    std::string error;
    EXPECT_FALSE(backend->Screenshot(TempPath("none.png"), error));
    EXPECT_FALSE(error.empty());
    // Sound calls still hand out voice ids without a window, so game code needs no special case
    // for running headless.
    EXPECT_NE(backend->Audio().Play("audio/ButtonAudio.wav", false, 1.0f), 0u);
}

#ifdef TORNADO_HAVE_SDL

// ---- OpenAL, on OpenAL Soft's silent output (no sound card needed) ------------------------------

TEST(OpenAlAudio, PlaysPausesAndEndsClipsAndSharesItsSources) {
    // OpenAL Soft takes its output driver from this variable, so it has to be set before the
    // device is opened. It is cleared straight after so that nothing opened later in this process
    // inherits it.
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::string error;
    auto audio = MakeOpenAlAudioDevice(&error);
    unsetenv("ALSOFT_DRIVERS");
    if (!audio) GTEST_SKIP() << error;
    // Unlike the silent device, which counts an unknown clip as one second long, this one has
    // nothing to play and answers 0.
    EXPECT_EQ(audio->Play("audio/NoSuchClip.wav", false, 1.0f), 0u);
    const VoiceId music = audio->Play("audio/Background.wav", true, 0.5f);
    // A volume that is not a number must still give a playing voice, hence the checks for a valid
    // id and for IsPlaying below.
    const VoiceId click = audio->Play("audio/ButtonAudio.wav", false, NAN); // 0.09 s
    ASSERT_NE(music, 0u);
    ASSERT_NE(click, 0u);
    EXPECT_TRUE(audio->IsPlaying(click));
    audio->Pause(music);
    EXPECT_FALSE(audio->IsPlaying(music));
    audio->Resume(music);
    EXPECT_TRUE(audio->IsPlaying(music));
    // The one-shot ends by itself (waited for in real time, generously).
    for (int i = 0; i < 300 && audio->IsPlaying(click); ++i) {
        // At most 300 waits of 10 ms, about 3 s for a clip of 0.09 s. The loop stops as soon as
        // the clip ends, so the long limit costs time only on failure.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        audio->Update();
    }
    EXPECT_FALSE(audio->IsPlaying(click));
    // More cues than sources: the oldest one-shots give way, the music keeps playing.
    VoiceId last = 0;
    // Forty clips of 0.35 s are started at once, without an Update in between, so none is cleared
    // away by ending. The newest must sound and the loop, although the oldest voice of all, must
    // not be the one given up.
    for (int i = 0; i < 40; ++i) last = audio->Play("audio/RoolAudio.wav", false, 1.0f);
    EXPECT_NE(last, 0u);
    EXPECT_TRUE(audio->IsPlaying(last));
    EXPECT_TRUE(audio->IsPlaying(music));
    audio->SetListenerEnabled(false);
    EXPECT_TRUE(audio->IsPlaying(music)) << "a silent listener stops nothing";
    audio->Stop(music);
    EXPECT_FALSE(audio->IsPlaying(music));
    audio->Resume(music); // a stopped voice stays stopped
    EXPECT_FALSE(audio->IsPlaying(music));
}

// ---- SDL input translation (no display needed: events are built by hand) ----------------------

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fingers arrive as fractions of the window and are multiplied by this size: (0.25, 0.5)
        // becomes (200, 300). Mouse positions arrive in points and are multiplied by the pixel
        // scale: (10, 20) becomes (20, 40).
        in.SetDrawableSize({800, 600});
        in.SetPixelScale({2, 2}); // a high-DPI window of 400 x 300 points
    }
    void Send(SDL_Event e) { in.Handle(e, state); }
    // Starts a new frame: the one-frame flags such as pointerDown and keyDown are cleared and
    // lifted touches dropped, while held states carry over.
    void NextFrame() { state.BeginFrame(); }
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union in which motion and button events are laid out differently, so the
        // fields have to be written through the member that fits the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    SdlInput in;
    InputState state;
};

TEST_F(SdlInputTest, FirstFingerIsThePointerAndSyntheticMouseEventsAreIgnored) {
    Send(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 150, SDL_TOUCH_MOUSEID)); // SDL's copy of the same touch
    EXPECT_TRUE(state.pointerDown);
    EXPECT_TRUE(state.pointerHeld);
    EXPECT_EQ(state.pointerPosition, glm::vec2(200, 300));
    ASSERT_EQ(state.touches.size(), 1u);
    EXPECT_TRUE(state.touches[0].began);

    NextFrame();
    Send(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f)); // a second finger: a touch, not the pointer
    Send(Finger(SDL_FINGERMOTION, 7, 0.375f, 0.5f));
    Send(Mouse(SDL_MOUSEMOTION, 500, 500, SDL_TOUCH_MOUSEID));
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10)); // a real mouse while a finger leads: ignored
    // The press from the first frame is over, and the real mouse button pressed just before must
    // not have raised it again.
    EXPECT_FALSE(state.pointerDown);
    EXPECT_EQ(state.pointerPosition, glm::vec2(300, 300));
    // The finger went from 0.25 to 0.375 of 800 pixels, so from 200 to 300. The delta holds this
    // frame's movement only, and neither the second finger nor the mouse events may add to it.
    EXPECT_EQ(state.pointerDelta, glm::vec2(100, 0));
    EXPECT_EQ(state.touches.size(), 2u);

    NextFrame();
    // The leading finger is known by its id and not by its place in the list, so lifting the other
    // one raises no pointer release.
    Send(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    EXPECT_FALSE(state.pointerUp) << "lifting the second finger leaves the pointer held";
    EXPECT_TRUE(state.pointerHeld);
    Send(Finger(SDL_FINGERUP, 7, 0.375f, 0.5f));
    EXPECT_TRUE(state.pointerUp);
    EXPECT_FALSE(state.pointerHeld);
    NextFrame();
    // Checked only after the frame has turned, since a lifted finger has to be reported as ended
    // in its own frame first.
    EXPECT_TRUE(state.touches.empty());

    // With no finger down the mouse leads again, in drawable pixels.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    EXPECT_TRUE(state.pointerDown);
    EXPECT_EQ(state.pointerPosition, glm::vec2(20, 40));
}

TEST_F(SdlInputTest, KeysTextAndFocusLoss) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_W;
    Send(key);
    EXPECT_TRUE(state.keyDown[static_cast<int>(KeyCode::W)]);
    NextFrame();
    // SDL marks the events it repeats for a held key this way. The flag stays set in this event
    // for the Backspace check below, where a repeat does count as a press.
    key.key.repeat = 1;
    Send(key);
    EXPECT_FALSE(state.keyDown[static_cast<int>(KeyCode::W)]) << "auto-repeat is not a new press";
    key.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
    Send(key);
    EXPECT_TRUE(state.keyDown[static_cast<int>(KeyCode::Backspace)]) << "a held Backspace keeps deleting";

    SDL_Event edit{};
    edit.type = SDL_TEXTEDITING;
    // The text goes into a fixed array inside the event, so the write is limited to its size and
    // always ends in a zero.
    std::snprintf(edit.edit.text, sizeof edit.edit.text, "%s", "long");
    Send(edit);
    EXPECT_EQ(state.textComposition, "long");
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Three Chinese characters take nine bytes in UTF-8, so this also shows that text passes
    // through as whole byte sequences.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "龙卷风");
    Send(text);
    EXPECT_EQ(state.textInput, "龙卷风");
    // Committed text replaces what was being composed; left in place, the composition would be
    // shown a second time beside it.
    EXPECT_TRUE(state.textComposition.empty());

    // Once the window loses focus the key-up events may never arrive, so held keys are let go here
    // and get a release flag as if they had been lifted.
    in.ReleaseAll(state);
    EXPECT_FALSE(state.keyHeld[static_cast<int>(KeyCode::W)]);
    EXPECT_TRUE(state.keyUp[static_cast<int>(KeyCode::W)]);

    // Several scancodes may share a key: the keypad's Enter acts as Return and Android's back
    // button as Escape. A key the program has no use for gives None.
    const std::vector<std::pair<SDL_Scancode, KeyCode>> keys = {
        {SDL_SCANCODE_KP_ENTER, KeyCode::Return}, {SDL_SCANCODE_AC_BACK, KeyCode::Escape},
        {SDL_SCANCODE_F11, KeyCode::F11},         {SDL_SCANCODE_Q, KeyCode::None}};
    for (const auto& [code, expected] : keys) EXPECT_EQ(KeyFromScancode(code), expected) << code;
}

TEST(SdlStick, DeadZoneAndRescale) {
    // The dead zone is round: (0.1, 0.1) is 0.14 long and under 0.2, so both axes become 0.
    EXPECT_EQ(ApplyDeadZone({0.1f, 0.1f}, 0.2f), glm::vec2(0.0f));
    EXPECT_EQ(ApplyDeadZone({NAN, 0.5f}, 0.2f), glm::vec2(0.0f));
    // What lies beyond the dead zone is stretched to the full range: (0.6 - 0.2) / (1 - 0.2) =
    // 0.5. Movement so starts from 0 at the edge of the zone instead of jumping to 0.2.
    const glm::vec2 half = ApplyDeadZone({0.6f, 0.0f}, 0.2f);
    EXPECT_NEAR(half.x, 0.5f, 1e-5f);
    // A corner of (1, 1) is 1.41 long and is cut to length 1, so a diagonal is no faster than a
    // straight push.
    const glm::vec2 full = ApplyDeadZone({1.0f, 1.0f}, 0.2f);
    EXPECT_NEAR(glm::length(full), 1.0f, 1e-5f);
    EXPECT_NEAR(full.x, full.y, 1e-6f) << "the direction is kept";
}

// ---- the GL renderer, under a display ------------------------------------------------------

class GlRenderTest : public ::testing::Test {
protected:
    // Opens one window for all tests of the suite. release() hands the ownership to the static
    // pointer, and TearDownTestSuite deletes it.
    static void SetUpTestSuite() {
        std::string error;
        backend_ = MakeTestWindow(error).release();
        if (!backend_) skipReason_ = "no window: " + error;
    }
    static void TearDownTestSuite() {
        delete backend_;
        backend_ = nullptr;
    }
    void SetUp() override {
        // Runs before each test, so every test of the suite is skipped with the reason noted when
        // the window could not be made.
        if (!backend_) GTEST_SKIP() << skipReason_;
    }

    // Draws the frame and reads it back.
    render::TextureData Shoot(const render::FrameData& frame, const std::string& name) {
        backend_->Present(frame);
        const std::string path = TempPath(name + ".png");
        std::string error;
        // EXPECT and not ASSERT, because gtest's fatal checks return without a value and so cannot
        // be used in a function that returns an image.
        EXPECT_TRUE(backend_->Screenshot(path, error)) << error;
        render::TextureData image;
        EXPECT_TRUE(render::LoadPng(path, image, &error)) << error;
        return image;
    }
    static glm::ivec3 Pixel(const render::TextureData& image, int x, int y) {
        // Expects four bytes per pixel with rows from the top down, and coordinates inside the
        // image; alpha is left out of the result.
        const uint8_t* p = &image.pixels[static_cast<size_t>((y * image.width + x) * 4)];
        return {p[0], p[1], p[2]};
    }
    // Where a world point lands in the picture (pixels, y down).
    static glm::ivec2 ToScreen(const render::FrameData& frame, glm::vec3 world, int w, int h) {
        const glm::vec4 clip = render::ProjectionMatrix(frame.camera, float(w) / float(h)) * frame.camera.view *
                               glm::vec4(world, 1.0f);
        // The perspective divide, meaningful only for points in front of the camera, where w is
        // positive.
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        // Maps -1..1 to 0..w and, turned over, to 0..h: in a 320 x 180 picture the centre (0, 0)
        // becomes (160, 90) and y = 1 becomes row 0.
        return {int((ndc.x * 0.5f + 0.5f) * float(w)), int((0.5f - ndc.y * 0.5f) * float(h))};
    }
    // A unit quad facing the camera, both windings, u across it and v up it (made once).
    static render::MeshId FacingQuad() {
        static const render::MeshId quad = [] {
            render::MeshData m;
            for (glm::vec2 c : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(1, 1)})
                m.vertices.push_back(render::Vertex{{c.x - 0.5f, c.y - 0.5f, 0.0f}, {0, 0, -1}, c});
            // Two triangles listed once in each winding, so the quad is drawn whichever side is
            // culled.
            m.indices = {0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1};
            return render::RegisterMesh(std::move(m));
        }();
        return quad;
    }
    static render::DrawItem Item(render::MeshId mesh, glm::vec3 at, glm::vec3 size, glm::vec4 color) {
        render::DrawItem item;
        item.mesh = mesh;
        // The size is applied before the move, so the item stays centred on the given point.
        item.world = glm::scale(glm::translate(glm::mat4(1.0f), at), size);
        item.color = color;
        return item;
    }

    // Shared by the tests of the suite, so what one of them changes in the window is still there
    // for the next.
    static inline SdlBackend* backend_ = nullptr;
    static inline std::string skipReason_;
};

TEST_F(GlRenderTest, CityPictureHasSkyBoxesParticlesAndUi) {
    // Static so that the mesh is registered only once even when the test is repeated in one
    // process.
    static const render::MeshId box = render::RegisterMesh(render::MakeBox());
    static const render::MeshId plane = render::RegisterMesh(render::MakePlane());
    render::FrameData frame;
    frame.camera.position = {0, 12, -40};
    frame.camera.view = render::LookAtView(frame.camera.position, {0, 4, 0});
    frame.items.push_back(Item(plane, {0, 0, 0}, {400, 1, 224}, {0.45f, 0.8f, 0.35f, 1}));
    // 20 columns by 15 rows make 300 boxes. Centres lie at x = 6n + 3, so there is one at x = 3
    // and a free lane around x = 0, where the ground is sampled below.
    for (int x = -10; x < 10; ++x)
        for (int z = 0; z < 15; ++z)
            frame.items.push_back(Item(box, {x * 6.0f + 3.0f, 1.0f, z * 6.0f}, {2, 2, 2}, {0.95f, 0.25f, 0.2f, 1}));
    render::ParticleBatch puffs;
    puffs.blend = render::BlendMode::Additive;
    // The puffs stand 0.8 apart and are 2 across, so they overlap into a band. Number 25 is at x =
    // -20 + 25 * 0.8 = 0, the point probed further down.
    for (int i = 0; i < 50; ++i)
        puffs.particles.push_back(render::Particle{{-20.0f + i * 0.8f, 8.0f, -10.0f}, 2.0f, 0.3f * i, {1, 1, 0.6f, 0.5f}});
    frame.particles.push_back(puffs);
    // A magenta panel in canvas pixels: x 100..500, y 700..900 of 1920 x 1080.
    render::UIBatch panel;
    const glm::vec4 magenta(1, 0, 1, 1);
    for (glm::vec2 p : {glm::vec2(100, 700), glm::vec2(500, 700), glm::vec2(500, 900), glm::vec2(100, 700),
                        glm::vec2(500, 900), glm::vec2(100, 900)})
        panel.vertices.push_back(render::UIVertex{p, {0, 0}, magenta});
    frame.ui.push_back(panel);

    const render::TextureData image = Shoot(frame, "city");
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 180);
    // The panel: canvas (300, 800) is window (50, 133).
    EXPECT_EQ(Pixel(image, 50, 133), glm::ivec3(255, 0, 255));
    // The canvas is six times the window, so the panel's top edge at 700 falls on row 116.7 and
    // row 105 lies clear above it.
    EXPECT_NE(Pixel(image, 50, 105), glm::ivec3(255, 0, 255)) << "nothing of the panel above its top edge";
    // The sky at the top: blue above the horizon.
    const glm::ivec3 sky = Pixel(image, 160, 2);
    EXPECT_GT(sky.b, 180);
    EXPECT_GT(sky.b, sky.r + 30);
    // A red box where its centre projects; the green ground between the boxes near the camera.
    const glm::ivec2 boxAt = ToScreen(frame, {3.0f, 1.0f, 0.0f}, 320, 180);
    const glm::ivec3 red = Pixel(image, boxAt.x, boxAt.y);
    EXPECT_GT(red.r, red.g + 60) << "box at " << boxAt.x << "," << boxAt.y;
    // The first row of boxes starts at z = -1 and leaves x between -2 and 2 open, so this point is
    // bare ground in front of it.
    const glm::ivec2 groundAt = ToScreen(frame, {0.0f, 0.0f, -15.0f}, 320, 180);
    const glm::ivec3 grass = Pixel(image, groundAt.x, groundAt.y);
    EXPECT_GT(grass.g, grass.r + 30);
    EXPECT_GT(grass.g, grass.b);
    // The additive puffs brighten the picture where they are.
    const glm::ivec2 puffAt = ToScreen(frame, {0.0f, 8.0f, -10.0f}, 320, 180);
    const glm::ivec3 glow = Pixel(image, puffAt.x, puffAt.y);
    EXPECT_GT(glow.r + glow.g, sky.r + sky.g) << "puffs at " << puffAt.x << "," << puffAt.y;
    // Culling and instancing: 300 boxes in a handful of draws.
    EXPECT_LE(backend_->LastDrawCalls(), 12);
}

TEST_F(GlRenderTest, ObjectsCastSoftShadowsAwayFromTheSun) {
    static const render::MeshId box = render::RegisterMesh(render::MakeBox());
    static const render::MeshId plane = render::RegisterMesh(render::MakePlane());
    render::FrameData frame;
    frame.environment.sunDirection = {1, -1, 0}; // shadows fall towards +x
    // Slightly off the vertical so that the direction of view is not parallel to the y axis, which
    // would leave the picture's upward direction undefined.
    frame.camera.position = {0, 30, -0.01f};
    frame.camera.view = render::LookAtView(frame.camera.position, {0, 0, 0});
    frame.items.push_back(Item(plane, {0, 0, 0}, {100, 1, 100}, {0.9f, 0.9f, 0.9f, 1}));
    frame.items.push_back(Item(box, {0, 2, 0}, {2, 4, 2}, {0.2f, 0.4f, 1.0f, 1}));
    const render::TextureData image = Shoot(frame, "shadow");
    // The sun falls at 45 degrees, so a box 4 high with its side at x = 1 shades the ground from x
    // = 1 to 5. Seen from a height of 30, its top covers the ground only to about 1 * 30 / 26 =
    // 1.15, so 2.2 is in shadow and in view. The point at -2.2 mirrors it on the sunny side.
    const glm::ivec2 shadowAt = ToScreen(frame, {2.2f, 0.0f, 0.0f}, 320, 180);
    const glm::ivec2 sunAt = ToScreen(frame, {-2.2f, 0.0f, 0.0f}, 320, 180);
    const glm::ivec3 dark = Pixel(image, shadowAt.x, shadowAt.y), lit = Pixel(image, sunAt.x, sunAt.y);
    // Compares the sums of the three channels, which reach 765 at most, and asks for a gap of 120
    // so that faint shading differences do not pass for a shadow.
    EXPECT_LT(dark.r + dark.g + dark.b + 120, lit.r + lit.g + lit.b) << "shadow " << dark.r << " lit " << lit.r;
}

TEST_F(GlRenderTest, GlyphAtlasCoverageTintsTheVertexColour) {
    // A 2 x 1 atlas: left texel covered, right texel empty.
    static const render::TextureId atlas = render::RegisterTexture({2, 1, 1, {255, 0}});
    render::FrameData frame;
    frame.camera.view = render::LookAtView({0, 10, 0}, {0, 20, 1}); // sky only
    render::UIBatch text;
    text.texture = atlas;
    text.isFontAtlas = true;
    const glm::vec4 yellow(1, 1, 0, 1);
    // Each quad is 600 x 400 on the canvas, or 100 x 67 in the window. The texture coordinate is
    // the same at all corners and sits at the centre of a texel, 0.25 or 0.75 of two, so filtering
    // mixes in nothing of the other.
    auto quad = [&](float x0, float u) {
        for (glm::vec2 c : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 0), glm::vec2(1, 1), glm::vec2(0, 1)})
            text.vertices.push_back(render::UIVertex{{x0 + c.x * 600.0f, 300.0f + c.y * 400.0f}, {u, 0.5f}, yellow});
    };
    quad(0.0f, 0.25f);    // samples the covered texel
    quad(1200.0f, 0.75f); // samples the empty one
    frame.ui.push_back(text);
    const render::TextureData image = Shoot(frame, "glyphs");
    // The middles of the quads, (300, 500) and (1500, 500) on the canvas, divided by six.
    EXPECT_EQ(Pixel(image, 50, 83), glm::ivec3(255, 255, 0));
    const glm::ivec3 empty = Pixel(image, 250, 83);
    EXPECT_NE(empty, glm::ivec3(255, 255, 0));
    // Yellow has no blue in it, so a strong blue can only come from the sky behind.
    EXPECT_GT(empty.b, 150) << "the sky shows through uncovered glyph texels";
}

// A particle at the camera draws nothing; one big enough to fill the screen covers only a small
// part of it; a translucent effect around the camera is not drawn at all.
TEST_F(GlRenderTest, TranslucentThingsNearTheCameraCoverLittleOfThePicture) {
    static const render::MeshId box = render::RegisterMesh(render::MakeBox());
    render::FrameData frame;
    frame.camera.view = render::LookAtView({0, 0, 0}, {0, 0, 1});
    const render::TextureData empty = Shoot(frame, "bound_empty");
    // Gives the share of pixels that differ in any way from the shot of the empty scene. The
    // comparison is exact, so the frames must be equal but for the thing under test.
    auto changed = [&](const render::TextureData& image) {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) n += Pixel(image, x, y) != Pixel(empty, x, y);
        return static_cast<float>(n) / static_cast<float>(image.width * image.height);
    };
    const glm::vec4 red(1, 0, 0, 1);
    render::FrameData atCamera = frame;
    atCamera.particles.push_back(render::ParticleBatch{{render::Particle{{0, 0, 0.1f}, 5.0f, 0, red}}});
    EXPECT_EQ(changed(Shoot(atCamera, "bound_at_camera")), 0.0f);

    render::FrameData filling = frame;
    // A particle 80 across at a distance of 10 would cover the whole view if drawn at its own
    // size.
    filling.particles.push_back(render::ParticleBatch{{render::Particle{{0, 0, 10.0f}, 80.0f, 0, red}}});
    const float covered = changed(Shoot(filling, "bound_filling"));
    // It has to be shrunk and not dropped: something must show, but on less than 5 % of the
    // picture, which is 2880 of 320 x 180 pixels.
    EXPECT_GT(covered, 0.0f);
    EXPECT_LT(covered, 0.05f);

    render::FrameData around = frame;
    // A cube 30 wide centred on the camera, which is therefore inside it; drawn as it is, it would
    // tint every pixel.
    render::DrawItem body = Item(box, {0, 0, 0}, {30, 30, 30}, glm::vec4(1, 0, 0, 0.8f));
    body.shader = render::ShaderKind::TransparentDiffuse;
    body.boundedFill = true;
    around.items.push_back(body);
    EXPECT_EQ(changed(Shoot(around, "bound_around")), 0.0f);
}

// A row of translucent quads, each in its place with its own texture slide, the nearest too
// (blended items come back to front, so the last drawn is the one the player looks at).
TEST_F(GlRenderTest, EveryTranslucentItemShowsItsOwnTextureSlide) {
    // A texture red on the left, blue on the right.
    const render::MeshId quad = FacingQuad();
    static const render::TextureId halves = render::RegisterTexture({2, 1, 4, {255, 0, 0, 255, 0, 0, 255, 255}, false, true});
    render::FrameData frame;
    frame.camera.view = render::LookAtView({0, 0, 0}, {0, 0, 1});
    // The slide grows with time, so after 1 s a speed of 0.5 a second has moved the texture by
    // half its width.
    frame.time = 1.0;
    constexpr int kQuads = 8;
    for (int k = 0; k < kQuads; ++k) {
        // Further left is further away: drawn first.
        render::DrawItem item = Item(quad, {-7.0f + 2.0f * k, 0.0f, 10.0f + 0.1f * (kQuads - k)}, {1.6f, 1.6f, 1.0f}, glm::vec4(1));
        item.shader = render::ShaderKind::TransparentDiffuse;
        item.texture = halves;
        item.uvScroll = {k % 2 ? 0.5f : 0.0f, 0.0f}; // half the texture by now: the halves swap
        frame.items.push_back(item);
    }
    const render::TextureData image = Shoot(frame, "slides");
    auto redOn = [&](int k, float side) {
        // Has to repeat the placement used when the items were made. An offset of 0.4 is the
        // middle of each half, as a quad is 1.6 wide.
        const glm::vec3 at(-7.0f + 2.0f * k + side * 0.4f, 0.0f, 10.0f + 0.1f * (kQuads - k));
        const glm::ivec2 p = ToScreen(frame, at, image.width, image.height);
        const glm::ivec3 c = Pixel(image, p.x, p.y);
        // A clear lead of either colour shows that the quad is there with its texture; without
        // this check a missing quad would still return some answer.
        EXPECT_TRUE(c.r > c.b + 60 || c.b > c.r + 60) << "quad " << k << " is drawn in its texture's colours";
        return c.r > c.b;
    };
    // Quad 0 does not slide and serves as the reference, so the test does not depend on which side
    // of the quad the texture starts.
    const bool leftRed = redOn(0, -1.0f);
    for (int k = 0; k < kQuads; ++k) {
        const bool slid = k % 2 == 1;
        // An odd quad must have its halves swapped against quad 0. If the items got each other's
        // slide, say the last one's for all, every second quad would fail.
        EXPECT_EQ(redOn(k, -1.0f), leftRed != slid) << "quad " << k;
        EXPECT_EQ(redOn(k, 1.0f), leftRed == slid) << "quad " << k;
    }
}

// Seen from afar, a mipmapped texture shows the mean of its texels: every smaller level is there
// and averaged (a missing level would sample black, a wrong one a single colour). Odd sizes too.
TEST_F(GlRenderTest, MipmappedTexturesSeenFromAfarShowTheirMean) {
    const render::MeshId quad = FacingQuad();
    // Halving 48 x 20 with rounding down gives 24 x 10, 12 x 5, 6 x 2, 3 x 1 and 1 x 1, so it
    // passes through odd and unequal sides; 64 x 64 halves evenly all the way.
    for (const glm::ivec2 size : {glm::ivec2(64, 64), glm::ivec2(48, 20)}) {
        // A chequer of single red and blue texels.
        render::TextureData t;
        t.width = size.x;
        t.height = size.y;
        t.mipmaps = true;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const bool red = (x + y) % 2 == 0;
                t.pixels.insert(t.pixels.end(), {uint8_t(red ? 255 : 0), 0, uint8_t(red ? 0 : 255), 255});
            }
        render::FrameData frame;
        frame.camera.view = render::LookAtView({0, 0, 0}, {0, 0, 1});
        render::DrawItem item = Item(quad, {0, 0, 40}, {6, 6, 1}, glm::vec4(1));
        item.shader = render::ShaderKind::UnlitTexture;
        item.texture = render::RegisterTexture(std::move(t));
        frame.items.push_back(item);
        const render::TextureData image = Shoot(frame, "mips");
        const glm::ivec3 c = Pixel(image, image.width / 2, image.height / 2);
        // The mean of equal numbers of red and blue texels is about (127, 0, 127). A black level
        // would fail the two lower limits and a level of one colour the difference, while green
        // must stay near 0 in either case.
        EXPECT_GT(c.r, 80) << size.x << "x" << size.y;
        EXPECT_GT(c.b, 80) << size.x << "x" << size.y;
        EXPECT_LT(std::abs(c.r - c.b), 40) << size.x << "x" << size.y;
        EXPECT_LT(c.g, 30) << size.x << "x" << size.y;
    }
}

// Untextured things a few pixels across are drawn as their stand-in boxes, in their colour.
TEST_F(GlRenderTest, TinyThingsAreDrawnAsTheirStandIns) {
    static const render::MeshId ball = render::RegisterMesh(render::MakeSphere());
    static const render::TextureId chequer = render::RegisterTexture({2, 2, 1, {0, 255, 255, 0}});
    const glm::vec4 red(1, 0, 0, 1);
    struct Case {
        float distance, size;
        render::TextureId texture;
        int standIns;
    };
    for (const Case& c : {Case{60.0f, 2.5f, 0, 1}, Case{15.0f, 2.5f, 0, 0}, Case{60.0f, 2.5f, chequer, 0}}) {
        render::FrameData frame;
        frame.camera.view = render::LookAtView({0, 0, 0}, {0, 0, 1});
        render::DrawItem item = Item(ball, {0, 0, c.distance}, glm::vec3(c.size), red);
        item.texture = c.texture;
        frame.items.push_back(item);
        const render::TextureData image = Shoot(frame, "stand_in");
        // The statistics are those of the last frame presented, so they have to be read before
        // anything else is drawn.
        EXPECT_EQ(backend_->LastFrameStats().standIns, c.standIns) << c.distance << " " << c.texture;
        if (c.texture == 0) {
            const glm::ivec3 centre = Pixel(image, image.width / 2, image.height / 2);
            EXPECT_GT(centre.r, centre.g + 60) << c.distance;
        }
    }
}

// Put off to the next frame, the window still gets every frame whole and in order: `show` comes
// once the window holds the last frame, never before the first one is out, and a capture in
// between is of the frame it is asked for.
TEST_F(GlRenderTest, OutputPutOffToTheNextFrameShowsEachFrameWholeAndInOrder) {
    glr::RendererSettings settings;
    // The scene is drawn at half size, 160 x 90, and enlarged for the window, so the output step
    // that is put off has real work to do.
    settings.renderScale = 0.5f;
    settings.presentNextFrame = true;
    glr::GlRenderer renderer;
    std::string error;
    // A second renderer beside the window's own, working in the GL context of the fixture's
    // window.
    ASSERT_TRUE(renderer.Init(settings, &error)) << error;
    // Looking straight down at nothing: the scene is the fog colour; a panel over the left half.
    auto frame = [](glm::vec3 fog, glm::vec4 panel) {
        render::FrameData f;
        // As a look straight down would be parallel to the y axis, the target is moved aside by a
        // hair.
        f.camera.view = render::LookAtView({0, 10, 0}, {0, 0, 0.01f});
        f.environment.fogColor = fog;
        render::UIBatch half;
        for (glm::vec2 p : {glm::vec2(0, 0), glm::vec2(960, 0), glm::vec2(960, 1080), glm::vec2(0, 0), glm::vec2(960, 1080),
                            glm::vec2(0, 1080)})
            half.vertices.push_back(render::UIVertex{p, {0, 0}, panel});
        f.ui.push_back(half);
        return f;
    };
    // Framebuffer 0 is the window itself. GL counts rows from the bottom, which makes no
    // difference here because the probed row 90 is in the middle of 180.
    auto windowPixel = [](int x, int y) {
        uint8_t p[4] = {};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return glm::ivec3(p[0], p[1], p[2]);
    };
    const render::FrameData first = frame({1, 0, 0}, {0, 1, 0, 1}), second = frame({0, 0, 1}, {1, 1, 0, 1});
    std::vector<std::pair<glm::ivec3, glm::ivec3>> shown; // panel, scene
    // Column 40 lies in the panel's half, which ends at 960 / 6 = 160, and column 280 in the bare
    // scene.
    auto show = [&] { shown.emplace_back(windowPixel(40, 90), windowPixel(280, 90)); };
    renderer.Render(first, 320, 180, show);
    EXPECT_TRUE(shown.empty()) << "nothing is out before the first frame's output is drawn";
    render::TextureData captured;
    // Asked for between two frames, a capture must deliver its own picture at once, blue fog and
    // not the red of the frame still waiting.
    ASSERT_TRUE(renderer.Capture(second, 320, 180, captured));
    EXPECT_EQ(glm::ivec3(captured.pixels[4 * (90 * 320 + 280)], captured.pixels[4 * (90 * 320 + 280) + 1],
                         captured.pixels[4 * (90 * 320 + 280) + 2]),
              glm::ivec3(0, 0, 255));
    // This call puts out the frame from the first Render and the next one puts out this frame, so
    // both shown pictures are of the first frame. Had the capture taken the place of the waiting
    // frame, the first of them would be blue.
    renderer.Render(first, 320, 180, show);
    renderer.Render(second, 320, 180, show);
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& [panel, scene] : shown) {
        EXPECT_EQ(panel, glm::ivec3(0, 255, 0)) << "the first frame's panel";
        EXPECT_EQ(scene, glm::ivec3(255, 0, 0)) << "over the first frame's scene";
    }
    // Releases the GL objects while the window's context still exists.
    renderer.Shutdown();
}

TEST_F(GlRenderTest, SurvivesEmptyBrokenAndTinyFrames) {
    static const render::MeshId box = render::RegisterMesh(render::MakeBox());
    render::FrameData broken;
    broken.items.push_back(Item(999999, {0, 0, 5}, {1, 1, 1}, glm::vec4(1))); // no such mesh
    render::DrawItem textured = Item(box, {0, 0, 5}, {1, 1, 1}, glm::vec4(1));
    textured.texture = 777777; // no such texture: drawn white
    broken.items.push_back(textured);
    render::DrawItem nan = Item(box, {0, 0, 5}, {1, 1, 1}, glm::vec4(1));
    // Column 3 holds the translation, so the item stands at an x that is not a number and has no
    // usable bounds for culling.
    nan.world[3][0] = NAN;
    broken.items.push_back(nan);
    broken.particles.push_back(render::ParticleBatch{{render::Particle{{0, 0, 5}, NAN, 0, glm::vec4(1)}}});
    broken.particles.push_back(render::ParticleBatch{});
    render::UIBatch partial;
    partial.vertices.resize(4); // one triangle and a stray vertex
    partial.texture = 888888;
    broken.ui.push_back(partial);
    // From here on the values are ones that would be divided by or inverted: a canvas without
    // size, a negative angle, a near plane at 0 and a view matrix of zeros.
    broken.canvasSize = {0, 0};
    broken.camera.fovYDegrees = -5;
    broken.camera.nearPlane = 0;
    broken.camera.view = glm::mat4(0.0f);

    backend_->Present(render::FrameData{});
    // Nothing is compared here: getting through the call without a crash is the check, first at
    // the normal size and again below at the tiny one.
    backend_->Present(broken);
    backend_->SetWindowSize(1, 1);
    InputState input;
    // Polling lets the window's size change come through before the next frame is drawn.
    backend_->PollInput(input);
    const render::TextureData tiny = Shoot(render::FrameData{}, "tiny");
    // Only a lower limit, because a window system may refuse to make a window as small as 1 x 1.
    EXPECT_GE(tiny.width, 1);
    backend_->Present(broken);
    // Puts back the size the other tests of the suite count on; the poll after it must report the
    // new size, and the next shot must have it.
    backend_->SetWindowSize(320, 180);
    backend_->PollInput(input);
    EXPECT_EQ(input.windowSize, glm::vec2(320, 180));
    const render::TextureData back = Shoot(render::FrameData{}, "resized");
    EXPECT_EQ(back.width, 320);
}

#endif  // TORNADO_HAVE_SDL

}  // namespace
