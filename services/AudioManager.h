#pragma once
// Sound cues and vibration. Each cue is a one-shot: its template under "Audio/" plays its clip
// when created and is destroyed after a fixed lifetime. The sound and vibration settings are
// read at every call.
#include "platform/core/GameObject.h"

class AudioManager : public Behaviour {
public:
    static inline Ref<AudioManager> _instance;  ///< the sound service of the running scene

    void ButtonAudio_Play();
    void UnlockAudio_Play();
    void TeatAudio_Play();
    void AddGoldAudio_Play();
    void ScreanAudio_Play();
    void AddSpeedAudio_Play();
    void RoolAudio_Play();
    void WinAudio_Play();
    void BeDefeateAudio_Play();
    /// One short device vibration, when vibration is on.
    void GameShake();

    COMPONENT(AudioManager)
    CALLS(ButtonAudio_Play, UnlockAudio_Play, TeatAudio_Play, AddGoldAudio_Play, ScreanAudio_Play,
          AddSpeedAudio_Play, RoolAudio_Play, WinAudio_Play, BeDefeateAudio_Play, GameShake)

protected:
    void Awake() override;

private:
    /// Creates the cue at `path` and destroys it after `lifetime` seconds (sound on only).
    static void PlayCue(const char* path, float lifetime);
};
