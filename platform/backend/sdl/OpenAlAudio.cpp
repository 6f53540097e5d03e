/*
 * Plays WAV clips through OpenAL behind the AudioDevice interface, with a pool of sources that is
 * filled once and reused. Play turns a clip name into a cached buffer, picks a source and hands
 * back a voice id; the other calls look that id up again, and do nothing once the source has ended
 * or gone to another sound. Pausing one voice and holding them all are tracked separately, so
 * neither undoes the other. The factory at the end must make a context current before the device
 * object exists, because its constructor already creates sources.
 */
#include "platform/backend/sdl/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>
#include "platform/audio/AudioClips.h"
#include "platform/device/Log.h"

namespace {

// An upper limit: the constructor keeps as many sources as OpenAL grants.
constexpr int kSources = 32;

class OpenAlAudioDevice final : public AudioDevice {
public:
    OpenAlAudioDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
        for (int i = 0; i < kSources; ++i) {
            ALuint s = 0;
            alGenSources(1, &s);
            // The first refusal ends the loop, leaving a smaller pool. With an empty one, Play
            // returns 0.
            if (alGetError() != AL_NO_ERROR) break;
            sources_.push_back(Source{s});
        }
    }

    // The order matters: OpenAL won't delete a buffer still attached to a source, so sources go
    // first. Both need the context current, and the device closes only after its context is
    // destroyed.
    ~OpenAlAudioDevice() override {
        for (Source& s : sources_) {
            alSourceStop(s.name);
            alDeleteSources(1, &s.name);
        }
        for (auto& [path, buffer] : buffers_)
            if (buffer) alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    // Returns 0, the id of no voice, when the clip has no buffer or the pool is empty. If the
    // source was taken from a running voice, the new id replaces the old one, which no longer
    // finds anything.
    VoiceId Play(const std::string& clip, bool loop, float volume) override {
        ALuint buffer = Buffer(clip);
        if (!buffer || sources_.empty()) return 0;
        Source* s = FreeSource();
        // A source taken from another voice may still be playing, and OpenAL refuses a new buffer
        // on a playing or paused source.
        alSourceStop(s->name);
        alSourcei(s->name, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(s->name, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        // A gain of 7 becomes 4 and -1 becomes 0; NaN or infinity plays at 1.
        alSourcef(s->name, AL_GAIN, std::isfinite(volume) ? std::clamp(volume, 0.0f, 4.0f) : 1.0f);
        alSourcei(s->name, AL_SOURCE_RELATIVE, AL_TRUE); // plain stereo cues, no 3D placement
        alSource3f(s->name, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcePlay(s->name);
        s->voice = NextId();
        s->loop = loop;
        s->paused = false;
        s->held = false;
        s->started = ++playCount_;
        return s->voice;
    }

    void Pause(VoiceId voice) override {
        if (Source* s = Find(voice); s && !s->paused) {
            alSourcePause(s->name);
            // Set during a hold too, so the end of the hold leaves this voice silent until Resume.
            s->paused = true;
        }
    }

    void Resume(VoiceId voice) override {
        if (Source* s = Find(voice); s && s->paused) {
            if (holding_) s->held = true; // goes on when the hold ends
            else alSourcePlay(s->name);
            s->paused = false;
        }
    }

    void Stop(VoiceId voice) override {
        if (Source* s = Find(voice)) {
            alSourceStop(s->name);
            // Detaches the buffer; clearing the voice then makes the source free for Play.
            alSourcei(s->name, AL_BUFFER, 0);
            s->voice = 0;
        }
    }

    bool IsPlaying(VoiceId voice) const override {
        const Source* s = Find(voice);
        if (!s || s->paused || s->held) return false;
        ALint state = 0;
        alGetSourcei(s->name, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

    // Scales the whole mix, so voices keep advancing while silent.
    void SetListenerEnabled(bool on) override { alListenerf(AL_GAIN, on ? 1.0f : 0.0f); }

    void Hold(bool held) override {
        holding_ = held;
        for (Source& s : sources_) {
            if (held && s.voice != 0 && !s.paused && !s.held) {
                ALint state = 0;
                alGetSourcei(s.name, AL_SOURCE_STATE, &state);
                // Marking it held would replay it from the start when the hold ends.
                if (state != AL_PLAYING) continue; // a one-shot that has just ended
                alSourcePause(s.name);
                s.held = true;
            } else if (!held && s.held) {
                // The voice may have been stopped or paused by the game during the hold; then only
                // the mark is cleared.
                if (s.voice != 0 && !s.paused) alSourcePlay(s.name);
                s.held = false;
            }
        }
    }

    void Update() override {
        // Sources whose one-shot has ended are free again.
        for (Source& s : sources_) {
            if (s.voice == 0 || s.paused || s.held) continue;
            ALint state = 0;
            alGetSourcei(s.name, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED) s.voice = 0;
        }
    }

private:
    struct Source {
        ALuint name = 0;
        VoiceId voice = 0;
        bool loop = false;
        bool paused = false; // by the game
        bool held = false;   // with every voice, while the game is out of sight
        uint64_t started = 0;
    };

    VoiceId NextId() {
        // Skips 0 when the counter wraps, since 0 marks a free source.
        if (++lastId_ == 0) ++lastId_;
        return lastId_;
    }

    Source* Find(VoiceId voice) {
        // Without this check, 0 would match the first free source.
        if (voice == 0) return nullptr;
        for (Source& s : sources_)
            if (s.voice == voice) return &s;
        return nullptr;
    }
    const Source* Find(VoiceId voice) const { return const_cast<OpenAlAudioDevice*>(this)->Find(voice); }

    // A source with no voice, else the oldest one-shot, else the oldest voice of all.
    Source* FreeSource() {
        // Frees ended one-shots first, so no running sound is cut off while one of those is
        // available.
        Update();
        Source* best = nullptr;
        for (Source& s : sources_) {
            if (s.voice == 0) return &s;
            // With a loop started 1st and one-shots started 5th and 3rd, the 5th replaces the loop
            // as best, then the 3rd replaces the 5th.
            const bool better = !best || (best->loop && !s.loop) || (best->loop == s.loop && s.started < best->started);
            if (better) best = &s;
        }
        return best;
    }

    ALuint Buffer(const std::string& clip) {
        if (auto it = buffers_.find(clip); it != buffers_.end()) return it->second;
        ALuint buffer = Load(audio::ClipFilePath(clip));
        buffers_[clip] = buffer; // failures are remembered too: warned once
        return buffer;
    }

    static ALuint Load(const std::string& path) {
        SDL_AudioSpec wav{};
        Uint8* data = nullptr;
        Uint32 length = 0;
        if (!SDL_LoadWAV(path.c_str(), &wav, &data, &length)) {
            Debug::LogWarning("audio: cannot load " + path + ": " + SDL_GetError());
            return 0;
        }
        // Files with more than two channels are converted down to stereo below.
        const int channels = std::clamp<int>(wav.channels, 1, 2);
        std::vector<Uint8> converted;
        const Uint8* pcm = data;
        size_t bytes = length;
        ALenum format = 0;
        if (wav.format == AUDIO_U8 && wav.channels <= 2) {
            format = channels == 1 ? AL_FORMAT_MONO8 : AL_FORMAT_STEREO8;
        } else if (wav.format == AUDIO_S16SYS && wav.channels <= 2) {
            format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        } else {
            SDL_AudioCVT cvt;
            if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS,
                                  static_cast<Uint8>(channels), wav.freq) < 0) {
                Debug::LogWarning("audio: unsupported sample format in " + path);
                SDL_FreeWAV(data);
                return 0;
            }
            // SDL converts in place, so the buffer must hold the largest intermediate size: 1000
            // bytes with a len_mult of 2 need 2000.
            converted.resize(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
            std::copy(data, data + length, converted.begin());
            cvt.buf = converted.data();
            cvt.len = static_cast<int>(length);
            if (SDL_ConvertAudio(&cvt) < 0) {
                Debug::LogWarning("audio: cannot convert " + path);
                SDL_FreeWAV(data);
                return 0;
            }
            pcm = converted.data();
            bytes = static_cast<size_t>(cvt.len_cvt);
            format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        }
        ALuint buffer = 0;
        // Clears any older error, so the check below judges this clip alone.
        alGetError();
        alGenBuffers(1, &buffer);
        alBufferData(buffer, format, pcm, static_cast<ALsizei>(bytes), wav.freq);
        SDL_FreeWAV(data);
        if (alGetError() != AL_NO_ERROR) {
            Debug::LogWarning("audio: OpenAL refused " + path);
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        return buffer;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::vector<Source> sources_;
    // Keyed by clip name; 0 marks a clip that failed to load.
    std::unordered_map<std::string, ALuint> buffers_;
    VoiceId lastId_ = 0;
    uint64_t playCount_ = 0;
    bool holding_ = false;
};

}  // namespace

// On success the returned object owns the device and context; on failure whatever was opened is
// closed again here.
std::unique_ptr<AudioDevice> MakeOpenAlAudioDevice(std::string* error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        if (error) *error = "no sound device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        if (error) *error = "cannot start OpenAL on the sound device";
        return nullptr;
    }
    return std::make_unique<OpenAlAudioDevice>(device, context);
}
