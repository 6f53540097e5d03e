/*
 * Gives soldiers their flee rule and contact reaction. Start sets the idle animation, and the rule
 * hands the same StateNum to the shared step as the value for not fleeing.
 */
#include "match/world/SoldierPerson_Control.h"

#include "platform/device/Log.h"
#include "services/AudioManager.h"

namespace {
const std::string kPeson = "Peson";
}

void SoldierPerson_Control::Start() {
    FleeingCreature::Start();
    // The idle values the controller knows; any other leaves the scene's animation alone.
    if (atr && (StateNum == 0 || StateNum == 1 || StateNum == 3 || StateNum == 4 || StateNum == 5))
        atr->SetInteger(kPeson, StateNum);
}

FleeRule SoldierPerson_Control::Rule(int W) const {
    FleeRule r;
    r.alarmBelow = 2.0f * static_cast<float>(W) + 7.0f;
    r.alarmWhenFacing = true;
    r.fleeBelow = r.alarmBelow;
    r.k = 0.007f;
    r.faceAway = true;
    r.param = &kPeson;
    r.idleValue = StateNum;
    r.calmsDown = false;
    return r;
}

void SoldierPerson_Control::PlayerEntered() {
    if (AudioManager::_instance) AudioManager::_instance->ScreanAudio_Play();
    // Contact alarms from any side; the angle is not checked here.
    isRun = true;
}

void SoldierPerson_Control::PlayerLeftWhileSwallowed() {
    Debug::Log("11111");
    // With calmsDown false the step keeps the alarm, so it is cleared here.
    isRun = false;
}
