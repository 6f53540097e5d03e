#pragma once
// The match HUD, laid out for 1920x1080 landscape: the leaderboard with the player's own row and
// rank, the clock, the experience bar, the player card with level, gold and rivals eaten, the boost
// button, the shield marker, the first-match hint, the death panel and the results panel.
#include "platform/core/GameObject.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/ui/UI.h"

class UIManager;

namespace hud {

/// What the rest of the scene binds to.
struct Hud {
    GameObject* canvas = nullptr;        ///< "Canvas": the HUD root with UIManager
    UIManager* manager = nullptr;
    Transform* rankPanel = nullptr;      ///< leaderboard rows, the player's own row last
    Text* playerRank = nullptr;          ///< the player's rank (in the own row)
    Text* selfName = nullptr;            ///< the player's nickname on the player card
    Text* playerLevel = nullptr;         ///< the player's level on the player card
    Image* expBar = nullptr;             ///< the player's experience bar
    Text* beatCount = nullptr;           ///< rivals eaten
    GameObject* invincible = nullptr;    ///< shown while the player is shielded
};

/// Builds the root "Canvas" with UIManager and every HUD element bound to it.
Hud BuildHud();

/// Builds the root "BriskoControlsCanvas": the joystick driving `player`, drawn under the HUD.
VirtualJoystick* BuildControls(Transform* player);

}  // namespace hud
