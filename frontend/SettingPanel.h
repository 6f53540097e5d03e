#pragma once
// The settings panel: the sound switch, the vibration switch (both saved), the frame-rate readout
// switch (for this run only; it follows F3 while the panel is open), and a quit button that only
// sounds. Each switch shows its state by the alpha of its "Background" (opaque when off) and
// its "Checkmark" (opaque when on), both white.
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UI.h"

class FrameRateManager;

class SettingPanel : public Behaviour, public ArgumentCalls {
public:
    static inline Ref<SettingPanel> _instance;  ///< declared, never set

    Ref<Toggle> audioToggle;
    Ref<Toggle> shakeToggle;
    Ref<Toggle> fpsToggle;             ///< shows the frames-per-second readout
    Ref<AudioListener> audioListener;  ///< the start scene's ears

    void OnAudioTogger(bool ison);
    void OnShakeTogger(bool ison);
    void OnFpsTogger(bool ison);
    /// Only the button sound: the game is left by the system's own means.
    void OnQuitGame();
    void OnCloseButton();
    /// Gives a switch the look of `on`.
    static void SetLook(Toggle* toggle, bool on);

    FIELDS(SettingPanel, audioToggle, shakeToggle, fpsToggle, audioListener)
    CALLS(OnQuitGame, OnCloseButton)
    UI_ARG_CALLS(OnAudioTogger, OnShakeTogger, OnFpsTogger)

protected:
    void Start() override;
    void Update() override;

private:
    Ref<FrameRateManager> fps_;  ///< the readout on "ManagerClass"
};
