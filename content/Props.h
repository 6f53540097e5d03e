#pragma once
// What brings a kind of map object to life besides swallowing: people, soldiers, chicks and cows
// that flee the player, radar dishes and windmill sails that turn, boats that bob on the water.
// Content only attaches the behaviours and gives them their scene values.
#include <string>
#include "platform/core/GameObject.h"

namespace props {

/// Adds the behaviours of `kind` to a freshly built map object. `index` (the object's place in its
/// map) varies the scene values from one object to the next; `onRoute` tells a route driver.
void AddKindBehaviours(GameObject* go, const std::string& kind, int index, bool onRoute);

}  // namespace props
