/*
 * Shows the sign-in days and pays the reward of the current one, once while the day is open.
 * AllManager::signinDayNum counts the claimed days and so is also the index of the next one, while
 * isMaySignin tells whether it can be claimed now. Single and doubled claims both end in Claim,
 * which pays, advances the count, redraws and saves.
 */
#include "frontend/SigninPanel.h"

#include <string>
#include "frontend/PanelSupport.h"
#include "frontend/StartUI.h"
#include "platform/bridge/HostBridge.h"
#include "platform/device/Log.h"
#include "services/AdStandIn.h"
#include "services/DecimalText.h"
#include "services/AudioManager.h"
#include "services/SdkManager.h"
#include "state/AllManager.h"

namespace {

void ButtonSound() {
    if (AudioManager::_instance) AudioManager::_instance->ButtonAudio_Play();
}

void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

GameObject* Child(Transform* t, const char* name) {
    Transform* c = t ? t->Find(name) : nullptr;
    return c ? c->gameObject : nullptr;
}

}  // namespace

// Clears the confirmation left by an earlier claim and rereads the gold, which may have changed
// while the panel was closed.
void SigninPanel::OnEnable() {
    SetActive(signinOkImg, false);
    if (playerGoldCount_Text) playerGoldCount_Text->text = std::to_string(AllManager::playerGold);
}

void SigninPanel::Start() {
    const int claimed = AllManager::signinDayNum;
    for (int d = 0; days && d < days->childCount(); ++d) {
        Transform* item = days->GetChild(d);
        if (d == claimed) {
            CurrentDay = item;
            // Lights today's item while it is open, otherwise the one claimed last. With 3 days
            // claimed that is item 3 or item 2; with none claimed and the day closed it is -1, and
            // nothing is lit.
            const int lit = AllManager::isMaySignin ? d : d - 1;
            if (lit >= 0 && days->GetChild(lit)->childCount() > 0)
                days->GetChild(lit)->GetChild(0)->gameObject->SetActive(true);
        }
        if (d < claimed)
            if (GameObject* ok = Child(item, "signinOkImg")) ok->SetActive(true);
    }
    SetSigninButton();
}

void SigninPanel::SetSigninButton() {
    if (AllManager::isMaySignin) {
        SetActive(signinButton, true);
        SetActive(doubleSigninButton, AllManager::adNum == 2 || AllManager::adNum == 3);
        SetActive(yetSigninImage, false);
    } else {
        SetActive(signinButton, false);
        SetActive(doubleSigninButton, false);
        SetActive(yetSigninImage, true);
    }
}

bool SigninPanel::Claim(int times) {
    // Before the first frame the day is found here, as the first frame would find it.
    if (!CurrentDay && days && AllManager::signinDayNum >= 0 && AllManager::signinDayNum < days->childCount())
        CurrentDay = days->GetChild(AllManager::signinDayNum);
    int reward = 0;
    GameObject* text = CurrentDay ? Child(CurrentDay.get(), "AwayGoldText") : nullptr;
    Text* rewardText = text ? text->GetComponent<Text>() : nullptr;
    // Checked before any state changes, so an unreadable reward leaves the day open to claim.
    if (!rewardText || !ParseDecimal(rewardText->text, reward) || reward < 0) {
        Debug::LogError("sign-in: no reward to pay for day " + std::to_string(AllManager::signinDayNum + 1));
        return false;
    }
    // Closing the day before paying makes any later claim stop at the isMaySignin test in its
    // caller.
    AllManager::isMaySignin = false;
    if (GameObject* ok = Child(CurrentDay.get(), "signinOkImg")) ok->SetActive(true);
    AllManager::signinDayNum += 1;
    // Widened before multiplying, so a doubled reward cannot overflow int.
    SdkManager::GrantGold(static_cast<long long>(reward) * times);
    if (playerGoldCount_Text) playerGoldCount_Text->text = std::to_string(AllManager::playerGold);
    frontend::ShowStartGold();
    // Relies on isMaySignin being false by now, which swaps the buttons for the already-signed
    // image.
    SetSigninButton();
    SetActive(signinOkImg, true);
    StartUI::SaveJson();
    return true;
}

void SigninPanel::OnSigninButton() {
    ButtonSound();
    // The button shows only while today is open; a second press in the same frame pays nothing.
    if (!AllManager::isMaySignin) return;
    Claim(1);
}

void SigninPanel::OnDoubleSigninButton() {
    ButtonSound();
    Debug::Log("双倍签到广告");
    // Nothing is paid here; the doubled reward is paid in DoubleAward.
    AdStandIn::PlayForHostMessage("DoubleSigninCall");
}

void SigninPanel::DoubleAward() {
    // If the day was claimed the normal way in the meantime, the doubled reward is not paid on
    // top.
    if (!AllManager::isMaySignin) return;
    Claim(2);
}

void SigninPanel::OnCloseButton() {
    if (StartUI::_instance) StartUI::_instance->ShowEffects();
    ButtonSound();
    gameObject->SetActive(false);
    HostBridge::Notice("OnSigninButtonOnCloseButton");
}
