/*
 * Runs the start screen on top of the shared state in AllManager. Awake fills that state from the
 * save file, and Start then reads it for the sound, the gold and the nickname, so the load has to
 * come first. Update compares the gold and the typed name with their labels on every frame, so
 * code that changes the gold need not tell this screen. The button handlers open panels through
 * one shared helper, except the start button, which checks the nickname, brings in the map
 * selection and saves. SetJlButtonActivity arranges the advertisement buttons and remembers where
 * their neighbours stood.
 */
#include "frontend/StartUI.h"

#include <string>
#include <utility>
#include "frontend/NameCheck.h"
#include "frontend/SelectGrid.h"
#include "platform/bridge/HostBridge.h"
#include "platform/core/Random.h"
#include "platform/core/Scenes.h"
#include "platform/device/Log.h"
#include "services/AdStandIn.h"
#include "services/AudioManager.h"
#include "state/AllManager.h"

namespace {
AudioManager* Audio() { return AudioManager::_instance.get(); }

// An empty reference is skipped, so callers can pass scene objects that were not assigned.
void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

Save StartUI::SaveData() { return SaveFile::FromAllManager(); }

void StartUI::SetSaveData(Save save) { SaveFile::ApplyToAllManager(save); }

void StartUI::SaveJson() { SaveFile::Save(); }

void StartUI::LoadJson(World* world) { SaveFile::Load(world); }

void StartUI::Awake() {
    _instance = this;
    LoadJson(&gameObject->world());
    // The manager outlives scene loads, so on a return from a match it is found here and no second
    // one is made. A new one takes the template's name because this lookup goes by name.
    GameObject* manager = GameObject::Find("ManagerClass");
    if (!manager) {
        if (GameObject* tmpl = Resources::Load("ManagerClass")) {
            manager = Instantiate(tmpl);
            manager->name = tmpl->name;
            DontDestroyOnLoad(manager);
        }
    }
    if (manager) audioSource = manager->GetComponent<AudioSource>();
    SaveFile::DailyReset();
}

void StartUI::Start() {
    // A draw of 3 gives snow and 2 gives rain; otherwise both are switched off.
    const int weather = Random::Range(1, 4);
    Show(snow, weather == 3);
    Show(rain, weather == 2);

    // The source outlives the scene and may still be on or off from an earlier visit, so both
    // branches set its state explicitly.
    if (AudioSource* bg = audioSource.get()) {
        if (AllManager::isPlayAudio) {
            bg->SetEnabled(true);
            bg->Play();
        } else {
            bg->SetEnabled(false);
            bg->Pause();
        }
    }
    if (playerGold_Text) playerGold_Text->text = std::to_string(AllManager::playerGold);
    if (InputField* field = inptuField.get()) {
        field->SetTextAsTyped(AllManager::playerName);
        if (Transform* p = field->transform->Find("Placeholder")) Placeholder_Text = p->gameObject->GetComponent<Text>();
        if (Placeholder_Text) Placeholder_Text->text = AllManager::playerName;
    }
    Debug::Log("昵称：" + AllManager::playerName);
}

void StartUI::Update() {
    if (Text* gold = playerGold_Text.get()) {
        // The string is built every frame, but the label is assigned only when the balance has
        // changed.
        std::string shown = std::to_string(AllManager::playerGold);
        if (gold->text != shown) gold->text = std::move(shown);
    }
    if (Placeholder_Text && inptuField && Placeholder_Text->text != inptuField->text)
        Placeholder_Text->text = inptuField->text;
}

void StartUI::OnDestroy() {
    // Only the screen that is still published clears the pointer; if a newer one has replaced it,
    // that one stays reachable.
    if (_instance.get() == this) _instance = nullptr;
}

void StartUI::ShowMessage(const char* text) {
    GameObject* tmpl = Resources::Load("UI/MsgResult_Panel");
    if (!tmpl) return;
    GameObject* notice = Instantiate(tmpl, transform);
    if (Transform* t = notice->transform->Find("Text"))
        if (Text* label = t->gameObject->GetComponent<Text>()) label->text = text;
    Destroy(notice, 2.5f);
}

void StartUI::OnStartGameButton() {
    // The default name stands unless another typed name passes the check. Typing the default
    // itself skips the check, while a missing input field sends an empty string through it. A
    // failure shows its message and returns before the map selection and the save.
    AllManager::playerName = "玩家";
    const std::string typed = inptuField ? inptuField->text : std::string();
    if (typed != "玩家") {
        if (const char* failure = namecheck::FirstFailure(typed)) {
            ShowMessage(failure);
            return;
        }
        AllManager::playerName = typed;
    }
    if (Audio()) Audio()->TeatAudio_Play();

    Show(lightningEffect, false);
    SelectGrid* grid = nullptr;
    // A panel from an earlier press is reused, with its animator parameter set back to 0. The
    // first press creates it, and the name it gets there is what lets later presses find it.
    if (Transform* existing = transform->Find("Select_Panel")) {
        if (auto* atr = existing->gameObject->GetComponent<Animator>()) atr->SetInteger("SelectPanel", 0);
        grid = existing->gameObject->GetComponentInChildren<SelectGrid>(true);
    } else if (GameObject* tmpl = Resources::Load("UI/Select_Panel")) {
        GameObject* panel = Instantiate(tmpl, transform);
        panel->name = tmpl->name;
        grid = panel->GetComponentInChildren<SelectGrid>(true);
    }
    if (grid && grid->playerGoldCount_Text) grid->playerGoldCount_Text->text = std::to_string(AllManager::playerGold);
    // Stores the accepted nickname; a rejected one has already returned above and is not written
    // from here.
    SaveJson();
}

void StartUI::OpenPanel(const Ref<GameObject>& panel, const char* notice) {
    Show(lightningEffect, false);
    Show(goldEffect, false);
    if (Audio()) Audio()->ButtonAudio_Play();
    Show(panel, true);
    if (notice) HostBridge::Notice(notice);
}

void StartUI::OnSingIn() { OpenPanel(signinPanel, "OnSingIn"); }
void StartUI::OnHelpCenterButton() { OpenPanel(helpCenterPanel, "OnHelpCenterButton"); }
void StartUI::OnShopButton() { OpenPanel(shopPanel, "OnShopButton"); }
// Settings is the one panel that opens without a notice to the host.
void StartUI::OnSettingButton() { OpenPanel(settingPanel, nullptr); }

void StartUI::ShowEffects() {
    Show(goldEffect, true);
    Show(lightningEffect, true);
}

void StartUI::ReturnAdButtonAtrSpeed() {
    if (adButtonAtr) adButtonAtr->speed = 1.0f;
}

void StartUI::OnAdButton() {
    // Its 500 gold comes from the host; on the desktop the stand-in advertisement plays for it.
    AdStandIn::PlayForHostMessage("AddGold500");
}

void StartUI::SetJlButtonActivity() {
    // Where the scene placed the buttons that stand beside an advertisement button, so that a
    // later mode with the advertisement buttons puts them back beside.
    if (!buttonHomesKnown) {
        // The positions are read on the first call only, before either branch below can move a
        // button. Read later, a centred button would record x 0 as its home. A button that is not
        // assigned keeps a zero home, which is never applied because the helpers skip it too.
        buttonHomesKnown = true;
        for (auto [go, home] : {std::pair{&buySkinOkButton, &buySkinOkHome}, std::pair{&buyPedOkButton, &buyPedOkHome},
                                std::pair{&siginpanButton, &siginpanHome}})
            if (*go) *home = (*go)->transform->localPosition();
    }
    // Restores x and z only and keeps the present height, matching CentreButtons, which leaves the
    // height alone as well.
    auto back = [](const Ref<GameObject>& go, const Vector3& home) {
        if (go) go->transform->SetLocalPosition({home.x, go->transform->localPosition().y, home.z});
    };
    if (AllManager::adNum == 2 || AllManager::adNum == 3) {
        Debug::Log("显示激励按钮");
        // Shown while today's count is 0 to 4; at 5 the button goes.
        Show(mainPanelAdButton, AllManager::addGold500Cuont < 5);
        Show(doubelSiginpanButton, true);
        back(siginpanButton, siginpanHome);
        // Counts 0 to 2 keep both free-gold buttons. At 3 they go and the two confirm buttons move
        // to the centre, while the sign-in button stays at its home because the double sign-in
        // button remains visible in this mode.
        const bool freeGold = AllManager::addGold1000Count < 3;
        Show(buySkinFreeGoldButton, freeGold);
        Show(buyPedFreeGoldButton, freeGold);
        // The confirm buttons do not stand beside a withdrawn free-gold button.
        if (freeGold) {
            back(buySkinOkButton, buySkinOkHome);
            back(buyPedOkButton, buyPedOkHome);
        } else {
            CentreButtons({&buySkinOkButton, &buyPedOkButton});
        }
        return;
    }
    Debug::Log(std::to_string(AllManager::adNum));
    // In the other modes all four advertisement buttons go, so the sign-in button is centred along
    // with the two confirm buttons.
    for (const Ref<GameObject>* b : {&mainPanelAdButton, &doubelSiginpanButton, &buySkinFreeGoldButton, &buyPedFreeGoldButton})
        Show(*b, false);
    CentreButtons({&buySkinOkButton, &buyPedOkButton, &siginpanButton});
}

void StartUI::CentreButtons(std::initializer_list<const Ref<GameObject>*> buttons) {
    for (const Ref<GameObject>* b : buttons)
        if (GameObject* go = b->get()) {
            // A button at (120, -40, 0) ends at (0, -40, 0). Repeating the call changes nothing
            // further.
            Vector3 p = go->transform->localPosition();
            go->transform->SetLocalPosition({0.0f, p.y, 0.0f});
        }
}
