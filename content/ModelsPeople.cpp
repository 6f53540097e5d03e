// The people and animals of the map: passers-by, soldiers, chicks and cows.
#include "content/ModelBuilders.h"

namespace models::builders {

// The origin is on the ground between the feet and the front is +z. The legs end at 0.76 and the
// torso starts at 0.74, an overlap that hides the joint.
void Person(Kit& k) {
    k.Box({-0.1f, 0.38f, 0.0f}, {0.15f, 0.76f, 0.2f}, Rgb(70, 80, 120));
    k.Box({0.1f, 0.38f, 0.0f}, {0.15f, 0.76f, 0.2f}, Rgb(70, 80, 120));
    k.Box({0.0f, 1.02f, 0.0f}, {0.42f, 0.56f, 0.26f}, kBody);
    // The arms take opposite rolls so that they mirror each other, with the lower ends swung away
    // from the body.
    k.Box({-0.26f, 1.0f, 0.0f}, {0.1f, 0.5f, 0.14f}, kBody, {0.0f, 0.0f, -6.0f});
    k.Box({0.26f, 1.0f, 0.0f}, {0.1f, 0.5f, 0.14f}, kBody, {0.0f, 0.0f, 6.0f});
    k.Ball({0.0f, 1.47f, 0.0f}, {0.3f, 0.32f, 0.3f}, kSkin);
    k.Ball({0.0f, 1.58f, -0.02f}, {0.32f, 0.16f, 0.32f}, kHair);
}

void Soldier(Kit& k) {
    k.Box({-0.11f, 0.38f, 0.0f}, {0.16f, 0.76f, 0.22f}, kBodyShade);
    k.Box({0.11f, 0.38f, 0.0f}, {0.16f, 0.76f, 0.22f}, kBodyShade);
    // Boots are 0.02 wider than the legs, so they cover the leg ends instead of sharing faces with
    // them. Their backs line up with the legs at z = -0.11 and the toes reach 0.06 further
    // forward.
    k.Box({-0.11f, 0.06f, 0.03f}, {0.18f, 0.12f, 0.28f}, kDark);
    k.Box({0.11f, 0.06f, 0.03f}, {0.18f, 0.12f, 0.28f}, kDark);
    k.Box({0.0f, 1.03f, 0.0f}, {0.46f, 0.58f, 0.28f}, kBody);
    k.Box({0.0f, 1.05f, -0.2f}, {0.34f, 0.4f, 0.14f}, kBodyShade);  // backpack
    k.Box({-0.28f, 1.0f, 0.04f}, {0.1f, 0.5f, 0.14f}, kBody);
    k.Box({0.28f, 1.0f, 0.04f}, {0.1f, 0.5f, 0.14f}, kBody);
    // The pitch tips the 0.6 long bar out of the horizontal, so it lies slanted across the front
    // of the chest.
    k.Box({0.0f, 0.98f, 0.2f}, {0.06f, 0.06f, 0.6f}, kDark, {-35.0f, 0.0f, 0.0f});  // rifle
    k.Ball({0.0f, 1.48f, 0.0f}, {0.28f, 0.3f, 0.28f}, kSkin);
    // The helmet starts at y = 1.49, about the middle of the head, which leaves the lower half of
    // the face showing.
    k.Ball({0.0f, 1.6f, 0.0f}, {0.38f, 0.22f, 0.38f}, kBodyShade);  // helmet
}

void Chick(Kit& k) {
    k.Ball({0.0f, 0.17f, -0.03f}, {0.34f, 0.3f, 0.4f}, kBody);
    k.Ball({0.0f, 0.3f, 0.12f}, {0.22f, 0.22f, 0.22f}, kBody);
    // A pitch of 90 lays the cone along +z. It runs from z = 0.20 to 0.30 while the head ends at
    // 0.23, so the base of the beak is buried in the head.
    k.Cone({0.0f, 0.29f, 0.25f}, {0.08f, 0.1f, 0.08f}, kOrange, {90.0f, 0.0f, 0.0f});
    k.Box({-0.07f, 0.33f, 0.21f}, {0.03f, 0.04f, 0.02f}, kTyre);
    k.Box({0.07f, 0.33f, 0.21f}, {0.03f, 0.04f, 0.02f}, kTyre);
    k.Box({-0.08f, 0.02f, 0.03f}, {0.06f, 0.04f, 0.12f}, kOrange);
    k.Box({0.08f, 0.02f, 0.03f}, {0.06f, 0.04f, 0.12f}, kOrange);
    k.Ball({-0.17f, 0.18f, -0.03f}, {0.06f, 0.16f, 0.22f}, kBodyShade);
    k.Ball({0.17f, 0.18f, -0.03f}, {0.06f, 0.16f, 0.22f}, kBodyShade);
}

void Cow(Kit& k) {
    for (float x : {-0.28f, 0.28f})
        for (float z : {-0.6f, 0.5f}) {
            k.Box({x, 0.3f, z}, {0.18f, 0.6f, 0.18f}, kBody);
            // The hoof is 0.01 wider than the leg so its sides stay in front of the leg's.
            k.Box({x, 0.05f, z}, {0.19f, 0.1f, 0.19f}, kDark);
        }
    k.Box({0.0f, 0.92f, -0.08f}, {0.92f, 0.66f, 1.5f}, kBody);
    // The flank is at x = 0.46 and this patch spans 0.46 to 0.48, so it stands proud of the hide.
    // Any change to the body's width has to move the side patches too.
    k.Box({0.47f, 0.98f, -0.3f}, {0.02f, 0.3f, 0.4f}, kDark);          // spots
    k.Box({-0.47f, 0.85f, 0.15f}, {0.02f, 0.32f, 0.36f}, kDark);
    k.Box({0.1f, 1.26f, -0.5f}, {0.4f, 0.02f, 0.3f}, kDark);
    k.Box({0.0f, 1.15f, 0.86f}, {0.5f, 0.46f, 0.5f}, kBody);           // head
    k.Box({0.0f, 1.02f, 1.12f}, {0.42f, 0.22f, 0.06f}, kPink);        // snout
    k.Box({-0.13f, 1.26f, 1.12f}, {0.06f, 0.06f, 0.02f}, kTyre);
    k.Box({0.13f, 1.26f, 1.12f}, {0.06f, 0.06f, 0.02f}, kTyre);
    // The horns start at y = 1.38, exactly the top of the head.
    k.Cone({-0.2f, 1.45f, 0.86f}, {0.08f, 0.14f, 0.08f}, kOffWhite);
    k.Cone({0.2f, 1.45f, 0.86f}, {0.08f, 0.14f, 0.08f}, kOffWhite);
    k.Box({-0.3f, 1.3f, 0.8f}, {0.16f, 0.08f, 0.12f}, kBody);
    k.Box({0.3f, 1.3f, 0.8f}, {0.16f, 0.08f, 0.12f}, kBody);
    k.Box({0.0f, 0.9f, -0.86f}, {0.06f, 0.5f, 0.06f}, kBody, {20.0f, 0.0f, 0.0f});  // tail
}

}  // namespace models::builders
