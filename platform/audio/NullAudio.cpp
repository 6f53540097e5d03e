// The silent audio device: voices start, pause, resume and end as a real device's would, driven
// by Update() at one frame (1/60 s) per call, and nothing is heard.
#include <unordered_map>
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioDevice.h"
#include "platform/device/FileSystem.h"

namespace {

// Voices live in a map by id: Play adds them, Stop or Update removes them, and calls with an id no
// longer there do nothing.
class NullAudioDevice final : public AudioDevice {
public:
    VoiceId Play(const std::string& clip, bool loop, float volume) override {
        (void)volume;
        VoiceId id = ++lastId_;
        // 0 means no voice, so the counter skips it when it overflows.
        if (id == 0) id = ++lastId_; // wrapped
        voices_[id] = Voice{ClipLength(clip), 0.0, loop, false};
        return id;
    }
    void Pause(VoiceId voice) override {
        if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = true;
    }
    void Resume(VoiceId voice) override {
        if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = false;
    }
    void Stop(VoiceId voice) override { voices_.erase(voice); }
    bool IsPlaying(VoiceId voice) const override {
        auto it = voices_.find(voice);
        return !held_ && it != voices_.end() && !it->second.paused;
    }
    void SetListenerEnabled(bool on) override { (void)on; }
    // Kept apart from each voice's paused flag, so letting go does not resume a voice that was
    // paused by itself.
    void Hold(bool held) override { held_ = held; }
    void Update() override {
        for (auto it = voices_.begin(); it != voices_.end();) {
            Voice& v = it->second;
            if (!v.paused && !held_) v.played += 1.0 / 60.0;
            // Sixty steps of 1/60 may add up to slightly under 1.0; the tolerance still ends a 1 s
            // clip on the 60th update. Looping voices stay until Stop.
            if (!v.loop && v.played >= v.length - 1e-9)
                it = voices_.erase(it);
            else
                ++it;
        }
    }

private:
    struct Voice {
        double length; // seconds
        double played;
        bool loop;
        bool paused;
    };

    // Reads and parses a clip's file the first time it is played and answers from lengths_
    // afterwards. The 1 s used for an unreadable file is remembered too, so the file is not tried
    // again.
    double ClipLength(const std::string& clip) {
        if (auto it = lengths_.find(clip); it != lengths_.end()) return it->second;
        double seconds = 1.0;
        std::string bytes;
        if (!FileSystem::ReadText(audio::ClipFilePath(clip), bytes) || !audio::WavDuration(bytes, seconds))
            seconds = 1.0;
        lengths_[clip] = seconds;
        return seconds;
    }

    std::unordered_map<VoiceId, Voice> voices_;
    bool held_ = false;
    std::unordered_map<std::string, double> lengths_;
    VoiceId lastId_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeNullAudioDevice() { return std::make_unique<NullAudioDevice>(); }
