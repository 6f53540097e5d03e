#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"

void AudioSource::Play() {
    AudioDevice& dev = Engine::Get().audio();
    if (voice_) dev.Stop(voice_);
    paused_ = false;
    voice_ = clip.empty() ? 0 : dev.Play(clip, loop, volume);
}
void AudioSource::Pause() {
    if (voice_) Engine::Get().audio().Pause(voice_);
    paused_ = true;
}
void AudioSource::UnPause() {
    if (voice_) Engine::Get().audio().Resume(voice_);
    paused_ = false;
}
void AudioSource::Stop() {
    if (voice_) Engine::Get().audio().Stop(voice_);
    voice_ = 0;
    paused_ = false;
}
bool AudioSource::isPlaying() const { return voice_ && !paused_ && Engine::Get().audio().IsPlaying(voice_); }
void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

void AudioListener::OnEnable() { Engine::Get().audio().SetListenerEnabled(true); }
void AudioListener::OnDisable() { Engine::Get().audio().SetListenerEnabled(false); }
