#pragma once
// What brings a kind of map object to life besides swallowing: people, soldiers, chicks and cows
// that flee the player, helicopter rotors, radar dishes and windmill sails that turn with the
// player's level and nearness, tanks that know their turret, boats and buoys that bob on the
// water, pinwheels that spin, lighthouse lanterns that turn. Content only attaches the behaviours and gives them their scene
// values.
#include <string>
#include "platform/core/GameObject.h"

namespace props {

/// Adds the behaviours of `kind` to a freshly built map object. `index` (the object's place in its
/// map) varies the scene values from one object to the next; `onRoute` tells a route driver.
void AddKindBehaviours(GameObject* go, const std::string& kind, int index, bool onRoute);

/// Adds what a whole map variant needs for them to its root: the crowd that steps its creatures
/// and the pass that turns its gold pieces.
void AddMapBehaviours(GameObject* mapRoot);

/// The idle animation value of the soldier at `index`: mostly 0 (idle), some 1 (wave), 3 (look
/// around), 4 (drill), 2 (jog on the spot) and 5 (stand still, never running).
int SoldierState(int index);

}  // namespace props
