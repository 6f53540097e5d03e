// Vehicles: cars, taxis, jeeps, tractors, forklifts, tanks (hull and turret), boats, buses and
// the helicopter (body and main rotor).
#include "content/ModelBuilders.h"

namespace models::builders {

namespace {

// Shared by Car and Taxi. roofY shifts the glass and the roof slab together without stretching
// them; the slab's top ends at roofY + 0.01. The nose points to +z, with the red lights at -z.
void CarBase(Kit& k, float roofY) {
    for (float x : {-0.82f, 0.82f})
        for (float z : {-1.2f, 1.2f}) k.Wheel({x, 0.32f, z}, 0.64f, 0.28f);
    k.Box({0.0f, 0.6f, 0.0f}, {1.8f, 0.56f, 3.8f}, kBody);
    k.Box({0.0f, 0.38f, 1.9f}, {1.7f, 0.18f, 0.1f}, kTrim);
    k.Box({0.0f, 0.38f, -1.9f}, {1.7f, 0.18f, 0.1f}, kTrim);
    k.Box({0.0f, roofY - 0.28f, -0.25f}, {1.54f, 0.46f, 1.9f}, kWindow);
    k.Box({0.0f, roofY - 0.04f, -0.25f}, {1.5f, 0.1f, 1.8f}, kBody);
    for (float x : {-0.6f, 0.6f}) {
        k.Box({x, 0.72f, 1.91f}, {0.32f, 0.14f, 0.04f}, kLight);
        k.Box({x, 0.72f, -1.91f}, {0.3f, 0.12f, 0.04f}, Rgb(230, 60, 60));
    }
}

}  // namespace

void Car(Kit& k) { CarBase(k, 1.4f); }

void Taxi(Kit& k) {
    CarBase(k, 1.36f);
    // The belt is 0.02 wider than the body but shorter, so it shows only as a stripe along the
    // flanks.
    k.Box({0.0f, 0.62f, 0.0f}, {1.82f, 0.12f, 3.0f}, kDark);
    // The roof sign spans y = 1.34 to 1.50. With roofY at 1.36 the roof's top is 1.37, so the
    // sign's foot is sunk into it; change the two together.
    k.Box({0.0f, 1.42f, -0.25f}, {0.6f, 0.16f, 0.3f}, kBody);
    k.Box({0.0f, 1.42f, -0.25f}, {0.62f, 0.06f, 0.32f}, kDark);
}

void Jeep(Kit& k) {
    for (float x : {-0.82f, 0.82f})
        for (float z : {-1.1f, 1.15f}) k.Wheel({x, 0.4f, z}, 0.8f, 0.34f);
    k.Box({0.0f, 0.78f, 0.0f}, {1.9f, 0.6f, 3.3f}, kBody);
    k.Box({0.0f, 1.12f, 1.05f}, {1.8f, 0.12f, 1.2f}, kBody);          // bonnet
    // The negative pitch leans the top of the windscreen back towards the seats.
    k.Box({0.0f, 1.35f, 0.42f}, {1.8f, 0.5f, 0.06f}, kWindow, {-12.0f, 0.0f, 0.0f});
    k.Box({-0.45f, 1.2f, -0.1f}, {0.6f, 0.2f, 0.6f}, kDark);          // seats
    k.Box({0.45f, 1.2f, -0.1f}, {0.6f, 0.2f, 0.6f}, kDark);
    k.Box({0.0f, 1.2f, -1.0f}, {1.5f, 0.2f, 0.6f}, kDark);
    for (float x : {-0.85f, 0.85f}) k.Box({x, 1.42f, -0.7f}, {0.08f, 0.56f, 0.08f}, kTrim);
    // The bar is 1.78 long, which is the distance between the outer faces of the two posts (0.85 +
    // 0.04 on each side).
    k.Box({0.0f, 1.68f, -0.7f}, {1.78f, 0.08f, 0.08f}, kTrim);         // roll bar
    k.Wheel({0.0f, 0.95f, -1.68f}, 0.7f, 0.3f);                       // spare wheel
    k.Part(CylPrim(), {0.0f, 0.95f, -1.7f}, {0.7f, 0.3f, 0.7f}, kTyre, {90.0f, 0.0f, 0.0f});
    for (float x : {-0.6f, 0.6f}) k.Box({x, 0.9f, 1.66f}, {0.26f, 0.16f, 0.04f}, kLight);
}

void Tractor(Kit& k) {
    for (float x : {-0.78f, 0.78f}) {
        k.Wheel({x, 0.75f, -0.8f}, 1.5f, 0.44f);
        // The yellow hub is drawn as a second, smaller wheel on the same centre. It has to be
        // wider than the tyre, 0.46 against 0.44, or the tyre would hide it.
        k.Wheel({x, 0.75f, -0.8f}, 0.8f, 0.46f, kYellow);
        k.Wheel({x, 0.4f, 1.15f}, 0.8f, 0.3f);
    }
    k.Box({0.0f, 0.95f, 0.45f}, {1.0f, 0.8f, 2.2f}, kBody);
    k.Box({0.0f, 0.82f, 1.56f}, {0.9f, 0.5f, 0.04f}, kDark);
    k.Box({0.0f, 1.75f, -0.75f}, {1.3f, 1.1f, 1.2f}, kWindow);
    k.Box({0.0f, 2.34f, -0.75f}, {1.42f, 0.1f, 1.34f}, kBody);
    k.Box({0.0f, 0.95f, -0.75f}, {1.1f, 0.6f, 1.3f}, kBody);
    k.Cyl({0.3f, 1.8f, 1.1f}, {0.1f, 0.9f, 0.1f}, kDark);
}

void Forklift(Kit& k) {
    for (float x : {-0.55f, 0.55f}) {
        k.Wheel({x, 0.3f, 0.55f}, 0.6f, 0.26f);
        k.Wheel({x, 0.26f, -0.8f}, 0.52f, 0.24f);
    }
    k.Box({0.0f, 0.62f, -0.2f}, {1.3f, 0.64f, 1.7f}, kBody);
    k.Box({0.0f, 0.85f, -1.0f}, {1.3f, 0.9f, 0.5f}, kBodyShade);
    k.Box({0.0f, 1.1f, -0.35f}, {0.6f, 0.3f, 0.6f}, kDark);             // seat
    for (float x : {-0.55f, 0.55f})
        for (float z : {-0.8f, 0.35f}) k.Box({x, 1.55f, z}, {0.07f, 1.2f, 0.07f}, kDark);
    k.Box({0.0f, 2.17f, -0.22f}, {1.2f, 0.06f, 1.3f}, kDark);          // guard roof
    for (float x : {-0.4f, 0.4f}) k.Box({x, 1.08f, 0.85f}, {0.1f, 2.1f, 0.12f}, kTrim);  // mast
    k.Box({0.0f, 0.45f, 0.85f}, {0.9f, 0.3f, 0.08f}, kTrim);
    for (float x : {-0.28f, 0.28f}) k.Box({x, 0.12f, 1.1f}, {0.12f, 0.05f, 0.9f}, kTrim);  // forks
}

void TankHull(Kit& k) {
    k.Box({0.0f, 0.78f, 0.0f}, {2.5f, 0.7f, 5.0f}, kBody);
    k.Box({0.0f, 1.0f, 2.45f}, {2.4f, 0.3f, 0.4f}, kBodyShade, {30.0f, 0.0f, 0.0f});
    for (float x : {-1.35f, 1.35f}) {
        k.Box({x, 0.45f, 0.0f}, {0.5f, 0.86f, 5.6f}, kTyre);
        // This gives five wheels a side, at -2.2, -1.1, 0, 1.1 and 2.2. The limit is 2.21 because
        // the repeated float additions may land slightly above 2.2 and lose the last wheel. At
        // 0.52 wide the wheels stand out 0.01 on either side of the 0.5 track.
        for (float z = -2.2f; z <= 2.21f; z += 1.1f) k.Wheel({x, 0.42f, z}, 0.66f, 0.52f, kDark);
        k.Box({x, 0.92f, 0.0f}, {0.56f, 0.1f, 5.4f}, kBodyShade);   // mudguard
    }
}

// A piece of its own, centred on the axis it turns about. It reaches 0.31 below its origin and the
// hull's deck is at 1.13, so an origin at about 1.44 rests it on the deck.
void TankTurret(Kit& k) {
    k.Hex({0.0f, 0.0f, 0.0f}, {1.9f, 0.62f, 2.2f}, kBody);
    k.Cyl({0.0f, 0.36f, -0.3f}, {0.5f, 0.14f, 0.5f}, kBodyShade);
    // Pitched to lie along z, the barrel runs from 0.8 to 3.0. The turret's front is near 1.1, so
    // the joint is hidden inside it.
    k.Cyl({0.0f, 0.0f, 1.9f}, {0.22f, 2.2f, 0.22f}, kBodyShade, {90.0f, 0.0f, 0.0f});
    k.Cyl({0.0f, 0.0f, 3.0f}, {0.3f, 0.3f, 0.3f}, kDark, {90.0f, 0.0f, 0.0f});
}

void Boat(Kit& k) {
    k.Box({0.0f, 0.6f, -0.6f}, {3.0f, 1.2f, 5.6f}, kBody);
    // The bow is a square turned by 45 degrees. Its half diagonal is 2.12 * 0.707 = 1.5, equal to
    // half the hull's width, so its side corners meet the hull's sides and one corner forms the
    // tip at z = 3.5. A new hull width needs a bow side of width / 1.414.
    k.Box({0.0f, 0.6f, 2.0f}, {2.12f, 1.2f, 2.12f}, kBody, {0.0f, 45.0f, 0.0f});
    k.Box({0.0f, 0.2f, -0.6f}, {3.04f, 0.3f, 5.64f}, kBodyShade);
    k.Box({0.0f, 1.22f, -0.6f}, {3.06f, 0.1f, 5.66f}, kOffWhite);
    k.Box({0.0f, 1.22f, 2.0f}, {2.16f, 0.1f, 2.16f}, kOffWhite, {0.0f, 45.0f, 0.0f});
    k.Box({0.0f, 1.75f, -1.1f}, {2.0f, 1.0f, 2.4f}, kOffWhite);
    k.Box({0.0f, 1.85f, -1.1f}, {2.04f, 0.4f, 2.44f}, kWindow);
    k.Box({0.0f, 2.3f, -1.1f}, {2.2f, 0.12f, 2.7f}, kBody);
    k.Cyl({0.0f, 2.46f, -1.6f}, {0.08f, 0.3f, 0.08f}, kDark);
    k.Box({0.0f, 1.0f, -3.42f}, {0.5f, 0.6f, 0.2f}, kDark);
}

void Bus(Kit& k) {
    for (float x : {-1.12f, 1.12f})
        for (float z : {-3.0f, 2.9f}) k.Wheel({x, 0.5f, z}, 1.0f, 0.36f);
    k.Box({0.0f, 1.75f, 0.0f}, {2.6f, 2.5f, 9.0f}, kBody);
    // One box slightly wider than the body makes the windows of both sides; the part inside the
    // body is never seen.
    k.Box({0.0f, 2.3f, -0.3f}, {2.62f, 0.85f, 7.6f}, kWindow);
    k.Box({0.0f, 2.05f, 4.51f}, {2.3f, 1.3f, 0.04f}, kWindow);
    k.Box({0.0f, 1.0f, 0.0f}, {2.63f, 0.16f, 9.02f}, kBodyShade);
    k.Box({0.0f, 3.08f, 0.0f}, {2.3f, 0.12f, 8.4f}, kOffWhite);
    k.Box({0.0f, 3.2f, -2.0f}, {1.2f, 0.2f, 1.6f}, kTrim);
    for (float x : {-0.9f, 0.9f}) k.Box({x, 0.9f, 4.51f}, {0.36f, 0.2f, 0.04f}, kLight);
    // The door is on the +x side only. It reaches x = 1.33, beyond the windows at 1.31 and the
    // stripe at 1.315, so it covers both where they cross it.
    k.Box({1.31f, 1.3f, 3.3f}, {0.04f, 2.0f, 1.0f}, kDark);  // door
}

void Helicopter(Kit& k) {
    k.Ball({0.0f, 1.5f, 1.4f}, {2.4f, 2.2f, 3.8f}, kBody);                     // cabin
    // The glass reaches z = 3.5 and the cabin 3.3, so the glass comes out at the nose.
    k.Ball({0.0f, 1.75f, 2.55f}, {1.9f, 1.4f, 1.9f}, kWindow);
    // The boom's front end, at z = -0.1, is well inside the cabin, whose back is at -0.5.
    k.Box({0.0f, 1.85f, -2.6f}, {0.45f, 0.45f, 5.0f}, kBody);                 // tail boom
    k.Box({0.0f, 2.5f, -4.9f}, {0.12f, 1.3f, 0.9f}, kBody);                   // fin
    k.Box({0.3f, 2.5f, -4.9f}, {0.05f, 1.3f, 0.22f}, kDark);                  // tail rotor
    k.Box({0.0f, 2.5f, -4.9f}, {0.7f, 0.05f, 0.2f}, kDark);
    for (float x : {-0.95f, 0.95f}) {
        k.Box({x, 0.1f, 1.3f}, {0.14f, 0.14f, 4.4f}, kDark);                  // skids
        for (float z : {0.3f, 2.3f}) k.Box({x * 0.8f, 0.45f, z}, {0.1f, 0.7f, 0.1f}, kDark);
    }
    k.Cyl({0.0f, 2.8f, 1.2f}, {0.32f, 0.6f, 0.32f}, kTrim);                   // mast
}

// The hub and both crossed blades are centred on the origin, so a spin about y does not wobble.
void RotorMain(Kit& k) {
    k.Cyl({0.0f, 0.0f, 0.0f}, {0.55f, 0.25f, 0.55f}, kDark);
    k.Box({0.0f, 0.06f, 0.0f}, {0.42f, 0.06f, 9.6f}, kDark);
    k.Box({0.0f, 0.06f, 0.0f}, {9.6f, 0.06f, 0.42f}, kDark);
}

}  // namespace models::builders
