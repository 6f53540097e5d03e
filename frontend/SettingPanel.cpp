/*
 * Drives the two saved switches, the frame-rate switch and the close button of the settings panel.
 * Start copies the stored state into the toggles. From then on a player's change arrives in one of
 * the Togger methods, which writes the shared state in AllManager or FrameRateManager and redraws
 * the switch. Update carries the frame-rate state the other way, from the manager back to its
 * toggle.
 */
#include "frontend/SettingPanel.h"

#include "frontend/StartUI.h"
#include "platform/bridge/HostBridge.h"
#include "services/AudioManager.h"
#include "services/FrameRateManager.h"
#include "state/AllManager.h"

namespace {
AudioManager* Audio() { return AudioManager::_instance.get(); }

// Accepts a null transform or one without an Image, so SetLook can pass on a failed Find. The
// whole colour is overwritten, so a tint set elsewhere is lost.
void SetAlpha(Transform* t, float a) {
    Image* img = t ? t->gameObject->GetComponent<Image>() : nullptr;
    if (img) img->color = Color(1.0f, 1.0f, 1.0f, a);
}
}  // namespace

void SettingPanel::SetLook(Toggle* toggle, bool on) {
    if (!toggle) return;
    Transform* bg = toggle->transform->Find("Background");
    SetAlpha(bg, on ? 0.0f : 1.0f);
    SetAlpha(bg ? bg->Find("Checkmark") : nullptr, on ? 1.0f : 0.0f);
}

void SettingPanel::Start() {
    // Set quietly: showing the saved state is not a change (no sound, no save).
    if (Toggle* t = audioToggle.get()) {
        t->SetIsOn(AllManager::isPlayAudio, false);
        SetLook(t, AllManager::isPlayAudio);
    }
    if (Toggle* t = shakeToggle.get()) {
        t->SetIsOn(AllManager::isPlayShake, false);
        SetLook(t, AllManager::isPlayShake);
    }
    fps_ = FrameRateManager::OnManagerClass();
    if (Toggle* t = fpsToggle.get()) {
        const bool shown = fps_ && fps_->isShow;
        t->SetIsOn(shown, false);
        SetLook(t, shown);
    }
}

void SettingPanel::Update() {
    // F3 switches the readout while the panel is open too: the switch follows it, quietly.
    Toggle* t = fpsToggle.get();
    if (!t) return;
    if (!fps_) fps_ = FrameRateManager::OnManagerClass();
    const FrameRateManager* fps = fps_.get();
    // After OnFpsTogger both sides already agree, so only a change made elsewhere gets past this
    // test.
    if (!fps || t->isOn() == fps->isShow) return;
    t->SetIsOn(fps->isShow, false);
    SetLook(t, fps->isShow);
}

void SettingPanel::OnFpsTogger(bool ison) {
    if (!fps_) fps_ = FrameRateManager::OnManagerClass();
    if (FrameRateManager* fps = fps_.get()) fps->isShow = ison;
    if (ison && Audio()) Audio()->ButtonAudio_Play();
    SetLook(fpsToggle.get(), ison);
}

void SettingPanel::OnAudioTogger(bool ison) {
    AudioSource* bg = StartUI::_instance ? StartUI::_instance->audioSource.get() : nullptr;
    // The listener and the music source are switched before the click is requested, so on
    // switching on the click finds the listener enabled.
    if (audioListener) audioListener->SetEnabled(ison);
    AllManager::isPlayAudio = ison;
    if (bg) bg->SetEnabled(ison);
    if (ison && Audio()) Audio()->ButtonAudio_Play();
    SetLook(audioToggle.get(), ison);
    StartUI::SaveJson();
}

void SettingPanel::OnShakeTogger(bool ison) {
    if (ison) {
        if (Audio()) Audio()->ButtonAudio_Play();
        // The flag is set before GameShake gives the player a sample of the vibration.
        AllManager::isPlayShake = true;
        if (Audio()) Audio()->GameShake();
    } else {
        AllManager::isPlayShake = false;
    }
    SetLook(shakeToggle.get(), ison);
    StartUI::SaveJson();
}

void SettingPanel::OnQuitGame() {
    if (Audio()) Audio()->ButtonAudio_Play();
}

void SettingPanel::OnCloseButton() {
    if (StartUI::_instance) StartUI::_instance->ShowEffects();
    if (Audio()) Audio()->ButtonAudio_Play();
    gameObject->SetActive(false);
    HostBridge::Notice("SettingPanelCloseButton");
}
