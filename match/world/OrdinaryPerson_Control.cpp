/*
 * Supplies the figures by which the shared flee step drives ordinary people, and their fright on
 * contact.
 */
#include "match/world/OrdinaryPerson_Control.h"

#include "services/AudioManager.h"

namespace {
const std::string kPeson = "Peson";
}

FleeRule OrdinaryPerson_Control::Rule(int W) const {
    FleeRule r;
    r.alarmBelow = 2.0f * static_cast<float>(W) + 6.0f;
    // One unit beyond the alarm: at W 3, alarmed under 12, fleeing under 13.
    r.fleeBelow = 2.0f * static_cast<float>(W) + 7.0f;
    r.k = 0.012f;
    r.param = &kPeson;
    return r;
}

void OrdinaryPerson_Control::PlayerEntered() {
    if (AudioManager::_instance) AudioManager::_instance->ScreanAudio_Play();
    isRun = true;
}
