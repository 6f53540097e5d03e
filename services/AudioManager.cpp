/*
 * The cue methods all go through PlayCue with just a template path and a lifetime, so the sound
 * setting and a missing template are dealt with in one place.
 */
#include "services/AudioManager.h"

#include "platform/core/Scenes.h"
#include "platform/device/Device.h"
#include "state/AllManager.h"

void AudioManager::Awake() { _instance = this; }

void AudioManager::PlayCue(const char* path, float lifetime) {
    if (!AllManager::isPlayAudio) return;
    GameObject* tmpl = Resources::Load(path);
    // A path without a template stays silent and is not reported here.
    if (!tmpl) return;
    // The lifetime counts from creation, so a clip longer than its number is cut off.
    Destroy(Instantiate(tmpl), lifetime);
}

void AudioManager::ButtonAudio_Play() { PlayCue("Audio/ButtonAudio", 1.5f); }
void AudioManager::UnlockAudio_Play() { PlayCue("Audio/UnlockAudio", 2.0f); }
void AudioManager::TeatAudio_Play() { PlayCue("Audio/TearAudio", 2.1f); }
void AudioManager::AddGoldAudio_Play() { PlayCue("Audio/AddGoldAudio", 1.5f); }
void AudioManager::ScreanAudio_Play() { PlayCue("Audio/ScreanAudio", 1.5f); }
void AudioManager::AddSpeedAudio_Play() { PlayCue("Audio/AddSpeedAudio", 1.5f); }
void AudioManager::RoolAudio_Play() { PlayCue("Audio/RoolAudio", 1.5f); }
void AudioManager::WinAudio_Play() { PlayCue("Audio/WinAudio", 4.0f); }
void AudioManager::BeDefeateAudio_Play() { PlayCue("Audio/BeDefeateAudio", 3.0f); }

void AudioManager::GameShake() {
    if (AllManager::isPlayShake) Device::Vibrate();
}
