/*
 * Sources and the listener look up their world's audio device on each call and pass it the
 * request. A source remembers one voice id and its own paused flag, and both are reset by Stop,
 * which disabling and destroying also go through.
 */
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"

namespace {
// The audio device provided to the object's world; none, and nothing sounds.
AudioDevice* DeviceOf(const Component& c) { return c.gameObject ? c.gameObject->world().Find<AudioDevice>() : nullptr; }
} // namespace

void AudioSource::Play() {
    AudioDevice* dev = DeviceOf(*this);
    // Without this the old voice would play on with its id lost, beyond the reach of Stop.
    if (voice_ && dev) dev->Stop(voice_);
    paused_ = false;
    voice_ = clip.empty() || !dev ? 0 : dev->Play(clip, loop, volume);
}
void AudioSource::Pause() {
    if (AudioDevice* dev = DeviceOf(*this); voice_ && dev) dev->Pause(voice_);
    paused_ = true;
}
void AudioSource::UnPause() {
    if (AudioDevice* dev = DeviceOf(*this); voice_ && dev) dev->Resume(voice_);
    paused_ = false;
}
void AudioSource::Stop() {
    if (AudioDevice* dev = DeviceOf(*this); voice_ && dev) dev->Stop(voice_);
    voice_ = 0;
    paused_ = false;
}
bool AudioSource::isPlaying() const {
    const AudioDevice* dev = DeviceOf(*this);
    // The id stays set after a one-shot ends, so the device has the last word.
    return voice_ && !paused_ && dev && dev->IsPlaying(voice_);
}
void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

void AudioListener::OnEnable() {
    if (AudioDevice* dev = DeviceOf(*this)) dev->SetListenerEnabled(true);
}
void AudioListener::OnDisable() {
    if (AudioDevice* dev = DeviceOf(*this)) dev->SetListenerEnabled(false);
}
