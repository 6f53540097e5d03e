#pragma once
// The sound output the runtime plays through. The SDL backend gives an OpenAL device; tests and
// headless runs use the null device, which keeps the same bookkeeping and makes no sound.
#include <cstdint>
#include <memory>
#include <string>

using VoiceId = uint32_t; ///< 0 = none

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Starts playing a clip (a file path under the content folder, e.g. "audio/RoolAudio.wav").
    virtual VoiceId Play(const std::string& clip, bool loop, float volume) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    /// The listener: false silences everything without stopping it.
    virtual void SetListenerEnabled(bool on) = 0;
    /// Holds every voice where it is (true: the game is out of sight and stands still) or lets
    /// the held ones go on from there (false). Held voices are not playing; one the game paused
    /// itself stays paused after.
    virtual void Hold(bool held) = 0;
    /// Called once per frame.
    virtual void Update() {}
};

/// Keeps track of voices as a real device would (one-shots end after their clip's length when
/// it is known, else after 1 s of frames) and plays nothing.
std::unique_ptr<AudioDevice> MakeNullAudioDevice();
