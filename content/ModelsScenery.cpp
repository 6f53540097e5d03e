// Meshes of things that are not map objects: the gold coin, the plain shapes (box, plane, disc),
// the star plate, and the sky's island and clouds. Each is built and registered once.
#include <cmath>
#include "content/ModelBuilders.h"
#include "content/Models.h"

namespace models {

using namespace builders;

// Pitching the cylinders by 90 stands the coin upright, its faces towards +z and -z. The layers
// step outwards: the rim ends at 0.09, the inner disc at 0.12, and the star is centred at 0.13 so
// that it shows above the disc. Thickening the inner disc without moving the star would bury it.
render::MeshId GoldCoinMesh() {
    static const render::MeshId id = [] {
        Kit k;
        k.CylFine({0.0f, 0.0f, 0.0f}, {1.2f, 0.18f, 1.2f}, kWhite, {90.0f, 0.0f, 0.0f});
        k.CylFine({0.0f, 0.0f, 0.0f}, {0.9f, 0.24f, 0.9f}, Color(0.86f, 0.78f, 0.6f, 1.0f), {90.0f, 0.0f, 0.0f});
        // A raised star on both faces.
        for (float z : {-0.13f, 0.13f})
            for (int i = 0; i < 5; ++i)
                k.Pyramid({0.0f, 0.0f, z}, {0.16f, 0.62f, 0.05f}, kWhite, {0.0f, 0.0f, 72.0f * static_cast<float>(i)});
        return render::RegisterMesh(k.Build());
    }();
    return id;
}

// The plain shapes need no Kit: the primitive goes straight to registration, on the first call
// rather than at program start.
render::MeshId UnitBoxMesh() {
    static const render::MeshId id = render::RegisterMesh(render::MakeBox());
    return id;
}

render::MeshId UnitPlaneMesh() {
    static const render::MeshId id = render::RegisterMesh(render::MakePlane());
    return id;
}

render::MeshId DiscMesh() {
    static const render::MeshId id = render::RegisterMesh(render::MakeCylinder(24));
    return id;
}

// After the 90 degree pitch a pyramid's 0.42 height runs along the radius, from 0.09 to 0.51, and
// its z size of 1.0 becomes the vertical thickness, the same as the hexagon's. The hexagon covers
// the inner ends of the points.
render::MeshId StarPlateMesh() {
    static const render::MeshId id = [] {
        Kit k;
        k.Hex({0.0f, 0.0f, 0.0f}, {0.42f, 1.0f, 0.42f}, kWhite);
        for (int i = 0; i < 5; ++i) {
            float a = 72.0f * static_cast<float>(i);
            float rad = a * kPi / 180.0f;
            // Each point: a pyramid lying flat, tip outwards.
            k.Pyramid({std::sin(rad) * 0.3f, 0.0f, std::cos(rad) * 0.3f}, {0.34f, 0.42f, 1.0f}, kWhite,
                      {90.0f, a, 0.0f});
        }
        return render::RegisterMesh(k.Build());
    }();
    return id;
}

render::MeshId IslandMesh() {
    static const render::MeshId id = [] {
        Kit k;
        k.CylFine({0.0f, 0.05f, 0.0f}, {1.0f, 0.1f, 1.0f}, kSand);
        // The cone starts at y = 0.05, inside the sand disc whose top is at 0.1, so no gap shows
        // at the shore.
        k.Cone({0.0f, 0.35f, 0.0f}, {0.72f, 0.6f, 0.72f}, Rgb(110, 190, 90));
        k.Cone({0.18f, 0.5f, -0.1f}, {0.4f, 0.7f, 0.4f}, Rgb(90, 170, 80));
        k.Ball({-0.25f, 0.2f, 0.2f}, {0.2f, 0.16f, 0.2f}, Rgb(150, 150, 160));
        return render::RegisterMesh(k.Build());
    }();
    return id;
}

render::MeshId CloudMesh() {
    static const render::MeshId id = [] {
        Kit k;
        // The puffs overlap and together span about 1 in x, from -0.51 to 0.5. The origin is the
        // middle of the largest puff, not the underside.
        k.Ball({0.0f, 0.0f, 0.0f}, {0.55f, 0.36f, 0.45f}, kWhite);
        k.Ball({0.3f, -0.04f, 0.05f}, {0.4f, 0.28f, 0.36f}, kWhite);
        k.Ball({-0.3f, -0.05f, -0.04f}, {0.42f, 0.26f, 0.34f}, kWhite);
        k.Ball({0.1f, 0.1f, -0.05f}, {0.34f, 0.26f, 0.3f}, kWhite);
        return render::RegisterMesh(k.Build());
    }();
    return id;
}

}  // namespace models
