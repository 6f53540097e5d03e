/*
 * Attaches behaviour components to map objects that are already built, chosen by the name of their
 * kind, and sets a few starting values on them. AddKindBehaviours works on one object and
 * AddMapBehaviours on the root of a map.
 */
#include "content/Props.h"

#include "match/world/Chick_Control.h"
#include "match/world/CreatureCrowd.h"
#include "match/world/GoldRot.h"
#include "match/world/ObjectFloat.h"
#include "match/world/OrdinaryPerson_Control.h"
#include "match/world/ReactiveSpinner.h"
#include "match/world/Rotate.h"
#include "match/world/SoldierPerson_Control.h"
#include "match/world/WinCanRot.h"
#include "platform/motion/PathMover.h"
#include "platform/physics/Collider.h"

namespace props {

int SoldierState(int index) {
    // A fixed mix, scattered by a small hash of the soldier's place in the map.
    static constexpr int kMix[20] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 3, 3, 3, 4, 4, 4, 2, 2, 5, 5};
    // The unsigned product wraps, and the better mixed high bits pick the entry. Index 2 gives
    // 15470, 15470 % 20 is 10, and kMix[10] is 3. The same index gives the same state on each run.
    const unsigned h = static_cast<unsigned>(index) * 2654435761u;
    return kMix[(h >> 16) % 20];
}

void AddKindBehaviours(GameObject* go, const std::string& kind, int index, bool onRoute) {
    if (kind == "chick" || kind == "cow") {
        go->AddComponent<Chick_Control>();  // "Cow" by its name: farther reach, faster run
    } else if (kind == "person") {
        go->AddComponent<OrdinaryPerson_Control>();
    } else if (kind == "soldier") {
        go->AddComponent<SoldierPerson_Control>()->StateNum = SoldierState(index);
    } else if (kind == "helicopter") {
        go->AddComponent<Aircraft_Control>();
    } else if (kind == "radar") {
        go->AddComponent<Radar_Control>();
    } else if (kind == "windmill") {
        go->AddComponent<WinDmill_Control>();
    } else if (kind == "tank") {
        go->AddComponent<Tank_Control>();
    } else if (kind == "pinwheel") {
        // The child must exist before this call; without a "Wheel" nothing is attached. Speeds run
        // from 6 to 10, so index 7 gets 8.
        if (Transform* wheel = go->transform->Find("Wheel")) wheel->gameObject->AddComponent<WinCanRot>()->speed = 6 + index % 5;
    } else if (kind == "lighthouse") {
        if (Transform* beacon = go->transform->Find("Beacon")) beacon->gameObject->AddComponent<Rotate>()->Rot = 45.0f;
    } else if ((kind == "boat" || kind == "buoy") && !onRoute) {
        go->AddComponent<ObjectFloat>()->dis = -0.3f;
        go->AddComponent<KinematicBody>(); // it bobs: a body that moves, touching only tornadoes
    }
}

void AddMapBehaviours(GameObject* mapRoot) {
    // Nothing checks for earlier components, so call this once for each root.
    mapRoot->AddComponent<CreatureCrowd>();
    mapRoot->AddComponent<GoldSpin>();
    mapRoot->AddComponent<RouteDrive>();
    mapRoot->AddComponent<FloatPass>();
}

}  // namespace props
