#include "content/Models.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>
#include "content/ModelKit.h"
#include "content/Palette.h"
#include "platform/device/FileSystem.h"
#include "platform/device/Log.h"
#include "platform/render/Meshes.h"

namespace models {
namespace {

using render::MeshData;
using render::MeshPart;
using namespace palette;

constexpr float kPi = 3.14159265358979f;


constexpr Color kBody = kWhite;         // painted by the material tint
constexpr Color kBodyShade = Color(0.82f, 0.82f, 0.82f, 1.0f);
constexpr Color kTrim = Color(0.62f, 0.62f, 0.64f, 1.0f);
constexpr Color kDark = Color(0.32f, 0.33f, 0.38f, 1.0f);
constexpr Color kWindow = Color(0.30f, 0.42f, 0.58f, 1.0f);
constexpr Color kLight = Color(1.0f, 0.97f, 0.78f, 1.0f);
constexpr Color kTrunk = Color(0.62f, 0.42f, 0.26f, 1.0f);

// ---------------------------------------------------------------------------------------------
// One builder per kind, drawn at a size of its own (its `drawn` size below); the result is
// stretched to the kind's size in kinds.json.

void Person(Kit& k) {
    k.Box({-0.1f, 0.38f, 0.0f}, {0.15f, 0.76f, 0.2f}, Rgb(70, 80, 120));
    k.Box({0.1f, 0.38f, 0.0f}, {0.15f, 0.76f, 0.2f}, Rgb(70, 80, 120));
    k.Box({0.0f, 1.02f, 0.0f}, {0.42f, 0.56f, 0.26f}, kBody);
    k.Box({-0.26f, 1.0f, 0.0f}, {0.1f, 0.5f, 0.14f}, kBody, {0.0f, 0.0f, -6.0f});
    k.Box({0.26f, 1.0f, 0.0f}, {0.1f, 0.5f, 0.14f}, kBody, {0.0f, 0.0f, 6.0f});
    k.Ball({0.0f, 1.47f, 0.0f}, {0.3f, 0.32f, 0.3f}, kSkin);
    k.Ball({0.0f, 1.58f, -0.02f}, {0.32f, 0.16f, 0.32f}, kHair);
}

void Soldier(Kit& k) {
    k.Box({-0.11f, 0.38f, 0.0f}, {0.16f, 0.76f, 0.22f}, kBodyShade);
    k.Box({0.11f, 0.38f, 0.0f}, {0.16f, 0.76f, 0.22f}, kBodyShade);
    k.Box({-0.11f, 0.06f, 0.03f}, {0.18f, 0.12f, 0.28f}, kDark);
    k.Box({0.11f, 0.06f, 0.03f}, {0.18f, 0.12f, 0.28f}, kDark);
    k.Box({0.0f, 1.03f, 0.0f}, {0.46f, 0.58f, 0.28f}, kBody);
    k.Box({0.0f, 1.05f, -0.2f}, {0.34f, 0.4f, 0.14f}, kBodyShade);  // backpack
    k.Box({-0.28f, 1.0f, 0.04f}, {0.1f, 0.5f, 0.14f}, kBody);
    k.Box({0.28f, 1.0f, 0.04f}, {0.1f, 0.5f, 0.14f}, kBody);
    k.Box({0.0f, 0.98f, 0.2f}, {0.06f, 0.06f, 0.6f}, kDark, {-35.0f, 0.0f, 0.0f});  // rifle
    k.Ball({0.0f, 1.48f, 0.0f}, {0.28f, 0.3f, 0.28f}, kSkin);
    k.Ball({0.0f, 1.6f, 0.0f}, {0.38f, 0.22f, 0.38f}, kBodyShade);  // helmet
}

void Chick(Kit& k) {
    k.Ball({0.0f, 0.17f, -0.03f}, {0.34f, 0.3f, 0.4f}, kBody);
    k.Ball({0.0f, 0.3f, 0.12f}, {0.22f, 0.22f, 0.22f}, kBody);
    k.Cone({0.0f, 0.29f, 0.25f}, {0.08f, 0.1f, 0.08f}, kOrange, {90.0f, 0.0f, 0.0f});
    k.Box({-0.07f, 0.33f, 0.21f}, {0.03f, 0.04f, 0.02f}, kTyre);
    k.Box({0.07f, 0.33f, 0.21f}, {0.03f, 0.04f, 0.02f}, kTyre);
    k.Box({-0.08f, 0.02f, 0.03f}, {0.06f, 0.04f, 0.12f}, kOrange);
    k.Box({0.08f, 0.02f, 0.03f}, {0.06f, 0.04f, 0.12f}, kOrange);
    k.Ball({-0.17f, 0.18f, -0.03f}, {0.06f, 0.16f, 0.22f}, kBodyShade);
    k.Ball({0.17f, 0.18f, -0.03f}, {0.06f, 0.16f, 0.22f}, kBodyShade);
}

void TrafficCone(Kit& k) {
    k.Box({0.0f, 0.03f, 0.0f}, {0.5f, 0.06f, 0.5f}, kBodyShade);
    k.Cone({0.0f, 0.41f, 0.0f}, {0.38f, 0.7f, 0.38f}, kBody);
    k.Cyl({0.0f, 0.44f, 0.0f}, {0.27f, 0.12f, 0.27f}, kOffWhite);
}

void Bench(Kit& k) {
    for (float x : {-0.42f, 0.42f}) {
        k.Box({x, 0.15f, 0.04f}, {0.06f, 0.3f, 0.3f}, kDark);
        k.Box({x, 0.4f, -0.17f}, {0.06f, 0.3f, 0.05f}, kDark);
    }
    k.Box({0.0f, 0.31f, 0.04f}, {1.0f, 0.06f, 0.32f}, kBody);
    k.Box({0.0f, 0.47f, -0.18f}, {1.0f, 0.14f, 0.05f}, kBody, {-10.0f, 0.0f, 0.0f});
}

void Hydrant(Kit& k) {
    k.Cyl({0.0f, 0.04f, 0.0f}, {0.36f, 0.08f, 0.36f}, kTrim);
    k.Cyl({0.0f, 0.33f, 0.0f}, {0.26f, 0.54f, 0.26f}, kBody);
    k.Ball({0.0f, 0.62f, 0.0f}, {0.27f, 0.22f, 0.27f}, kBody);
    k.Cyl({0.0f, 0.72f, 0.0f}, {0.08f, 0.06f, 0.08f}, kBodyShade);
    k.Cyl({0.0f, 0.42f, 0.0f}, {0.1f, 0.4f, 0.1f}, kBodyShade, {0.0f, 0.0f, 90.0f});
    k.Cyl({0.0f, 0.42f, 0.1f}, {0.12f, 0.12f, 0.12f}, kBodyShade, {90.0f, 0.0f, 0.0f});
}

void Crate(Kit& k) {
    k.Box({0.0f, 0.45f, 0.0f}, {0.86f, 0.86f, 0.86f}, kBody);
    for (float y : {0.05f, 0.85f}) k.Box({0.0f, y, 0.0f}, {0.9f, 0.1f, 0.9f}, kBodyShade);
    for (float x : {-0.4f, 0.4f})
        for (float z : {-0.4f, 0.4f}) k.Box({x, 0.45f, z}, {0.1f, 0.9f, 0.1f}, kBodyShade);
    k.Box({0.0f, 0.45f, 0.44f}, {0.08f, 0.8f, 0.02f}, kBodyShade, {0.0f, 0.0f, 45.0f});
    k.Box({0.44f, 0.45f, 0.0f}, {0.02f, 0.8f, 0.08f}, kBodyShade, {45.0f, 0.0f, 0.0f});
}

void Sign(Kit& k) {
    k.Cyl({0.0f, 0.65f, -0.03f}, {0.08f, 1.3f, 0.08f}, kTrim);
    k.Box({0.0f, 1.38f, 0.0f}, {0.8f, 0.8f, 0.06f}, kBodyShade);
    k.Box({0.0f, 1.38f, 0.035f}, {0.66f, 0.66f, 0.02f}, kBody);
    k.Box({0.0f, 1.38f, 0.05f}, {0.4f, 0.12f, 0.02f}, Rgb(250, 250, 250));
}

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

void Car(Kit& k) { CarBase(k, 1.4f); }

void Taxi(Kit& k) {
    CarBase(k, 1.36f);
    k.Box({0.0f, 0.62f, 0.0f}, {1.82f, 0.12f, 3.0f}, kDark);
    k.Box({0.0f, 1.42f, -0.25f}, {0.6f, 0.16f, 0.3f}, kBody);
    k.Box({0.0f, 1.42f, -0.25f}, {0.62f, 0.06f, 0.32f}, kDark);
}

void Jeep(Kit& k) {
    for (float x : {-0.82f, 0.82f})
        for (float z : {-1.1f, 1.15f}) k.Wheel({x, 0.4f, z}, 0.8f, 0.34f);
    k.Box({0.0f, 0.78f, 0.0f}, {1.9f, 0.6f, 3.3f}, kBody);
    k.Box({0.0f, 1.12f, 1.05f}, {1.8f, 0.12f, 1.2f}, kBody);          // bonnet
    k.Box({0.0f, 1.35f, 0.42f}, {1.8f, 0.5f, 0.06f}, kWindow, {-12.0f, 0.0f, 0.0f});
    k.Box({-0.45f, 1.2f, -0.1f}, {0.6f, 0.2f, 0.6f}, kDark);          // seats
    k.Box({0.45f, 1.2f, -0.1f}, {0.6f, 0.2f, 0.6f}, kDark);
    k.Box({0.0f, 1.2f, -1.0f}, {1.5f, 0.2f, 0.6f}, kDark);
    for (float x : {-0.85f, 0.85f}) k.Box({x, 1.42f, -0.7f}, {0.08f, 0.56f, 0.08f}, kTrim);
    k.Box({0.0f, 1.68f, -0.7f}, {1.78f, 0.08f, 0.08f}, kTrim);         // roll bar
    k.Wheel({0.0f, 0.95f, -1.68f}, 0.7f, 0.3f);                       // spare wheel
    k.Part(CylPrim(), {0.0f, 0.95f, -1.7f}, {0.7f, 0.3f, 0.7f}, kTyre, {90.0f, 0.0f, 0.0f});
    for (float x : {-0.6f, 0.6f}) k.Box({x, 0.9f, 1.66f}, {0.26f, 0.16f, 0.04f}, kLight);
}

void Tree(Kit& k) {
    k.Cyl({0.0f, 1.1f, 0.0f}, {0.42f, 2.2f, 0.42f}, kTrunk);
    k.Ball({0.0f, 3.15f, 0.0f}, {2.5f, 2.6f, 2.5f}, kBody);
    k.Ball({0.55f, 3.85f, 0.3f}, {1.5f, 1.5f, 1.5f}, Color(0.92f, 0.95f, 0.9f, 1.0f));
    k.Ball({-0.6f, 2.75f, -0.45f}, {1.4f, 1.3f, 1.4f}, kBodyShade);
}

void Pine(Kit& k) {
    k.Cyl({0.0f, 0.6f, 0.0f}, {0.36f, 1.2f, 0.36f}, kTrunk);
    k.Cone({0.0f, 2.1f, 0.0f}, {2.2f, 2.4f, 2.2f}, kBodyShade);
    k.Cone({0.0f, 3.45f, 0.0f}, {1.75f, 2.1f, 1.75f}, Color(0.92f, 0.92f, 0.92f, 1.0f));
    k.Cone({0.0f, 4.85f, 0.0f}, {1.2f, 2.3f, 1.2f}, kBody);
}

void Bush(Kit& k) {
    k.Ball({0.0f, 0.5f, 0.0f}, {1.3f, 1.0f, 1.3f}, kBody);
    k.Ball({0.42f, 0.38f, 0.25f}, {0.8f, 0.72f, 0.8f}, kBodyShade);
    k.Ball({-0.4f, 0.4f, -0.2f}, {0.85f, 0.75f, 0.85f}, Color(0.9f, 0.9f, 0.9f, 1.0f));
}

void Cow(Kit& k) {
    for (float x : {-0.28f, 0.28f})
        for (float z : {-0.6f, 0.5f}) {
            k.Box({x, 0.3f, z}, {0.18f, 0.6f, 0.18f}, kBody);
            k.Box({x, 0.05f, z}, {0.19f, 0.1f, 0.19f}, kDark);
        }
    k.Box({0.0f, 0.92f, -0.08f}, {0.92f, 0.66f, 1.5f}, kBody);
    k.Box({0.47f, 0.98f, -0.3f}, {0.02f, 0.3f, 0.4f}, kDark);          // spots
    k.Box({-0.47f, 0.85f, 0.15f}, {0.02f, 0.32f, 0.36f}, kDark);
    k.Box({0.1f, 1.26f, -0.5f}, {0.4f, 0.02f, 0.3f}, kDark);
    k.Box({0.0f, 1.15f, 0.86f}, {0.5f, 0.46f, 0.5f}, kBody);           // head
    k.Box({0.0f, 1.02f, 1.12f}, {0.42f, 0.22f, 0.06f}, kPink);        // snout
    k.Box({-0.13f, 1.26f, 1.12f}, {0.06f, 0.06f, 0.02f}, kTyre);
    k.Box({0.13f, 1.26f, 1.12f}, {0.06f, 0.06f, 0.02f}, kTyre);
    k.Cone({-0.2f, 1.45f, 0.86f}, {0.08f, 0.14f, 0.08f}, kOffWhite);
    k.Cone({0.2f, 1.45f, 0.86f}, {0.08f, 0.14f, 0.08f}, kOffWhite);
    k.Box({-0.3f, 1.3f, 0.8f}, {0.16f, 0.08f, 0.12f}, kBody);
    k.Box({0.3f, 1.3f, 0.8f}, {0.16f, 0.08f, 0.12f}, kBody);
    k.Box({0.0f, 0.9f, -0.86f}, {0.06f, 0.5f, 0.06f}, kBody, {20.0f, 0.0f, 0.0f});  // tail
}

void Lamp(Kit& k) {
    k.Cyl({0.0f, 0.15f, 0.0f}, {0.44f, 0.3f, 0.44f}, kBody);
    k.Cyl({0.0f, 2.5f, 0.0f}, {0.15f, 4.8f, 0.15f}, kBody);
    k.Box({0.0f, 4.86f, 0.35f}, {0.1f, 0.1f, 0.8f}, kBody);
    k.Box({0.0f, 4.78f, 0.72f}, {0.32f, 0.16f, 0.5f}, kBody);
    k.Box({0.0f, 4.68f, 0.72f}, {0.24f, 0.06f, 0.4f}, kLight);
}

void Tractor(Kit& k) {
    for (float x : {-0.78f, 0.78f}) {
        k.Wheel({x, 0.75f, -0.8f}, 1.5f, 0.44f);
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
        for (float z = -2.2f; z <= 2.21f; z += 1.1f) k.Wheel({x, 0.42f, z}, 0.66f, 0.52f, kDark);
        k.Box({x, 0.92f, 0.0f}, {0.56f, 0.1f, 5.4f}, kBodyShade);   // mudguard
    }
}

void TankTurret(Kit& k) {
    k.Hex({0.0f, 0.0f, 0.0f}, {1.9f, 0.62f, 2.2f}, kBody);
    k.Cyl({0.0f, 0.36f, -0.3f}, {0.5f, 0.14f, 0.5f}, kBodyShade);
    k.Cyl({0.0f, 0.0f, 1.9f}, {0.22f, 2.2f, 0.22f}, kBodyShade, {90.0f, 0.0f, 0.0f});
    k.Cyl({0.0f, 0.0f, 3.0f}, {0.3f, 0.3f, 0.3f}, kDark, {90.0f, 0.0f, 0.0f});
}

void Boat(Kit& k) {
    k.Box({0.0f, 0.6f, -0.6f}, {3.0f, 1.2f, 5.6f}, kBody);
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

void House(Kit& k) {
    k.Box({0.0f, 0.1f, 0.0f}, {5.6f, 0.2f, 5.6f}, kTrim);
    k.Box({0.0f, 1.7f, 0.0f}, {5.2f, 3.1f, 5.2f}, kBody);
    k.Roof({0.0f, 4.2f, 0.0f}, {6.0f, 2.3f, 6.0f}, Rgb(220, 92, 72));
    k.Box({1.6f, 4.5f, -1.2f}, {0.6f, 1.6f, 0.6f}, Rgb(190, 110, 90));
    k.Box({0.0f, 1.0f, 2.61f}, {1.0f, 1.7f, 0.06f}, Rgb(150, 96, 60));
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
    for (int i = 0; i < 8; ++i) {                                               // striped awning
        float x = -2.19f + 0.625f * static_cast<float>(i);
        k.Box({x, 2.75f, 1.55f}, {0.625f, 0.1f, 1.6f}, i % 2 ? kOffWhite : kBody, {-18.0f, 0.0f, 0.0f});
    }
    k.Box({0.0f, 2.9f, -0.3f}, {4.8f, 0.2f, 3.4f}, kBodyShade);
    k.Box({0.0f, 3.3f, 0.9f}, {3.0f, 0.5f, 0.12f}, kBody);
    k.Box({0.0f, 3.3f, 0.97f}, {2.6f, 0.3f, 0.02f}, kOffWhite);
    k.Ball({-1.2f, 1.15f, 1.5f}, {0.4f, 0.3f, 0.4f}, kOrange);
    k.Ball({1.1f, 1.15f, 1.5f}, {0.4f, 0.3f, 0.4f}, kLime);
}

void Bus(Kit& k) {
    for (float x : {-1.12f, 1.12f})
        for (float z : {-3.0f, 2.9f}) k.Wheel({x, 0.5f, z}, 1.0f, 0.36f);
    k.Box({0.0f, 1.75f, 0.0f}, {2.6f, 2.5f, 9.0f}, kBody);
    k.Box({0.0f, 2.3f, -0.3f}, {2.62f, 0.85f, 7.6f}, kWindow);
    k.Box({0.0f, 2.05f, 4.51f}, {2.3f, 1.3f, 0.04f}, kWindow);
    k.Box({0.0f, 1.0f, 0.0f}, {2.63f, 0.16f, 9.02f}, kBodyShade);
    k.Box({0.0f, 3.08f, 0.0f}, {2.3f, 0.12f, 8.4f}, kOffWhite);
    k.Box({0.0f, 3.2f, -2.0f}, {1.2f, 0.2f, 1.6f}, kTrim);
    for (float x : {-0.9f, 0.9f}) k.Box({x, 0.9f, 4.51f}, {0.36f, 0.2f, 0.04f}, kLight);
    k.Box({1.31f, 1.3f, 3.3f}, {0.04f, 2.0f, 1.0f}, kDark);  // door
}

void Barn(Kit& k) {
    k.Box({0.0f, 2.3f, 0.0f}, {8.0f, 4.6f, 10.0f}, kBodyShade);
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
    for (float z = -3.3f; z <= 3.31f; z += 0.6f)
        for (float x : {-1.27f, 1.27f}) k.Box({x, 1.4f, z}, {0.05f, 2.6f, 0.3f}, kBody);
    k.Box({0.0f, 2.77f, 0.0f}, {2.6f, 0.06f, 7.5f}, kBody);
    k.Box({0.0f, 0.04f, 0.0f}, {2.6f, 0.08f, 7.5f}, kDark);
    for (float x : {-0.6f, 0.6f}) k.Box({x, 1.4f, 3.71f}, {0.1f, 2.5f, 0.04f}, kTrim);
    for (float z : {-3.7f, 3.7f}) k.Box({0.0f, 1.4f, z}, {2.6f, 2.8f, 0.1f}, kBody);
}

void Helicopter(Kit& k) {
    k.Ball({0.0f, 1.5f, 1.4f}, {2.4f, 2.2f, 3.8f}, kBody);                     // cabin
    k.Ball({0.0f, 1.75f, 2.55f}, {1.9f, 1.4f, 1.9f}, kWindow);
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

void RotorMain(Kit& k) {
    k.Cyl({0.0f, 0.0f, 0.0f}, {0.55f, 0.25f, 0.55f}, kDark);
    k.Box({0.0f, 0.06f, 0.0f}, {0.42f, 0.06f, 9.6f}, kDark);
    k.Box({0.0f, 0.06f, 0.0f}, {9.6f, 0.06f, 0.42f}, kDark);
}

void PinwheelStick(Kit& k) {
    k.Cyl({0.0f, 1.0f, 0.0f}, {0.08f, 2.0f, 0.08f}, kOffWhite);
    k.Cyl({0.0f, 0.03f, 0.0f}, {0.3f, 0.06f, 0.3f}, kTrim);
}

void PinwheelWheel(Kit& k) {
    const Color colours[] = {kRed, kYellow, kSky, kGreen};
    for (int i = 0; i < 4; ++i) {
        const float a = 90.0f * static_cast<float>(i);
        const float rad = a * kPi / 180.0f;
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

void RadarBase(Kit& k) {
    k.Box({0.0f, 0.5f, 0.0f}, {3.2f, 1.0f, 3.2f}, kBodyShade);
    k.Box({0.0f, 1.15f, 0.0f}, {2.2f, 0.3f, 2.2f}, kTrim);
    k.Cyl({0.0f, 2.8f, 0.0f}, {0.8f, 3.4f, 0.8f}, kBody);
    k.Box({1.61f, 0.5f, 0.0f}, {0.04f, 0.8f, 0.8f}, kDark);
}

void RadarTurret(Kit& k) {
    k.Cyl({0.0f, 0.0f, 0.0f}, {1.6f, 0.5f, 1.6f}, kBodyShade);
    k.Box({0.0f, 0.6f, 0.2f}, {0.5f, 1.2f, 0.5f}, kTrim, {-30.0f, 0.0f, 0.0f});
    k.CylFine({0.0f, 1.5f, 0.8f}, {5.4f, 0.3f, 5.4f}, kBody, {-60.0f, 0.0f, 0.0f});
    k.CylFine({0.0f, 1.56f, 0.84f}, {4.4f, 0.3f, 4.4f}, kOffWhite, {-60.0f, 0.0f, 0.0f});
    k.Cyl({0.0f, 2.0f, 1.4f}, {0.12f, 1.8f, 0.12f}, kDark, {-60.0f, 0.0f, 0.0f});
    k.Ball({0.0f, 2.45f, 2.2f}, {0.4f, 0.4f, 0.4f}, kRed);
}

void WindmillBody(Kit& k) {
    k.Hex({0.0f, 2.6f, 0.0f}, {5.6f, 5.2f, 5.6f}, kBody);
    k.Hex({0.0f, 7.2f, 0.0f}, {4.6f, 4.0f, 4.6f}, kBody);
    k.Hex({0.0f, 10.6f, 0.0f}, {3.8f, 2.8f, 3.8f}, kBody);
    k.Hex({0.0f, 5.25f, 0.0f}, {5.8f, 0.3f, 5.8f}, kBodyShade);
    k.Cone({0.0f, 13.2f, 0.0f}, {4.4f, 2.6f, 4.4f}, Rgb(200, 96, 70));
    k.Box({0.0f, 1.1f, 2.45f}, {1.2f, 2.2f, 0.06f}, Rgb(140, 90, 60));
    k.Box({0.0f, 7.4f, 2.1f}, {0.8f, 1.0f, 0.06f}, kWindow);
    k.Box({0.0f, 3.8f, 2.62f}, {0.8f, 1.0f, 0.06f}, kWindow);
}

void WindmillSails(Kit& k) {
    k.Cyl({0.0f, 0.0f, 0.0f}, {0.9f, 1.0f, 0.9f}, kDark, {90.0f, 0.0f, 0.0f});
    for (float a : {0.0f, 90.0f}) {
        k.Box({0.0f, 0.0f, 0.35f}, {0.2f, 7.8f, 0.12f}, kWood, {0.0f, 0.0f, a});
    }
    for (int i = 0; i < 4; ++i) {
        float a = 90.0f * static_cast<float>(i);
        float r = 2.3f;
        float rad = a * kPi / 180.0f;
        k.Box({-std::sin(rad) * r, std::cos(rad) * r, 0.42f}, {0.9f, 3.2f, 0.05f}, kOffWhite, {0.0f, 0.0f, a});
    }
}

void Apartment(Kit& k) {
    k.Box({0.0f, 10.0f, 0.0f}, {11.6f, 20.0f, 11.6f}, kBody);
    for (int f = 0; f < 7; ++f) {
        float y = 2.2f + 2.6f * static_cast<float>(f);
        k.Box({0.0f, y, 0.0f}, {11.7f, 1.2f, 11.7f}, kWindow);
    }
    for (float x : {-3.9f, 0.0f, 3.9f}) {
        k.Box({x, 10.0f, 0.0f}, {0.5f, 19.6f, 11.8f}, kBody);
        k.Box({0.0f, 10.0f, x}, {11.8f, 19.6f, 0.5f}, kBody);
    }
    k.Box({0.0f, 20.0f, 0.0f}, {12.0f, 0.6f, 12.0f}, kBodyShade);
    k.Box({2.5f, 20.9f, -2.0f}, {2.4f, 1.4f, 2.4f}, kTrim);
    k.Box({0.0f, 0.9f, 5.86f}, {2.4f, 1.8f, 0.1f}, kDark);
    k.Box({0.0f, 1.95f, 6.3f}, {3.0f, 0.15f, 1.0f}, kBodyShade);
}

void Tower(Kit& k) {
    k.Box({0.0f, 0.3f, 0.0f}, {9.0f, 0.6f, 9.0f}, kTrim);
    k.Box({0.0f, 9.0f, 0.0f}, {7.6f, 17.0f, 7.6f}, kBody);
    for (int f = 0; f < 5; ++f)
        k.Box({0.0f, 3.0f + 3.0f * static_cast<float>(f), 0.0f}, {7.7f, 1.4f, 7.7f}, kWindow);
    k.Box({0.0f, 17.8f, 0.0f}, {8.4f, 0.8f, 8.4f}, kBodyShade);
    k.Cyl({0.0f, 20.0f, 0.0f}, {6.4f, 3.6f, 6.4f}, kBody);
    k.CylFine({0.0f, 22.6f, 0.0f}, {9.4f, 1.8f, 9.4f}, kWindow);
    k.CylFine({0.0f, 23.8f, 0.0f}, {10.6f, 0.6f, 10.6f}, kBodyShade);
    k.Cone({0.0f, 25.4f, 0.0f}, {2.4f, 2.6f, 2.4f}, kBody);
    k.Cyl({0.0f, 27.3f, 0.0f}, {0.2f, 1.4f, 0.2f}, kDark);
    k.Ball({0.0f, 27.95f, 0.0f}, {0.4f, 0.4f, 0.4f}, kRed);
    k.Box({0.0f, 1.3f, 3.82f}, {2.2f, 2.2f, 0.08f}, kDark);
}

void Hangar(Kit& k) {
    // A half cylinder lying along z: the hull, ribs and the front and back walls.
    k.CylFine({0.0f, 0.0f, 0.0f}, {16.0f, 19.6f, 26.0f}, kBodyShade, {90.0f, 0.0f, 0.0f});
    for (float z = -8.0f; z <= 8.01f; z += 4.0f)
        k.CylFine({0.0f, 0.0f, z}, {16.3f, 0.5f, 26.3f}, kBody, {90.0f, 0.0f, 0.0f});
    k.CylFine({0.0f, 0.0f, 9.9f}, {16.2f, 0.4f, 26.2f}, kBody, {90.0f, 0.0f, 0.0f});
    k.Box({0.0f, 4.6f, 9.92f}, {10.0f, 9.2f, 0.2f}, kDark);
    for (float x = -4.0f; x <= 4.01f; x += 2.0f) k.Box({x, 4.6f, 10.04f}, {0.12f, 9.0f, 0.06f}, kTrim);
    k.Box({0.0f, 10.2f, 9.95f}, {5.0f, 1.0f, 0.2f}, kOffWhite);
}

void Warehouse(Kit& k) {
    k.Box({0.0f, 3.6f, 0.0f}, {14.0f, 7.2f, 20.0f}, kBody);
    k.Roof({0.0f, 8.6f, 0.0f}, {20.4f, 2.8f, 14.4f}, Rgb(140, 150, 160), {0.0f, 90.0f, 0.0f});
    for (float x : {-3.5f, 3.5f}) {
        k.Box({x, 2.6f, 10.02f}, {4.6f, 5.2f, 0.08f}, kTrim);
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
    k.Box({3.75f, 13.7f, 0.0f}, {0.08f, 2.0f, 2.0f}, kOffWhite);
}

void Lighthouse(Kit& k) {
    k.Cyl({0.0f, 0.8f, 0.0f}, {7.0f, 1.6f, 7.0f}, kTrim);
    k.Cyl({0.0f, 11.0f, 0.0f}, {5.0f, 18.8f, 5.0f}, kBody);
    for (int i = 0; i < 3; ++i)
        k.Cyl({0.0f, 5.0f + 5.6f * static_cast<float>(i), 0.0f}, {5.1f, 2.6f, 5.1f}, Color(0.6f, 0.6f, 0.62f, 1.0f));
    k.Cyl({0.0f, 20.5f, 0.0f}, {6.2f, 0.5f, 6.2f}, kDark);
    k.Cyl({0.0f, 22.0f, 0.0f}, {3.4f, 2.6f, 3.4f}, kLight);
    for (float a = 0.0f; a < 180.0f; a += 45.0f)
        k.Box({0.0f, 22.0f, 0.0f}, {3.5f, 2.6f, 0.12f}, kDark, {0.0f, a, 0.0f});
    k.Cone({0.0f, 24.5f, 0.0f}, {4.0f, 2.4f, 4.0f}, kDark);
    k.Ball({0.0f, 25.8f, 0.0f}, {0.5f, 0.5f, 0.5f}, kDark);
    k.Box({0.0f, 2.6f, 2.45f}, {1.2f, 2.0f, 0.1f}, kDark);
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
        float a = 2.0f * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(kSegments);
        float ca = std::cos(a), sa = std::sin(a);
        float yaw = -a * 180.0f / kPi + 90.0f;
        // Stands rise outwards in three rows; the outer wall carries the roof.
        float seg = 4.9f;
        k.Box({ca * 11.2f, 2.0f, sa * 10.2f}, {seg * 0.8f, 4.0f, 2.4f}, i % 2 ? kBody : kBodyShade, {-28.0f, yaw, 0.0f});
        k.Box({ca * 12.8f, 5.5f, sa * 11.8f}, {seg * 0.92f, 4.0f, 2.4f}, i % 2 ? kBodyShade : kBody, {-28.0f, yaw, 0.0f});
        k.Box({ca * 14.3f, 6.0f, sa * 13.3f}, {seg, 12.0f, 1.0f}, kBody, {0.0f, yaw, 0.0f});
        k.Box({ca * 13.2f, 12.6f, sa * 12.2f}, {seg, 0.4f, 3.6f}, kOffWhite, {12.0f, yaw, 0.0f});
    }
    for (float x : {-13.0f, 13.0f})
        for (float z : {-12.0f, 12.0f}) {
            k.Cyl({x, 8.0f, z}, {0.5f, 16.0f, 0.5f}, kTrim);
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
    for (float y = 3.5f; y < 40.0f; y += 3.0f) {
        for (float s : {-1.2f, 1.2f}) {
            k.Box({0.0f, y, s}, {2.4f, 0.2f, 0.2f}, kBody);
            k.Box({s, y, 0.0f}, {0.2f, 0.2f, 2.4f}, kBody);
            k.Box({0.0f, y + 1.5f, s}, {0.16f, 3.4f, 0.16f}, kBodyShade, {0.0f, 0.0f, 38.0f});
            k.Box({s, y + 1.5f, 0.0f}, {0.16f, 3.4f, 0.16f}, kBodyShade, {38.0f, 0.0f, 0.0f});
        }
    }
    k.Box({0.0f, 41.2f, 1.2f}, {2.4f, 2.2f, 2.4f}, kOffWhite);   // cab
    k.Box({0.0f, 41.4f, 2.42f}, {2.0f, 1.2f, 0.06f}, kWindow);
    k.Box({0.0f, 43.3f, 4.5f}, {1.2f, 1.2f, 13.0f}, kBody);      // jib
    k.Box({0.0f, 43.3f, -6.5f}, {1.2f, 1.0f, 9.0f}, kBody);      // counter-jib
    k.Box({0.0f, 42.2f, -9.6f}, {2.6f, 2.2f, 2.6f}, kTrim);      // counterweight
    k.Pyramid({0.0f, 45.0f, 0.0f}, {1.8f, 2.0f, 1.8f}, kBody);
    k.Box({0.0f, 44.6f, 5.5f}, {0.1f, 0.1f, 11.2f}, kDark, {-9.5f, 0.0f, 0.0f});
    k.Box({0.0f, 44.6f, -5.0f}, {0.1f, 0.1f, 10.2f}, kDark, {10.5f, 0.0f, 0.0f});
    k.Box({0.0f, 37.6f, 9.5f}, {0.08f, 10.6f, 0.08f}, kDark);    // hook line
    k.Box({0.0f, 32.0f, 9.5f}, {0.9f, 0.9f, 0.9f}, kYellow);
}

struct KindDef {
    const char* name;
    Vector3 drawn;     ///< the size the builder's drawing is made at (not the kind's size)
    void (*build)(Kit&);
    void (*buildPart)(Kit&) = nullptr;
    const char* partName = nullptr;
    Vector3 partOffset{0.0f};
};

const std::vector<KindDef>& Defs() {
    static const std::vector<KindDef> defs = {
        {"person", {0.5f, 1.7f, 0.5f}, Person},
        {"soldier", {0.55f, 1.75f, 0.55f}, Soldier},
        {"chick", {0.4f, 0.4f, 0.5f}, Chick},
        {"cone", {0.5f, 0.75f, 0.5f}, TrafficCone},
        {"bench", {1.0f, 0.55f, 0.45f}, Bench},
        {"hydrant", {0.4f, 0.75f, 0.4f}, Hydrant},
        {"crate", {0.9f, 0.9f, 0.9f}, Crate},
        {"sign", {0.8f, 1.8f, 0.15f}, Sign},
        {"pinwheel", {0.6f, 2.3f, 0.3f}, PinwheelStick, PinwheelWheel, "Wheel", {0.0f, 1.95f, 0.1f}},
        {"buoy", {1.0f, 1.6f, 1.0f}, Buoy},
        {"car", {1.8f, 1.4f, 3.8f}, Car},
        {"taxi", {1.8f, 1.5f, 3.8f}, Taxi},
        {"jeep", {1.9f, 1.7f, 3.4f}, Jeep},
        {"tree", {2.6f, 5.0f, 2.6f}, Tree},
        {"pine", {2.2f, 6.0f, 2.2f}, Pine},
        {"bush", {1.6f, 1.1f, 1.6f}, Bush},
        {"cow", {1.0f, 1.5f, 2.2f}, Cow},
        {"lamp", {0.5f, 5.0f, 1.6f}, Lamp},
        {"tractor", {2.0f, 2.4f, 3.4f}, Tractor},
        {"forklift", {1.4f, 2.2f, 2.6f}, Forklift},
        {"tank", {3.2f, 2.3f, 5.6f}, TankHull, TankTurret, "turret", {0.0f, 1.45f, -0.3f}},
        {"boat", {3.0f, 2.6f, 7.0f}, Boat},
        {"house", {6.0f, 5.5f, 6.0f}, House},
        {"kiosk", {5.0f, 3.5f, 4.0f}, Kiosk},
        {"bus", {2.6f, 3.2f, 9.0f}, Bus},
        {"barn", {8.0f, 7.0f, 10.0f}, Barn},
        {"container", {2.6f, 2.8f, 7.5f}, Container},
        {"radar", {6.0f, 8.0f, 6.0f}, RadarBase, RadarTurret, "radar_turret", {0.0f, 4.6f, 0.0f}},
        {"helicopter", {4.0f, 3.3f, 10.0f}, Helicopter, RotorMain, "rotor_main", {0.0f, 3.1f, 1.2f}},
        {"windmill", {8.0f, 16.0f, 8.0f}, WindmillBody, WindmillSails, "Sails", {0.0f, 11.0f, 2.6f}},
        {"apartment", {12.0f, 20.0f, 12.0f}, Apartment},
        {"tower", {11.0f, 28.0f, 11.0f}, Tower},
        {"hangar", {16.0f, 13.0f, 20.0f}, Hangar},
        {"warehouse", {14.0f, 10.0f, 20.0f}, Warehouse},
        {"watertower", {8.0f, 18.0f, 8.0f}, WaterTower},
        {"lighthouse", {7.0f, 26.0f, 7.0f}, Lighthouse},
        {"skyscraper", {20.0f, 55.0f, 20.0f}, Skyscraper},
        {"stadium", {30.0f, 16.0f, 28.0f}, Stadium},
        {"crane", {16.0f, 46.0f, 22.0f}, Crane},
    };
    return defs;
}

const KindDef* FindDef(const std::string& kind) {
    for (const KindDef& d : Defs())
        if (kind == d.name) return &d;
    return nullptr;
}

// Sizes and classes of the kinds, read once from content/maps/kinds.json: the one table of them,
// which the map generator reads too. A kind the file doesn't list (or a file missing or damaged)
// is logged; its model is then drawn at the builder's own size, of class 0.
struct KindTable {
    std::map<std::string, Vector3> size;
    std::map<std::string, int> cls;
};

const KindTable& Table() {
    static const KindTable table = [] {
        KindTable t;
        const std::string path = std::string(TORNADO_CONTENT_DIR) + "/maps/kinds.json";
        std::string text, error;
        if (!FileSystem::ReadText(path, text, &error)) {
            Debug::LogError("kinds: cannot read " + path + ": " + error);
            return t;
        }
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (!j.is_object()) {
            Debug::LogError("kinds: " + path + " is not a JSON object");
            return t;
        }
        for (auto& [name, entry] : j.items()) {
            if (!entry.is_object()) continue;
            auto s = entry.find("size");
            if (s != entry.end() && s->is_array() && s->size() == 3 && (*s)[0].is_number() &&
                (*s)[1].is_number() && (*s)[2].is_number()) {
                Vector3 v((*s)[0].get<float>(), (*s)[1].get<float>(), (*s)[2].get<float>());
                if (v.x > 0.0f && v.y > 0.0f && v.z > 0.0f && std::isfinite(v.x + v.y + v.z)) t.size[name] = v;
            }
            auto c = entry.find("class");
            if (c != entry.end() && c->is_number_integer()) t.cls[name] = c->get<int>();
        }
        for (const KindDef& d : Defs())
            if (!t.size.count(d.name) || !t.cls.count(d.name))
                Debug::LogError(std::string("kinds: ") + path + " gives no size or class of " + d.name);
        return t;
    }();
    return table;
}

std::mutex& CacheMutex() { static std::mutex m; return m; }

}  // namespace

const std::vector<std::string>& Kinds() {
    static const std::vector<std::string> kinds = [] {
        std::vector<std::string> v;
        for (const KindDef& d : Defs()) v.push_back(d.name);
        return v;
    }();
    return kinds;
}

Vector3 NaturalSize(const std::string& kind) {
    const KindTable& t = Table();
    auto it = t.size.find(kind);
    if (it != t.size.end()) return it->second;
    const KindDef* def = FindDef(kind);
    return def ? def->drawn : Vector3(1.0f);
}

int DefaultClass(const std::string& kind) {
    const KindTable& t = Table();
    auto it = t.cls.find(kind);
    return it == t.cls.end() ? 0 : it->second;
}

namespace {

Model MakeModel(const std::string& kind) {
    Model model;
    const KindDef* def = FindDef(kind);
    if (!def) {
        Kit k;
        k.Box({0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, kBody);
        model.body = render::RegisterMesh(k.Build());
        return model;
    }
    const Vector3 stretch = NaturalSize(kind) / def->drawn;
    Kit body;
    def->build(body);
    model.body = render::RegisterMesh(body.Build(stretch));
    if (def->buildPart) {
        Kit part;
        def->buildPart(part);
        model.parts.push_back(
            MovingPart{def->partName, render::RegisterMesh(part.Build(stretch)), def->partOffset * stretch});
    }
    return model;
}

}  // namespace

const Model& ModelOf(const std::string& kind) {
    std::lock_guard<std::mutex> lock(CacheMutex());
    static std::map<std::string, Model> cache;
    auto it = cache.find(kind);
    if (it == cache.end()) it = cache.emplace(kind, MakeModel(kind)).first;
    return it->second;
}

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
        k.Ball({0.0f, 0.0f, 0.0f}, {0.55f, 0.36f, 0.45f}, kWhite);
        k.Ball({0.3f, -0.04f, 0.05f}, {0.4f, 0.28f, 0.36f}, kWhite);
        k.Ball({-0.3f, -0.05f, -0.04f}, {0.42f, 0.26f, 0.34f}, kWhite);
        k.Ball({0.1f, 0.1f, -0.05f}, {0.34f, 0.26f, 0.3f}, kWhite);
        return render::RegisterMesh(k.Build());
    }();
    return id;
}

render::MeshId CrystalPlateMesh() {
    static const render::MeshId id = [] {
        Kit k;
        k.Hex({0.0f, 0.0f, 0.0f}, {0.8f, 0.06f, 0.8f}, kWhite);
        k.Hex({0.0f, 0.03f, 0.0f}, {0.6f, 0.04f, 0.6f}, Color(0.8f, 0.8f, 0.85f, 1.0f));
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
