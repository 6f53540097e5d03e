// Buildings and structures, from a kiosk to the stadium: houses, barns, containers, the radar
// (base and dish), the windmill (body and sails), apartments, towers, hangars, warehouses, the
// water tower, the lighthouse, the skyscraper and the harbour crane.
#include <cmath>
#include "content/ModelBuilders.h"

namespace models::builders {

// Draws each structure as a set of overlapping primitives appended to the caller's Kit; nothing is
// returned and the functions share no state. MakeModel hands each one an empty Kit, then bakes the
// parts and stretches them by the kind's size over the `drawn` size in its table, so dimensions
// here and that entry have to change together. Parts in kBody or kBodyShade show the material tint
// most plainly. Doors, windows and bands sit a few hundredths outside the wall behind them, since
// coplanar faces would flicker. Turning pieces are drawn around their own origin, which the
// table's part offset places on the body.
void House(Kit& k) {
    k.Box({0.0f, 0.1f, 0.0f}, {5.6f, 0.2f, 5.6f}, kTrim);
    k.Box({0.0f, 1.7f, 0.0f}, {5.2f, 3.1f, 5.2f}, kBody);
    k.Roof({0.0f, 4.2f, 0.0f}, {6.0f, 2.3f, 6.0f}, Rgb(220, 92, 72));
    k.Box({1.6f, 4.5f, -1.2f}, {0.6f, 1.6f, 0.6f}, Rgb(190, 110, 90));
    k.Box({0.0f, 1.0f, 2.61f}, {1.0f, 1.7f, 0.06f}, Rgb(150, 96, 60));
    // One value serves as x on the front and back walls and as z on the side walls, giving two
    // windows a side. The walls end at 2.6 and the panes reach 2.61 + 0.03 = 2.64, so they stand
    // 0.04 proud.
    for (float x : {-1.7f, 1.7f}) {
        k.Box({x, 2.1f, 2.61f}, {1.0f, 0.9f, 0.06f}, kWindow);
        k.Box({x, 2.1f, -2.61f}, {1.0f, 0.9f, 0.06f}, kWindow);
        k.Box({2.61f, 2.1f, x}, {0.06f, 0.9f, 1.0f}, kWindow);
        k.Box({-2.61f, 2.1f, x}, {0.06f, 0.9f, 1.0f}, kWindow);
    }
    k.Box({0.0f, 0.25f, 2.9f}, {1.4f, 0.1f, 0.6f}, kTrim);
}

void Kiosk(Kit& k) {
    k.Box({0.0f, 1.2f, -0.3f}, {4.6f, 2.4f, 3.2f}, kOffWhite);
    k.Box({0.0f, 0.5f, 1.4f}, {4.6f, 1.0f, 0.5f}, kBody);                      // counter
    k.Box({0.0f, 1.6f, 1.31f}, {3.8f, 1.0f, 0.04f}, kDark);                     // opening
    // Eight strips of 0.625 make an awning 5.0 wide: centres run from -2.19 to 2.185, so the edges
    // fall at about -2.5 and 2.5. Changing the count means changing the width and the start as
    // well. Even strips take the tint, odd ones are off-white.
    for (int i = 0; i < 8; ++i) {                                               // striped awning
        float x = -2.19f + 0.625f * static_cast<float>(i);
        k.Box({x, 2.75f, 1.55f}, {0.625f, 0.1f, 1.6f}, i % 2 ? kOffWhite : kBody, {-18.0f, 0.0f, 0.0f});
    }
    k.Box({0.0f, 2.9f, -0.3f}, {4.8f, 0.2f, 3.4f}, kBodyShade);
    k.Box({0.0f, 3.3f, 0.9f}, {3.0f, 0.5f, 0.12f}, kBody);
    k.Box({0.0f, 3.3f, 0.97f}, {2.6f, 0.3f, 0.02f}, kOffWhite);
    // The counter top is at y = 1.0 and the balls are 0.3 high, so a centre at 1.15 rests them on
    // it.
    k.Ball({-1.2f, 1.15f, 1.5f}, {0.4f, 0.3f, 0.4f}, kOrange);
    k.Ball({1.1f, 1.15f, 1.5f}, {0.4f, 0.3f, 0.4f}, kLime);
}

void Barn(Kit& k) {
    k.Box({0.0f, 2.3f, 0.0f}, {8.0f, 4.6f, 10.0f}, kBodyShade);
    // The quarter turn about y swaps the roof's footprint: its 10.4 runs along z and its 8.5
    // across x, overhanging the 8 x 10 walls by 0.25 at the sides and 0.2 at the ends.
    k.Roof({0.0f, 5.8f, 0.0f}, {10.4f, 2.4f, 8.5f}, Rgb(120, 120, 130), {0.0f, 90.0f, 0.0f});
    k.Box({0.0f, 1.6f, 5.02f}, {3.2f, 3.2f, 0.06f}, kBody);
    k.Box({0.0f, 1.6f, 5.05f}, {0.2f, 4.3f, 0.04f}, kOffWhite, {0.0f, 0.0f, 45.0f});
    k.Box({0.0f, 1.6f, 5.05f}, {0.2f, 4.3f, 0.04f}, kOffWhite, {0.0f, 0.0f, -45.0f});
    k.Box({0.0f, 1.6f, 5.06f}, {3.4f, 3.4f, 0.02f}, kOffWhite);
    k.Box({0.0f, 1.6f, 5.07f}, {3.0f, 3.0f, 0.02f}, kBody);
    k.Box({0.0f, 4.9f, 5.02f}, {1.2f, 1.1f, 0.06f}, kDark);
    for (float y : {0.05f, 4.55f}) k.Box({0.0f, y, 0.0f}, {8.1f, 0.12f, 10.1f}, kOffWhite);
}

void Container(Kit& k) {
    k.Box({0.0f, 1.4f, 0.0f}, {2.5f, 2.7f, 7.4f}, kBodyShade);
    // Twelve ribs a side, 0.3 wide with 0.3 gaps, from z = -3.3 to 3.3. The bound is 3.31 because
    // repeated adding of 0.6f may land slightly above 3.3 and would drop the last rib.
    for (float z = -3.3f; z <= 3.31f; z += 0.6f)
        for (float x : {-1.27f, 1.27f}) k.Box({x, 1.4f, z}, {0.05f, 2.6f, 0.3f}, kBody);
    k.Box({0.0f, 2.77f, 0.0f}, {2.6f, 0.06f, 7.5f}, kBody);
    k.Box({0.0f, 0.04f, 0.0f}, {2.6f, 0.08f, 7.5f}, kDark);
    for (float x : {-0.6f, 0.6f}) k.Box({x, 1.4f, 3.71f}, {0.1f, 2.5f, 0.04f}, kTrim);
    for (float z : {-3.7f, 3.7f}) k.Box({0.0f, 1.4f, z}, {2.6f, 2.8f, 0.1f}, kBody);
}

void RadarBase(Kit& k) {
    k.Box({0.0f, 0.5f, 0.0f}, {3.2f, 1.0f, 3.2f}, kBodyShade);
    k.Box({0.0f, 1.15f, 0.0f}, {2.2f, 0.3f, 2.2f}, kTrim);
    // The mast ends at y = 4.5. The turret is placed at 4.6 and its collar reaches 0.25 below
    // that, so the two overlap and no gap shows while it turns.
    k.Cyl({0.0f, 2.8f, 0.0f}, {0.8f, 3.4f, 0.8f}, kBody);
    k.Box({1.61f, 0.5f, 0.0f}, {0.04f, 0.8f, 0.8f}, kDark);
}

// The collar is centred on the origin because that is the point the part turns about; moving it
// off the y axis would make it wobble on the mast. The tilted pieces share one angle of -60
// degrees, so dish, face and feed arm stay aligned.
void RadarTurret(Kit& k) {
    k.Cyl({0.0f, 0.0f, 0.0f}, {1.6f, 0.5f, 1.6f}, kBodyShade);
    k.Box({0.0f, 0.6f, 0.2f}, {0.5f, 1.2f, 0.5f}, kTrim, {-30.0f, 0.0f, 0.0f});
    k.CylFine({0.0f, 1.5f, 0.8f}, {5.4f, 0.3f, 5.4f}, kBody, {-60.0f, 0.0f, 0.0f});
    k.CylFine({0.0f, 1.56f, 0.84f}, {4.4f, 0.3f, 4.4f}, kOffWhite, {-60.0f, 0.0f, 0.0f});
    k.Cyl({0.0f, 2.0f, 1.4f}, {0.12f, 1.8f, 0.12f}, kDark, {-60.0f, 0.0f, 0.0f});
    k.Ball({0.0f, 2.45f, 2.2f}, {0.4f, 0.4f, 0.4f}, kRed);
}

void WindmillBody(Kit& k) {
    // The three tiers stack without gaps, 0 to 5.2, 5.2 to 9.2 and 9.2 to 12.0, each narrower than
    // the one below. The band at 5.25 is wider than both neighbours and covers the first step.
    k.Hex({0.0f, 2.6f, 0.0f}, {5.6f, 5.2f, 5.6f}, kBody);
    k.Hex({0.0f, 7.2f, 0.0f}, {4.6f, 4.0f, 4.6f}, kBody);
    k.Hex({0.0f, 10.6f, 0.0f}, {3.8f, 2.8f, 3.8f}, kBody);
    k.Hex({0.0f, 5.25f, 0.0f}, {5.8f, 0.3f, 5.8f}, kBodyShade);
    k.Cone({0.0f, 13.2f, 0.0f}, {4.4f, 2.6f, 4.4f}, Rgb(200, 96, 70));
    k.Box({0.0f, 1.1f, 2.45f}, {1.2f, 2.2f, 0.06f}, Rgb(140, 90, 60));
    k.Box({0.0f, 7.4f, 2.1f}, {0.8f, 1.0f, 0.06f}, kWindow);
    k.Box({0.0f, 3.8f, 2.62f}, {0.8f, 1.0f, 0.06f}, kWindow);
}

// The sails lie in the XY plane and turn about z, with the hub at the origin. Placed at z = 2.6,
// the spars' back face is at 2.6 + 0.35 - 0.06 = 2.89, clear of the middle tier's radius of 2.3.
// The tips reach down to 11 - 3.9 = 7.1, above the wide band at 5.25.
void WindmillSails(Kit& k) {
    k.Cyl({0.0f, 0.0f, 0.0f}, {0.9f, 1.0f, 0.9f}, kDark, {90.0f, 0.0f, 0.0f});
    // Two full-length spars crossing at the hub make the four arms.
    for (float a : {0.0f, 90.0f}) {
        k.Box({0.0f, 0.0f, 0.35f}, {0.2f, 7.8f, 0.12f}, kWood, {0.0f, 0.0f, a});
    }
    for (int i = 0; i < 4; ++i) {
        float a = 90.0f * static_cast<float>(i);
        float r = 2.3f;
        float rad = a * kPi / 180.0f;
        // The centre is the point (0, r) turned by the same angle as the panel, so each panel
        // stays in line with its arm: at 90 degrees it lands at (-2.3, 0). Along the arm it covers
        // 2.3 ± 1.6, from 0.7 to 3.9, ending flush with the spar.
        k.Box({-std::sin(rad) * r, std::cos(rad) * r, 0.42f}, {0.9f, 3.2f, 0.05f}, kOffWhite, {0.0f, 0.0f, a});
    }
}

void Apartment(Kit& k) {
    k.Box({0.0f, 10.0f, 0.0f}, {11.6f, 20.0f, 11.6f}, kBody);
    for (int f = 0; f < 7; ++f) {
        float y = 2.2f + 2.6f * static_cast<float>(f);
        // One box through the whole block gives the window band of a floor on all four sides.
        k.Box({0.0f, y, 0.0f}, {11.7f, 1.2f, 11.7f}, kWindow);
    }
    // The piers stand out to 5.9, past the bands at 5.85, and so cut each band into separate
    // windows. Each box runs right through the building and serves two opposite walls.
    for (float x : {-3.9f, 0.0f, 3.9f}) {
        k.Box({x, 10.0f, 0.0f}, {0.5f, 19.6f, 11.8f}, kBody);
        k.Box({0.0f, 10.0f, x}, {11.8f, 19.6f, 0.5f}, kBody);
    }
    k.Box({0.0f, 20.0f, 0.0f}, {12.0f, 0.6f, 12.0f}, kBodyShade);
    k.Box({2.5f, 20.9f, -2.0f}, {2.4f, 1.4f, 2.4f}, kTrim);
    // The door's front is at 5.91, just ahead of the middle pier at 5.9, which would otherwise cut
    // through it.
    k.Box({0.0f, 0.9f, 5.86f}, {2.4f, 1.8f, 0.1f}, kDark);
    k.Box({0.0f, 1.95f, 6.3f}, {3.0f, 0.15f, 1.0f}, kBodyShade);
}

void Tower(Kit& k) {
    k.Box({0.0f, 0.3f, 0.0f}, {9.0f, 0.6f, 9.0f}, kTrim);
    k.Box({0.0f, 9.0f, 0.0f}, {7.6f, 17.0f, 7.6f}, kBody);
    for (int f = 0; f < 5; ++f)
        k.Box({0.0f, 3.0f + 3.0f * static_cast<float>(f), 0.0f}, {7.7f, 1.4f, 7.7f}, kWindow);
    k.Box({0.0f, 17.8f, 0.0f}, {8.4f, 0.8f, 8.4f}, kBodyShade);
    // From here up the pieces are stacked to touch or overlap slightly: the neck ends at 21.8, the
    // glass cabin runs from 21.7 to 23.5 and its roof starts there.
    k.Cyl({0.0f, 20.0f, 0.0f}, {6.4f, 3.6f, 6.4f}, kBody);
    k.CylFine({0.0f, 22.6f, 0.0f}, {9.4f, 1.8f, 9.4f}, kWindow);
    k.CylFine({0.0f, 23.8f, 0.0f}, {10.6f, 0.6f, 10.6f}, kBodyShade);
    k.Cone({0.0f, 25.4f, 0.0f}, {2.4f, 2.6f, 2.4f}, kBody);
    k.Cyl({0.0f, 27.3f, 0.0f}, {0.2f, 1.4f, 0.2f}, kDark);
    k.Ball({0.0f, 27.95f, 0.0f}, {0.4f, 0.4f, 0.4f}, kRed);
    k.Box({0.0f, 1.3f, 3.82f}, {2.2f, 2.2f, 0.08f}, kDark);
}

// Turned 90 degrees about x, a cylinder's y size becomes its length along z and its z size its
// height. Centred at y = 0, the hull's height of 26 leaves 13 above the ground and as much below
// it, so the mesh extends under y = 0.
void Hangar(Kit& k) {
    // A half cylinder lying along z: the hull, ribs and the front and back walls.
    k.CylFine({0.0f, 0.0f, 0.0f}, {16.0f, 19.6f, 26.0f}, kBodyShade, {90.0f, 0.0f, 0.0f});
    // Five ribs, 0.15 outside the hull all round; the extra 0.01 in the bound keeps the last one
    // at z = 8 despite rounding.
    for (float z = -8.0f; z <= 8.01f; z += 4.0f)
        k.CylFine({0.0f, 0.0f, z}, {16.3f, 0.5f, 26.3f}, kBody, {90.0f, 0.0f, 0.0f});
    k.CylFine({0.0f, 0.0f, 9.9f}, {16.2f, 0.4f, 26.2f}, kBody, {90.0f, 0.0f, 0.0f});
    k.Box({0.0f, 4.6f, 9.92f}, {10.0f, 9.2f, 0.2f}, kDark);
    for (float x = -4.0f; x <= 4.01f; x += 2.0f) k.Box({x, 4.6f, 10.04f}, {0.12f, 9.0f, 0.06f}, kTrim);
    k.Box({0.0f, 10.2f, 9.95f}, {5.0f, 1.0f, 0.2f}, kOffWhite);
}

void Warehouse(Kit& k) {
    k.Box({0.0f, 3.6f, 0.0f}, {14.0f, 7.2f, 20.0f}, kBody);
    // Turned like the barn's roof: 20.4 along z and 14.4 across x, 0.2 beyond the walls on each
    // side.
    k.Roof({0.0f, 8.6f, 0.0f}, {20.4f, 2.8f, 14.4f}, Rgb(140, 150, 160), {0.0f, 90.0f, 0.0f});
    for (float x : {-3.5f, 3.5f}) {
        k.Box({x, 2.6f, 10.02f}, {4.6f, 5.2f, 0.08f}, kTrim);
        // Slats every 0.65 from 0.6 to 5.15, eight to a door, stopping below the door's top at
        // 5.2.
        for (float y = 0.6f; y < 5.2f; y += 0.65f) k.Box({x, y, 10.07f}, {4.6f, 0.08f, 0.04f}, kDark);
    }
    for (float z = -8.0f; z <= 8.01f; z += 4.0f) {
        k.Box({7.02f, 5.6f, z}, {0.08f, 1.2f, 2.6f}, kWindow);
        k.Box({-7.02f, 5.6f, z}, {0.08f, 1.2f, 2.6f}, kWindow);
    }
    k.Box({0.0f, 0.15f, 0.0f}, {14.1f, 0.3f, 20.1f}, kBodyShade);
}

void WaterTower(Kit& k) {
    for (float x : {-2.5f, 2.5f})
        for (float z : {-2.5f, 2.5f}) k.Cyl({x, 5.6f, z}, {0.5f, 11.2f, 0.5f}, kBodyShade);
    // The braces are 5.0 long, the distance between leg centres, so their ends are buried in the
    // legs.
    for (float y : {3.5f, 8.0f}) {
        k.Box({0.0f, y, 2.5f}, {5.0f, 0.25f, 0.25f}, kTrim);
        k.Box({0.0f, y, -2.5f}, {5.0f, 0.25f, 0.25f}, kTrim);
        k.Box({2.5f, y, 0.0f}, {0.25f, 0.25f, 5.0f}, kTrim);
        k.Box({-2.5f, y, 0.0f}, {0.25f, 0.25f, 5.0f}, kTrim);
    }
    k.CylFine({0.0f, 11.35f, 0.0f}, {6.8f, 0.3f, 6.8f}, kTrim);
    k.CylFine({0.0f, 13.7f, 0.0f}, {7.4f, 4.6f, 7.4f}, kBody);
    k.CylFine({0.0f, 13.7f, 0.0f}, {7.5f, 0.4f, 7.5f}, kBodyShade);
    k.Cone({0.0f, 17.0f, 0.0f}, {7.8f, 2.0f, 7.8f}, kBodyShade);
    // The sign's outer face is at 3.79, beyond the tank's band at 3.75, so the band passes behind
    // it.
    k.Box({3.75f, 13.7f, 0.0f}, {0.08f, 2.0f, 2.0f}, kOffWhite);
}

// The gallery's top is at 20.75 and the roof starts at 23.3. The gap is for the beacon, a separate
// part centred at y = 22 and 2.6 high, which fills 20.7 to 23.3.
void Lighthouse(Kit& k) {
    k.Cyl({0.0f, 0.8f, 0.0f}, {7.0f, 1.6f, 7.0f}, kTrim);
    k.Cyl({0.0f, 11.0f, 0.0f}, {5.0f, 18.8f, 5.0f}, kBody);
    for (int i = 0; i < 3; ++i)
        k.Cyl({0.0f, 5.0f + 5.6f * static_cast<float>(i), 0.0f}, {5.1f, 2.6f, 5.1f}, Color(0.6f, 0.6f, 0.62f, 1.0f));
    k.Cyl({0.0f, 20.5f, 0.0f}, {6.2f, 0.5f, 6.2f}, kDark);
    k.Cone({0.0f, 24.5f, 0.0f}, {4.0f, 2.4f, 4.0f}, kDark);
    k.Ball({0.0f, 25.8f, 0.0f}, {0.5f, 0.5f, 0.5f}, kDark);
    k.Box({0.0f, 2.6f, 2.45f}, {1.2f, 2.0f, 0.1f}, kDark);
}

// The lantern that turns under the roof: glass, glazing bars and two lenses facing apart.
void LighthouseBeacon(Kit& k) {
    k.Cyl({0.0f, 0.0f, 0.0f}, {3.4f, 2.6f, 3.4f}, kLight);
    // Each bar spans the full diameter, so four of them at 45 degree steps show as eight uprights,
    // 0.05 outside the glass.
    for (float a = 0.0f; a < 180.0f; a += 45.0f) k.Box({0.0f, 0.0f, 0.0f}, {3.5f, 2.6f, 0.12f}, kDark, {0.0f, a, 0.0f});
    // The lenses sit at 22.5 degrees, midway between two bars, at radius 1.72 against the glass's
    // 1.7: s is about 0.66 and c about 1.59. Negating both gives the opposite point, and a box
    // looks the same after a half turn, so one yaw suits both.
    const float s = std::sin(22.5f * kPi / 180.0f) * 1.72f, c = std::cos(22.5f * kPi / 180.0f) * 1.72f;
    for (float side : {1.0f, -1.0f})
        k.Box({side * s, 0.0f, side * c}, {1.2f, 1.5f, 0.14f}, Color(1.0f, 0.84f, 0.3f, 1.0f), {0.0f, 22.5f, 0.0f});
}

void Skyscraper(Kit& k) {
    k.Box({0.0f, 17.5f, 0.0f}, {19.6f, 35.0f, 19.6f}, kBodyShade);
    k.Box({0.0f, 42.0f, 0.0f}, {15.6f, 14.0f, 15.6f}, kBodyShade);
    k.Box({0.0f, 51.0f, 0.0f}, {10.6f, 4.0f, 10.6f}, kBodyShade);
    for (float x : {-9.8f, -4.9f, 0.0f, 4.9f, 9.8f}) {
        k.Box({x, 17.5f, 0.0f}, {0.6f, 35.0f, 19.8f}, kBody);
        k.Box({0.0f, 17.5f, x}, {19.8f, 35.0f, 0.6f}, kBody);
    }
    for (float x : {-7.8f, -2.6f, 2.6f, 7.8f}) {
        k.Box({x, 42.0f, 0.0f}, {0.5f, 14.0f, 15.8f}, kBody);
        k.Box({0.0f, 42.0f, x}, {15.8f, 14.0f, 0.5f}, kBody);
    }
    // Floor lines stop short of 35 and 49, where the roof slabs below take over: nine on the lower
    // tier, three on the middle one.
    for (float y = 3.5f; y < 35.0f; y += 3.5f) k.Box({0.0f, y, 0.0f}, {19.8f, 0.3f, 19.8f}, kBody);
    for (float y = 38.5f; y < 49.0f; y += 3.5f) k.Box({0.0f, y, 0.0f}, {15.8f, 0.3f, 15.8f}, kBody);
    k.Box({0.0f, 35.1f, 0.0f}, {20.0f, 0.5f, 20.0f}, kOffWhite);
    k.Box({0.0f, 49.1f, 0.0f}, {16.0f, 0.5f, 16.0f}, kOffWhite);
    k.Box({0.0f, 53.1f, 0.0f}, {11.0f, 0.3f, 11.0f}, kOffWhite);
    k.Cyl({0.0f, 54.0f, 0.0f}, {0.4f, 2.0f, 0.4f}, kDark);
    k.Box({0.0f, 1.5f, 9.85f}, {5.0f, 3.0f, 0.1f}, kDark);
}

void Stadium(Kit& k) {
    k.CylFine({0.0f, 0.15f, 0.0f}, {29.0f, 0.3f, 27.0f}, kTrim);
    k.Box({0.0f, 0.35f, 0.0f}, {16.0f, 0.2f, 11.0f}, Rgb(96, 200, 90));
    k.Box({0.0f, 0.47f, 0.0f}, {0.25f, 0.05f, 11.0f}, kOffWhite);
    k.CylFine({0.0f, 0.47f, 0.0f}, {3.4f, 0.05f, 3.4f}, kOffWhite);
    k.CylFine({0.0f, 0.45f, 0.0f}, {3.0f, 0.06f, 3.0f}, Rgb(96, 200, 90));
    k.Box({0.0f, 0.42f, 0.0f}, {24.0f, 0.1f, 18.0f}, Rgb(200, 100, 80));  // track
    constexpr int kSegments = 20;
    for (int i = 0; i < kSegments; ++i) {
        // The half step centres segments between the axes: the first is at 9 degrees, the next at
        // 27.
        float a = 2.0f * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(kSegments);
        float ca = std::cos(a), sa = std::sin(a);
        // This yaw points a box's depth outwards and its width along the ring; at a = 0 it is 90,
        // which turns local z onto +x. The x radii are 1 or more larger than the z radii, so the
        // ring is slightly oval and the alignment is approximate.
        float yaw = -a * 180.0f / kPi + 90.0f;
        // Stands rise outwards in three rows; the outer wall carries the roof.
        float seg = 4.9f;
        // Widths exceed the spacing so that neighbours overlap: here 3.92 against about 3.5
        // between centres. The two rows alternate shades in opposite order, and the even segment
        // count lets the pattern close without two equal neighbours.
        k.Box({ca * 11.2f, 2.0f, sa * 10.2f}, {seg * 0.8f, 4.0f, 2.4f}, i % 2 ? kBody : kBodyShade, {-28.0f, yaw, 0.0f});
        k.Box({ca * 12.8f, 5.5f, sa * 11.8f}, {seg * 0.92f, 4.0f, 2.4f}, i % 2 ? kBodyShade : kBody, {-28.0f, yaw, 0.0f});
        k.Box({ca * 14.3f, 6.0f, sa * 13.3f}, {seg, 12.0f, 1.0f}, kBody, {0.0f, yaw, 0.0f});
        k.Box({ca * 13.2f, 12.6f, sa * 12.2f}, {seg, 0.4f, 3.6f}, kOffWhite, {12.0f, yaw, 0.0f});
    }
    for (float x : {-13.0f, 13.0f})
        for (float z : {-12.0f, 12.0f}) {
            k.Cyl({x, 8.0f, z}, {0.5f, 16.0f, 0.5f}, kTrim);
            // The lamps are drawn in 4% towards the centre and turned to the diagonal. Opposite
            // corners have the same sign of x * z and share an angle.
            k.Box({x * 0.96f, 15.6f, z * 0.96f}, {2.4f, 0.8f, 0.4f}, kLight, {0.0f, x * z > 0 ? 45.0f : -45.0f, 0.0f});
        }
}

void Crane(Kit& k) {
    k.Box({0.0f, 0.5f, 0.0f}, {16.0f, 1.0f, 2.0f}, kBodyShade);  // outriggers
    k.Box({0.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 16.0f}, kBodyShade);
    for (float p : {-7.5f, 7.5f}) {
        k.Box({p, 0.15f, 0.0f}, {1.6f, 0.3f, 1.6f}, kTrim);
        k.Box({0.0f, 0.15f, p}, {1.6f, 0.3f, 1.6f}, kTrim);
    }
    k.Box({0.0f, 1.5f, 0.0f}, {4.4f, 2.0f, 4.4f}, kTrim);
    for (float x : {-1.2f, 1.2f})
        for (float z : {-1.2f, 1.2f}) k.Box({x, 21.0f, z}, {0.35f, 39.0f, 0.35f}, kBody);
    // Thirteen rings of struts, y = 3.5 to 39.5, inside legs that run from 1.5 to 40.5.
    for (float y = 3.5f; y < 40.0f; y += 3.0f) {
        for (float s : {-1.2f, 1.2f}) {
            k.Box({0.0f, y, s}, {2.4f, 0.2f, 0.2f}, kBody);
            k.Box({s, y, 0.0f}, {0.2f, 0.2f, 2.4f}, kBody);
            // The diagonal is centred halfway to the next ring. A bay is 2.4 wide and 3.0 high,
            // whose diagonal leans about 38.7 degrees, hence 38; changing the ring spacing changes
            // this angle and the length.
            k.Box({0.0f, y + 1.5f, s}, {0.16f, 3.4f, 0.16f}, kBodyShade, {0.0f, 0.0f, 38.0f});
            k.Box({s, y + 1.5f, 0.0f}, {0.16f, 3.4f, 0.16f}, kBodyShade, {38.0f, 0.0f, 0.0f});
        }
    }
    k.Box({0.0f, 41.2f, 1.2f}, {2.4f, 2.2f, 2.4f}, kOffWhite);   // cab
    k.Box({0.0f, 41.4f, 2.42f}, {2.0f, 1.2f, 0.06f}, kWindow);
    // Jib and counter-jib meet at z = -2 and reach z = 11 and -11, which gives the 22 of depth in
    // the table.
    k.Box({0.0f, 43.3f, 4.5f}, {1.2f, 1.2f, 13.0f}, kBody);      // jib
    k.Box({0.0f, 43.3f, -6.5f}, {1.2f, 1.0f, 9.0f}, kBody);      // counter-jib
    k.Box({0.0f, 42.2f, -9.6f}, {2.6f, 2.2f, 2.6f}, kTrim);      // counterweight
    k.Pyramid({0.0f, 45.0f, 0.0f}, {1.8f, 2.0f, 1.8f}, kBody);
    k.Box({0.0f, 44.6f, 5.5f}, {0.1f, 0.1f, 11.2f}, kDark, {-9.5f, 0.0f, 0.0f});
    k.Box({0.0f, 44.6f, -5.0f}, {0.1f, 0.1f, 10.2f}, kDark, {10.5f, 0.0f, 0.0f});
    // The line's upper end at 42.9 is inside the jib, whose underside is at 42.7, and its lower
    // end at 32.3 is inside the hook block, so neither end floats.
    k.Box({0.0f, 37.6f, 9.5f}, {0.08f, 10.6f, 0.08f}, kDark);    // hook line
    k.Box({0.0f, 32.0f, 9.5f}, {0.9f, 0.9f, 0.9f}, kYellow);
}

}  // namespace models::builders
