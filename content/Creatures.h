#pragma once
// The people and animals of the maps as rigs: a body and limbs, each a child with its own mesh,
// and an animator whose controller swings them ("Peson" for people and soldiers, "Chick", "Cow").
//
// Controller states by the value of their integer parameter:
//   "Peson": 0 Idle (arms sway), 1 Wave, 2 Run, 3 LookAround, 4 Drill (jumping jacks), 5 Stand.
//   "Chick": 0 Idle (pecks), 2 Run (legs and flapping wings).
//   "Cow":   0 Idle (grazes, tail swishes), 2 Run (gallop).
// An unknown value shows the first state.
#include <memory>
#include <string>
#include "platform/anim/Animator.h"
#include "platform/render/Components.h"

namespace creatures {

/// The kinds built as rigs: "person", "soldier", "chick", "cow".
bool IsCreature(const std::string& kind);
/// Builds the body and limbs of a creature kind under `go` (children "Body", "Body/LegL", ...),
/// each drawn with `material`, and adds the animator with the kind's controller.
void BuildRig(GameObject* go, const std::string& kind, const Material& material, bool shadows);

std::shared_ptr<const AnimatorController> PesonController();
std::shared_ptr<const AnimatorController> ChickController();
std::shared_ptr<const AnimatorController> CowController();

}  // namespace creatures
