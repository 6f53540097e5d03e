// The HUD's start-up, the match clock and the speed boost.
#include "match/hud/UIManager.h"

#include <string>
#include "platform/bridge/HostBridge.h"
#include "platform/core/Time.h"
#include "platform/device/Log.h"
#include "services/AudioManager.h"
#include "services/SdkManager.h"

namespace {

/// The player's joystick, through the HUD's reference or the player's own singleton; none while
/// the player is eaten (its speed stays 0 until a revival).
VirtualJoystick* Joystick(const Ref<Player_Control>& playerCs) {
    Player_Control* pc = playerCs ? playerCs.get() : Player_Control::_instance.get();
    return pc && !pc->isDie ? pc->etc.get() : nullptr;
}

void SetText(const Ref<Text>& t, const std::string& s) {
    if (t) t->text = s;
}

}  // namespace

void UIManager::Awake() {
    _instance = this;
    // The host's own revival message reaches this HUD while it lives.
    SdkManager::SetRevival(this, [this] { AdRsurgenceCallBack(); });
    HostBridge::Notice("VantorLogo");
}

void UIManager::Start() {
    if (adFreeRusButton) adFreeRusButton->SetActive(true);
    // The charging routine writes through this reference, so it has to be set before the routine
    // starts.
    addSpeedButtonImage = addSpeedButton->GetComponent<Image>();
    addSpeedButton->interactable = false;
    addSpeedButtonImage->SetFillAmount(0.0f);
    StartCoroutine("AddSpeedTimer");
    addSpeedButton_Atr = addSpeedButton->GetComponent<Animator>();
    if (addSpeedButton_Atr) addSpeedButton_Atr->speed = 0.0f;
    Invoke("SetSecond", 1.0f);
}

void UIManager::Update() {
    SetAddSpeedOk();
    SetAddValue();
}

// ---- the boost ------------------------------------------------------------------------------

void UIManager::SetAddSpeedOk() {
    // Runs every frame, so these steps repeat for as long as the charge stays full.
    if (!addSpeedButtonImage || addSpeedButtonImage->fillAmount() < 1.0f) return;
    if (addSpeedButton) addSpeedButton->interactable = true;
    if (addSpeedButton_Atr) addSpeedButton_Atr->speed = 1.0f;
    StopCoroutine("AddSpeedTimer");
}

void UIManager::SetAddValue() {
    if (!addSpeedButtonImage || addSpeedButtonImage->fillAmount() > 0.0f) return;
    // Back to the normal speed after a boost. While the player is eaten there is no joystick to
    // write to, and its speed is left alone.
    if (VirtualJoystick* j = Joystick(playerCs)) j->speed = 10.0f;
    if (addSpeedImageEf) addSpeedImageEf->SetActive(false);
    if (addSpeedButton_Atr) addSpeedButton_Atr->speed = 0.0f;
    StopCoroutine("ReduceSpeedTimer");
    StartCoroutine("AddSpeedTimer");
}

// From empty, about 167 steps of 0.006 fill the charge, which takes roughly 17 s. The loop has no
// end of its own; SetAddSpeedOk stops it by name.
Routine UIManager::AddSpeedTimer() {
    for (;;) {
        addSpeedButtonImage->SetFillAmount(addSpeedButtonImage->fillAmount() + 0.006f);
        co_await WaitForSeconds(0.1f);
    }
}

// A full charge lasts 50 steps of 0.02, about 5 s, until SetAddValue finds it empty and stops this
// loop.
Routine UIManager::ReduceSpeedTimer() {
    for (;;) {
        addSpeedButtonImage->SetFillAmount(addSpeedButtonImage->fillAmount() - 0.02f);
        co_await WaitForSeconds(0.1f);
    }
}

void UIManager::OnAddSpeedButtonEvent() {
    if (AudioManager::_instance) AudioManager::_instance->AddSpeedAudio_Play();
    if (addSpeedButton_Atr) addSpeedButton_Atr->speed = 0.0f;
    if (addSpeedButton) addSpeedButton->interactable = false;
    if (VirtualJoystick* j = Joystick(playerCs)) j->speed = 14.0f;
    // Once the first step has taken the fill from 1.0 to 0.98, SetAddSpeedOk no longer counts it
    // as ready and the button stays off.
    StartCoroutine("ReduceSpeedTimer");
    if (addSpeedImageEf) addSpeedImageEf->SetActive(true);
}

// ---- the clock ------------------------------------------------------------------------------

void UIManager::SetSecond() {
    // Start delays this call by 1 s, so a clock that begins at 2:59 still makes three full
    // minutes.
    timeMinute = 2;
    timeSecond = 59;
    SetText(timeSecond_Text, "9");
    SetText(timeSScond_Text, "5");
    SetText(timeMinute_Text, "2");
    InvokeRepeating("CountDownSecond", 1.0f, 1.0f);
}

void UIManager::CountDownSecond() {
    // The repeating call goes on after the end; this check keeps the match end from running a
    // second time.
    if (timeMinute == 0 && timeSecond == 0) return;
    timeSecond--;
    if (timeSecond != 0) {
        SetText(timeSecond_Text, std::to_string(timeSecond % 10));
        SetText(timeSScond_Text, std::to_string(timeSecond / 10));
        return;
    }
    if (timeMinute == 0) {
        SetText(timeSecond_Text, "0");
        SetText(timeSScond_Text, "0");
        // The clock can run out while the death panel is open. Its countdown is stopped and the
        // panel hidden so that only the results remain.
        if (GameOverPanel && GameOverPanel->gameObject->activeSelf()) {
            StopCoroutine("RsurgenceJs");
            GameOverPanel->gameObject->SetActive(false);
        }
        GameOverClose();
        return;
    }
    // Example from 2:01: the seconds reach 0, the minutes drop to 1 and the seconds become 60,
    // while the display reads 2:00 because the minutes digit is still the old one. A second later
    // the step to 59 and SubTimeMinute together give 1:59.
    timeMinute--;
    Invoke("SubTimeMinute", 1.0f);
    SetText(timeSecond_Text, "0");
    SetText(timeSScond_Text, "0");
    timeSecond = 60;
}

void UIManager::SubTimeMinute() { SetText(timeMinute_Text, std::to_string(timeMinute)); }

// ---- a way out that fails -----------------------------------------------------------------------

void UIManager::LoadFailed() {
    Debug::LogError("the scene could not be loaded; the player stays in the match");
    // Undoes the start of the transition: the loading panel goes, the load and its bar are let go,
    // and the rivals hidden for it come back.
    if (Transform* panel = transform->Find("Load_Panel")) Destroy(panel->gameObject);
    loadValue_Img = nullptr;
    asyoption.reset();
    if (enemyList) enemyList->SetActive(true);
    // 0:00 means the match had already ended. Leaving set the time scale to 1, so the game has to
    // be frozen again behind the results.
    if (timeMinute == 0 && timeSecond == 0 && GameWinPanel) {
        GameWinPanel->gameObject->SetActive(true);
        Time::SetTimeScale(0.0f);
    } else if (playerCs && playerCs->isDie && GameOverPanel) {
        GameOverPanel->gameObject->SetActive(true);
    }
}
