// Street things and greenery: cones, benches, hydrants, crates, signs, lamps, pinwheels, buoys,
// and the trees, pines and bushes.
#include <cmath>
#include "content/ModelBuilders.h"

namespace models::builders {

void TrafficCone(Kit& k) {
    k.Box({0.0f, 0.03f, 0.0f}, {0.5f, 0.06f, 0.5f}, kBodyShade);
    k.Cone({0.0f, 0.41f, 0.0f}, {0.38f, 0.7f, 0.38f}, kBody);
    // The band is a straight cylinder, 0.27 across. The cone is about 0.21 wide at the band's
    // lower edge and narrows upwards, so the band stays outside it all the way.
    k.Cyl({0.0f, 0.44f, 0.0f}, {0.27f, 0.12f, 0.27f}, kOffWhite);
}

void Bench(Kit& k) {
    for (float x : {-0.42f, 0.42f}) {
        k.Box({x, 0.15f, 0.04f}, {0.06f, 0.3f, 0.3f}, kDark);
        k.Box({x, 0.4f, -0.17f}, {0.06f, 0.3f, 0.05f}, kDark);
    }
    k.Box({0.0f, 0.31f, 0.04f}, {1.0f, 0.06f, 0.32f}, kBody);
    // The backrest is on the -z side, so the bench faces +z.
    k.Box({0.0f, 0.47f, -0.18f}, {1.0f, 0.14f, 0.05f}, kBody, {-10.0f, 0.0f, 0.0f});
}

void Hydrant(Kit& k) {
    k.Cyl({0.0f, 0.04f, 0.0f}, {0.36f, 0.08f, 0.36f}, kTrim);
    k.Cyl({0.0f, 0.33f, 0.0f}, {0.26f, 0.54f, 0.26f}, kBody);
    k.Ball({0.0f, 0.62f, 0.0f}, {0.27f, 0.22f, 0.27f}, kBody);
    k.Cyl({0.0f, 0.72f, 0.0f}, {0.08f, 0.06f, 0.08f}, kBodyShade);
    // Rolled by 90, this one cylinder passes through the barrel and gives both side outlets: 0.4
    // long against a barrel of 0.26, it shows 0.07 on each side.
    k.Cyl({0.0f, 0.42f, 0.0f}, {0.1f, 0.4f, 0.1f}, kBodyShade, {0.0f, 0.0f, 90.0f});
    k.Cyl({0.0f, 0.42f, 0.1f}, {0.12f, 0.12f, 0.12f}, kBodyShade, {90.0f, 0.0f, 0.0f});
}

void Crate(Kit& k) {
    // The core's faces are at 0.43 from the middle and the frame's at 0.45, so rails and posts
    // stand out by 0.02. The diagonal braces fill just that step, on the +z and +x faces only.
    k.Box({0.0f, 0.45f, 0.0f}, {0.86f, 0.86f, 0.86f}, kBody);
    for (float y : {0.05f, 0.85f}) k.Box({0.0f, y, 0.0f}, {0.9f, 0.1f, 0.9f}, kBodyShade);
    for (float x : {-0.4f, 0.4f})
        for (float z : {-0.4f, 0.4f}) k.Box({x, 0.45f, z}, {0.1f, 0.9f, 0.1f}, kBodyShade);
    k.Box({0.0f, 0.45f, 0.44f}, {0.08f, 0.8f, 0.02f}, kBodyShade, {0.0f, 0.0f, 45.0f});
    k.Box({0.44f, 0.45f, 0.0f}, {0.02f, 0.8f, 0.08f}, kBodyShade, {45.0f, 0.0f, 0.0f});
}

void Sign(Kit& k) {
    k.Cyl({0.0f, 0.65f, -0.03f}, {0.08f, 1.3f, 0.08f}, kTrim);
    // The sign is layered towards +z: the plate ends at z = 0.03, the face at 0.045 and the bar at
    // 0.06. Keep that order when changing a thickness, or a layer disappears behind the one before
    // it.
    k.Box({0.0f, 1.38f, 0.0f}, {0.8f, 0.8f, 0.06f}, kBodyShade);
    k.Box({0.0f, 1.38f, 0.035f}, {0.66f, 0.66f, 0.02f}, kBody);
    k.Box({0.0f, 1.38f, 0.05f}, {0.4f, 0.12f, 0.02f}, Rgb(250, 250, 250));
}

void Lamp(Kit& k) {
    k.Cyl({0.0f, 0.15f, 0.0f}, {0.44f, 0.3f, 0.44f}, kBody);
    k.Cyl({0.0f, 2.5f, 0.0f}, {0.15f, 4.8f, 0.15f}, kBody);
    k.Box({0.0f, 4.86f, 0.35f}, {0.1f, 0.1f, 0.8f}, kBody);
    k.Box({0.0f, 4.78f, 0.72f}, {0.32f, 0.16f, 0.5f}, kBody);
    // The light panel reaches down to y = 4.65 while the housing stops at 4.70, so it shows below
    // it.
    k.Box({0.0f, 4.68f, 0.72f}, {0.24f, 0.06f, 0.4f}, kLight);
}

void PinwheelStick(Kit& k) {
    k.Cyl({0.0f, 1.0f, 0.0f}, {0.08f, 2.0f, 0.08f}, kOffWhite);
    k.Cyl({0.0f, 0.03f, 0.0f}, {0.3f, 0.06f, 0.3f}, kTrim);
}

// The wheel is modelled round its own hub, apart from the stick, so that it can turn about z.
void PinwheelWheel(Kit& k) {
    const Color colours[] = {kRed, kYellow, kSky, kGreen};
    for (int i = 0; i < 4; ++i) {
        const float a = 90.0f * static_cast<float>(i);
        const float rad = a * kPi / 180.0f;
        // Placement runs clockwise from +y while a positive roll turns the other way, hence -a to
        // point a blade outwards. The extra 25 skews it: blade 1 sits at x = 0.2 with a roll of
        // -65.
        k.Pyramid({std::sin(rad) * 0.2f, std::cos(rad) * 0.2f, 0.0f}, {0.34f, 0.42f, 0.03f}, colours[i],
                  {0.0f, 0.0f, -a + 25.0f});
    }
    k.Ball({0.0f, 0.0f, 0.03f}, {0.1f, 0.1f, 0.1f}, kWhite);
}

void Buoy(Kit& k) {
    k.Cyl({0.0f, 0.25f, 0.0f}, {1.0f, 0.5f, 1.0f}, kBody);
    k.Cyl({0.0f, 0.62f, 0.0f}, {0.7f, 0.24f, 0.7f}, kOffWhite);
    k.Cone({0.0f, 1.05f, 0.0f}, {0.6f, 0.7f, 0.6f}, kBody);
    k.Ball({0.0f, 1.5f, 0.0f}, {0.2f, 0.2f, 0.2f}, kLight);
}

void Tree(Kit& k) {
    k.Cyl({0.0f, 1.1f, 0.0f}, {0.42f, 2.2f, 0.42f}, kTrunk);
    // The main crown starts at y = 1.85, below the trunk's top at 2.2, so the trunk ends inside
    // the leaves.
    k.Ball({0.0f, 3.15f, 0.0f}, {2.5f, 2.6f, 2.5f}, kBody);
    k.Ball({0.55f, 3.85f, 0.3f}, {1.5f, 1.5f, 1.5f}, Color(0.92f, 0.95f, 0.9f, 1.0f));
    k.Ball({-0.6f, 2.75f, -0.45f}, {1.4f, 1.3f, 1.4f}, kBodyShade);
}

void Pine(Kit& k) {
    k.Cyl({0.0f, 0.6f, 0.0f}, {0.36f, 1.2f, 0.36f}, kTrunk);
    // The tiers span 0.9 to 3.3, 2.4 to 4.5 and 3.7 to 6.0, each starting inside the one below.
    k.Cone({0.0f, 2.1f, 0.0f}, {2.2f, 2.4f, 2.2f}, kBodyShade);
    k.Cone({0.0f, 3.45f, 0.0f}, {1.75f, 2.1f, 1.75f}, Color(0.92f, 0.92f, 0.92f, 1.0f));
    k.Cone({0.0f, 4.85f, 0.0f}, {1.2f, 2.3f, 1.2f}, kBody);
}

void Bush(Kit& k) {
    // The largest ball touches the ground at y = 0; the two smaller ones start just above it and
    // break up the outline.
    k.Ball({0.0f, 0.5f, 0.0f}, {1.3f, 1.0f, 1.3f}, kBody);
    k.Ball({0.42f, 0.38f, 0.25f}, {0.8f, 0.72f, 0.8f}, kBodyShade);
    k.Ball({-0.4f, 0.4f, -0.2f}, {0.85f, 0.75f, 0.85f}, Color(0.9f, 0.9f, 0.9f, 1.0f));
}

}  // namespace models::builders
