// The pedestal pieces a tornado stands on: the crystal plate, the lotus, the rainbow disc and
// the flame crown, each about 1 across and flat, built and registered once.
#include <cmath>
#include "content/ModelBuilders.h"
#include "content/Models.h"

namespace models {

using namespace builders;

// The lambda runs on the first call only, and the function-local static keeps its id, so later
// calls cost just a return.
render::MeshId CrystalPlateMesh() {
    static const render::MeshId id = [] {
        Kit k;
        k.Hex({0.0f, 0.0f, 0.0f}, {0.8f, 0.06f, 0.8f}, kWhite);
        k.Hex({0.0f, 0.03f, 0.0f}, {0.6f, 0.04f, 0.6f}, Color(0.8f, 0.8f, 0.85f, 1.0f));
        // Six shards stand 60 degrees apart, starting at 30. The centre is lifted by half the
        // height, so both the 0.3 and the 0.42 shards have their base at y = 0.
        for (int i = 0; i < 6; ++i) {
            float rad = (60.0f * static_cast<float>(i) + 30.0f) * kPi / 180.0f;
            float tall = i % 2 ? 0.42f : 0.3f;
            k.Pyramid({std::sin(rad) * 0.42f, tall * 0.5f, std::cos(rad) * 0.42f}, {0.1f, tall, 0.1f}, kWhite,
                      {0.0f, 45.0f, 0.0f});
        }
        return render::RegisterMesh(k.Build());
    }();
    return id;
}

render::MeshId LotusMesh() {
    static const render::MeshId id = [] {
        Kit k;
        // Each turn adds an outer petal at a and an inner one at a + 22.5, halfway to the next
        // outer petal. The placing angle is also the yaw, which keeps the long z axis of the petal
        // along its radius.
        for (int i = 0; i < 8; ++i) {
            float a = 45.0f * static_cast<float>(i);
            float rad = a * kPi / 180.0f;
            k.Ball({std::sin(rad) * 0.3f, 0.04f, std::cos(rad) * 0.3f}, {0.2f, 0.08f, 0.42f}, kWhite,
                   {-18.0f, a, 0.0f});
            float b = a + 22.5f, rb = b * kPi / 180.0f;
            k.Ball({std::sin(rb) * 0.2f, 0.07f, std::cos(rb) * 0.2f}, {0.14f, 0.08f, 0.3f},
                   Color(1.0f, 0.86f, 0.92f, 1.0f), {-30.0f, b, 0.0f});
        }
        k.CylFine({0.0f, 0.06f, 0.0f}, {0.2f, 0.1f, 0.2f}, kYellow);
        return render::RegisterMesh(k.Build());
    }();
    return id;
}

render::MeshId RainbowDiscMesh() {
    static const render::MeshId id = [] {
        const Color colours[] = {kRed, kOrange, kYellow, kGreen, kSky, kPurple};
        Kit k;
        for (int i = 0; i < 6; ++i) {
            // Each disc is 0.13 narrower and 0.01 higher than the last, ending at 0.35 across.
            // Without the rise the top faces would share one plane and flicker. The loop bound
            // must match the number of colours.
            float d = 1.0f - 0.13f * static_cast<float>(i);
            k.CylFine({0.0f, 0.01f * static_cast<float>(i), 0.0f}, {d, 0.02f, d}, colours[i]);
        }
        return render::RegisterMesh(k.Build());
    }();
    return id;
}

render::MeshId FlameCrownMesh() {
    static const render::MeshId id = [] {
        Kit k;
        k.CylFine({0.0f, 0.0f, 0.0f}, {0.9f, 0.04f, 0.9f}, Rgb(150, 40, 30));
        // Twelve cones at 30 degree steps alternate short yellow and tall orange. At radius 0.42
        // and 0.12 wide they reach 0.48, just past the 0.45 edge of the base.
        for (int i = 0; i < 12; ++i) {
            float rad = 30.0f * static_cast<float>(i) * kPi / 180.0f;
            float tall = i % 2 ? 0.36f : 0.24f;
            k.Cone({std::sin(rad) * 0.42f, tall * 0.5f, std::cos(rad) * 0.42f}, {0.12f, tall, 0.12f},
                   i % 2 ? kOrange : kYellow);
        }
        return render::RegisterMesh(k.Build());
    }();
    return id;
}


}  // namespace models
