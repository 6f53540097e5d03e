#pragma once
// The drawings of the map's kinds, one function a kind (two for a kind with a moving part), shared
// by the model files of each family and the table of kinds in Models.cpp. Each draws its kind at a
// size of its own with the model kit; Models.cpp stretches the result to the kind's size.
#include "content/ModelKit.h"
#include "content/Palette.h"

namespace models::builders {

using namespace palette;

inline constexpr float kPi = 3.14159265358979f;

inline constexpr Color kBody = kWhite;  // painted by the material tint
inline constexpr Color kBodyShade = Color(0.82f, 0.82f, 0.82f, 1.0f);
inline constexpr Color kTrim = Color(0.62f, 0.62f, 0.64f, 1.0f);
inline constexpr Color kDark = Color(0.32f, 0.33f, 0.38f, 1.0f);
inline constexpr Color kWindow = Color(0.30f, 0.42f, 0.58f, 1.0f);
inline constexpr Color kLight = Color(1.0f, 0.97f, 0.78f, 1.0f);
inline constexpr Color kTrunk = Color(0.62f, 0.42f, 0.26f, 1.0f);

// people and animals (ModelsPeople.cpp)
void Person(Kit& k);
void Soldier(Kit& k);
void Chick(Kit& k);
void Cow(Kit& k);

// street things and greenery (ModelsStreet.cpp)
void TrafficCone(Kit& k);
void Bench(Kit& k);
void Hydrant(Kit& k);
void Crate(Kit& k);
void Sign(Kit& k);
void Lamp(Kit& k);
void PinwheelStick(Kit& k);
void PinwheelWheel(Kit& k);
void Buoy(Kit& k);
void Tree(Kit& k);
void Pine(Kit& k);
void Bush(Kit& k);

// vehicles (ModelsVehicles.cpp)
void Car(Kit& k);
void Taxi(Kit& k);
void Jeep(Kit& k);
void Tractor(Kit& k);
void Forklift(Kit& k);
void TankHull(Kit& k);
void TankTurret(Kit& k);
void Boat(Kit& k);
void Bus(Kit& k);
void Helicopter(Kit& k);
void RotorMain(Kit& k);

// buildings and structures (ModelsBuildings.cpp)
void House(Kit& k);
void Kiosk(Kit& k);
void Barn(Kit& k);
void Container(Kit& k);
void RadarBase(Kit& k);
void RadarTurret(Kit& k);
void WindmillBody(Kit& k);
void WindmillSails(Kit& k);
void Apartment(Kit& k);
void Tower(Kit& k);
void Hangar(Kit& k);
void Warehouse(Kit& k);
void WaterTower(Kit& k);
void Lighthouse(Kit& k);
void LighthouseBeacon(Kit& k);
void Skyscraper(Kit& k);
void Stadium(Kit& k);
void Crane(Kit& k);
}  // namespace models::builders
