#pragma once
// The rules every tornado plays by, the player's and the rivals' alike: levels and the experience
// they need, how experience is gained, the map rectangle and the spawn area, what a tornado of a
// level swallows or shakes, the shield, and the points of each size class. The player
// (Player_Control), the rivals (Enemy_Control), the swallowable objects (Object_Control) and the
// match manager (GoManage) read them from here, and the level badges (LevelBadges).
//
// tools/gen_maps.py reads the tables marked "read by tools/gen_maps.py" for its test bot: keep
// each of them on one line, as a brace list of numbers.
#include "state/Saturating.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/ui/UI.h"

namespace rules {

// ---- levels ---------------------------------------------------------------------------------

constexpr int kTopLevel = 5;

/// Experience needed at each level 1..5 to reach the next (index 0 unused); read by tools/gen_maps.py.
constexpr int kExpNeeded[] = {0, 10, 60, 180, 300, 450};
/// The factor on a tornado's scale on reaching each level 2..5 (index 0 and 1 unused); read by tools/gen_maps.py.
constexpr float kLevelScale[] = {1.0f, 1.0f, 1.75f, 1.75f, 1.65f, 1.6f};
/// The tornado effect's particle scale (`ScalSize`) set on reaching each level 2..5.
constexpr float kLevelParticleScale[] = {1.0f, 1.0f, 2.0f + 0.01f * 2.0f, 1.95f, 1.7f, 1.4f};
/// The length of the effect's "Mag1" shape set on reaching each level; < 0 leaves it as it is.
constexpr float kLevelMagLength[] = {-1.0f, -1.0f, -1.0f, 4.0f, 3.0f, 2.0f};

/// The experience needed at `level` (levels out of 1..5 count as the nearest end).
constexpr int ExpNeeded(int level) {
    return kExpNeeded[level < 1 ? 1 : level > kTopLevel ? kTopLevel : level];
}

/// Experience gain of n for a tornado with `currentExp` of `exp` and its bar: the bar grows by
/// n / exp; a full bar empties (whatever was beyond the threshold is dropped). True when the
/// tornado now levels up (its UpgradeFill runs next).
inline bool GainExp(int& currentExp, int exp, Image* bar, int n) {
    currentExp = AddPoints(currentExp, n);
    if (bar && exp != 0) bar->SetFillAmount(bar->fillAmount() + static_cast<float>(n) / static_cast<float>(exp));
    if (currentExp < exp) return false;
    currentExp = 0;
    if (bar) bar->SetFillAmount(0.0f);
    return true;
}

// ---- size classes -----------------------------------------------------------------------------

/// The points (and experience) of size classes 0..4; read by tools/gen_maps.py.
constexpr int kClassPoints[] = {1, 3, 6, 12, 30};

/// What a tornado of `level` does to an object of size class `cls` it touches.
enum class Touch { Swallow, Shake, Nothing };
constexpr Touch TouchOf(int level, int cls) {
    if (cls < level) return Touch::Swallow;
    if (cls == level && level >= 1 && level <= 4) return Touch::Shake;
    return Touch::Nothing;
}
constexpr bool Swallows(int level, int cls) { return cls < level; }

/// A tornado eats another whose level is smaller (the same level: neither eats the other).
constexpr bool EatsTornado(int eaterLevel, int eatenLevel) { return eaterLevel > eatenLevel; }

// ---- the map ----------------------------------------------------------------------------------

/// Tornadoes are kept inside x in [-199, 199] and z in [-111.5, 111.5], the same on every map.
constexpr float kMapHalfX = 199.0f;
constexpr float kMapHalfZ = 111.5f;
/// A wandering rival turns back once it is beyond these.
constexpr float kTurnBackX = 198.0f;
constexpr float kTurnBackZ = 110.0f;

/// `p` moved inside the map rectangle; its height is kept.
inline Vector3 ClampToMap(Vector3 p) {
    if (p.x < -kMapHalfX) p.x = -kMapHalfX;
    else if (p.x > kMapHalfX) p.x = kMapHalfX;
    if (p.z < -kMapHalfZ) p.z = -kMapHalfZ;
    else if (p.z > kMapHalfZ) p.z = kMapHalfZ;
    return p;
}

/// A spawn point of gold and rivals: whole-number x in -197..197, z in -109..108 (x drawn first).
inline Vector3 RandomSpawnPoint(float y) {
    const int x = Random::Range(-197, 198);
    const int z = Random::Range(-109, 109);
    return Vector3(static_cast<float>(x), y, static_cast<float>(z));
}

// ---- the shield -------------------------------------------------------------------------------

/// How long a tornado is shielded after coming back (a revival, a rival's return).
constexpr float kShieldSeconds = 5.0f;

}  // namespace rules
