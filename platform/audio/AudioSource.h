#pragma once
// Sound sources and the listener. A source plays its clip through the engine's audio device;
// with playOnAwake it starts when it becomes enabled and active. Disabling stops it.
#include <string>
#include "platform/audio/AudioDevice.h"
#include "platform/core/GameObject.h"

class AudioSource final : public Behaviour {
public:
    FIELDS(AudioSource, clip, loop, playOnAwake, volume)
    std::string clip;      ///< path under the content folder, e.g. "audio/RoolAudio.wav"
    bool loop = false;
    bool playOnAwake = true;
    float volume = 1.0f;

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    bool isPlaying() const;
    bool isPaused() const { return paused_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    VoiceId voice_ = 0;
    bool paused_ = false;
};

/// The ears of the scene; switching it off silences every sound.
class AudioListener final : public Behaviour {
public:
    COMPONENT(AudioListener)

protected:
    void OnEnable() override;
    void OnDisable() override;
};
