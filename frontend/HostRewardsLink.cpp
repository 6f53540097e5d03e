/*
 * Gives SdkManager a set of callbacks through which host messages reach the start screen. Awake
 * registers them and Start then reports the screen ready, so the callbacks are in place before
 * that report. The callbacks capture nothing and look StartUI up on each call, so they do nothing
 * when the screen is gone.
 */
#include "frontend/HostRewardsLink.h"

#include "frontend/PanelSupport.h"
#include "frontend/ShopPanel.h"
#include "frontend/SigninPanel.h"
#include "frontend/StartUI.h"
#include "services/SdkManager.h"

namespace {

StartUI* Ui() { return StartUI::_instance.get(); }

// The panel is chosen by a pointer to a StartUI member. The result is null when the screen, the
// panel or the component is missing.
template <class T>
T* PanelOf(Ref<GameObject> StartUI::*field) {
    StartUI* ui = Ui();
    GameObject* panel = ui ? (ui->*field).get() : nullptr;
    return panel ? panel->GetComponent<T>() : nullptr;
}

}  // namespace

void HostRewardsLink::Awake() {
    SdkManager::StartScreen screen;
    screen.owner = this;
    screen.showGold = [] { frontend::ShowStartGold(); };
    screen.showAdButton = [](bool on) {
        if (StartUI* ui = Ui(); ui && ui->mainPanelAdButton) ui->mainPanelAdButton->SetActive(on);
    };
    screen.withdrawFreeGold = [] {
        StartUI* ui = Ui();
        if (!ui) return;
        if (ui->buySkinFreeGoldButton) ui->buySkinFreeGoldButton->SetActive(false);
        if (ui->buyPedFreeGoldButton) ui->buyPedFreeGoldButton->SetActive(false);
        StartUI::CentreButtons({&ui->buySkinOkButton, &ui->buyPedOkButton});
    };
    screen.setAdButtons = [] {
        if (StartUI* ui = Ui()) ui->SetJlButtonActivity();
    };
    screen.doubleSignin = [] {
        SigninPanel* s = PanelOf<SigninPanel>(&StartUI::signinPanel);
        if (s) s->DoubleAward();
        // True means that the panel was found and asked, and says nothing about what was paid.
        return s != nullptr;
    };
    screen.downProp = [] {
        ShopPanel* s = PanelOf<ShopPanel>(&StartUI::shopPanel);
        if (s) s->DownProp();
        return s != nullptr;
    };
    SdkManager::RegisterStartScreen(std::move(screen));
}

void HostRewardsLink::Start() { SdkManager::StartScreenReady(); }
