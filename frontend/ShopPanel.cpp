/*
 * Runs the shop: browsing items, buying them with gold, selecting owned ones and showing them as
 * turning models. A buy button stores the item number and writes its price on a purchase panel;
 * the confirm button hands both to Buy, which changes the gold and lock lists in AllManager,
 * redraws the items and saves. Item toggles write the selected numbers to AllManager, and every
 * new choice ends in RefreshPreviews, which rebuilds the models. Item numbers, skin numbers and
 * lock indices are offset from one another, so conversions between them need care.
 */
#include "frontend/ShopPanel.h"

#include <string>
#include "frontend/PanelSupport.h"
#include "frontend/StartUI.h"
#include "platform/bridge/HostBridge.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/device/Log.h"
#include "services/AdStandIn.h"
#include "services/DecimalText.h"
#include "services/AudioManager.h"
#include "services/SdkManager.h"
#include "state/AllManager.h"

namespace {

AudioManager* Audio() { return AudioManager::_instance.get(); }

void ButtonSound() {
    if (Audio()) Audio()->ButtonAudio_Play();
}

void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

/// The child `name` of `t`, or nullptr.
GameObject* Child(Transform* t, const char* name) {
    Transform* c = t ? t->Find(name) : nullptr;
    return c ? c->gameObject : nullptr;
}

/// The digit that ends an item's name (0 when it does not end in one).
int EndDigit(const std::string& name) {
    // Only the last character counts: a name ending in 8 gives 8, and one ending in 10 gives 0.
    if (name.empty() || name.back() < '0' || name.back() > '9') return 0;
    return name.back() - '0';
}

/// Every item of `list` whose toggle is on.
std::vector<GameObject*> ItemsOn(const Ref<Transform>& list) {
    // The result follows child order, so if several toggles are on, the callers' loops leave the
    // last one's number selected.
    std::vector<GameObject*> on;
    if (!list) return on;
    for (Transform* item : list->children())
        if (Toggle* t = item->gameObject->GetComponent<Toggle>(); t && t->isOn()) on.push_back(item->gameObject);
    return on;
}

/// Replaces what `holder` shows with a fresh instance of the template at `path`, named after it.
GameObject* ShowOnly(GameObject* holder, const std::string& path) {
    // The old models go before the template is looked up, so a missing template leaves the holder
    // empty and returns nullptr. The holder itself must not be null; RefreshPreviews tests it
    // first.
    for (Transform* c : holder->transform->children()) Destroy(c->gameObject);
    GameObject* tmpl = Resources::Load(path);
    if (!tmpl) return nullptr;
    GameObject* go = Instantiate(tmpl, holder->transform);
    go->name = tmpl->name;
    go->transform->SetLocalPosition(Vector3(0.0f));
    return go;
}

std::string SkinPath(int n) { return "TornadoModel/Tornado/Effect_Tornado" + std::to_string(n); }
std::string PedestalPath(int n) { return "TornadoModel/Pedestal/Pedestal_Effect" + std::to_string(n); }

}  // namespace

// OnEnable and OnDisable hide and restore screenBehind as a pair, but effectS is only switched on
// here; OnCloseButton switches it off.
void ShopPanel::OnEnable() {
    if (effectS) effectS->gameObject->SetActive(true);
    SetActive(screenBehind, false);
}

void ShopPanel::OnDisable() { SetActive(screenBehind, true); }

void ShopPanel::Start() {
    if (skinItems) skinItems->gameObject->SetActive(true);
    UpdateLockItem();
    UpdateUnLockText();
    if (AllManager::pedNum == 1 && pedestalItems && pedestalItems->childCount() > 0)
        if (GameObject* ok = Child(pedestalItems->GetChild(0), "BuyOkImage")) ok->SetActive(true);
    const bool skinTab = tornadoToggle && tornadoToggle->isOn();
    SetActive(tornadoEffectS, skinTab);
    SetActive(pedestalEffectS, !skinTab);
    SetSkinSelectSave();
    // Both numbers are set before the single RefreshPreviews, so the models are built once; going
    // through PreviewSkin and PreviewPedestal would build them twice.
    previewSkin = AllManager::tornadoNum;
    previewPed = AllManager::pedNum;
    RefreshPreviews();
}

void ShopPanel::Update() {
    // Each item's first child marks it selected while its toggle is on.
    for (const Ref<Transform>* list : {&skinItems, &pedestalItems}) {
        if (!*list) continue;
        for (Transform* item : (*list)->children())
            if (Toggle* t = item->gameObject->GetComponent<Toggle>(); t && item->childCount() > 0)
                item->GetChild(0)->gameObject->SetActive(t->isOn());
    }
    // The previews turn about their own up axis, whatever the camera's tilt.
    previewAngle += kPreviewTurn * Time::deltaTime();
    // One subtraction is enough while a frame turns the models by less than 360 degrees. At 40
    // degrees per second a full turn takes 9 s, and an angle of 360.5 becomes 0.5.
    if (previewAngle >= 360.0f) previewAngle -= 360.0f;
    for (const Ref<GameObject>* p : {&tornadoEffectS, &pedestalEffectS})
        if (*p) (*p)->transform->SetLocalEulerAngles({0.0f, previewAngle, 0.0f});
}

void ShopPanel::UpdateLockItem() {
    auto redraw = [](const Ref<Transform>& list, const std::vector<bool>& locks) {
        if (!list) return;
        // Starts at 1 because item 0 has no lock entry. Child i reads entry i - 1, so child 3
        // depends on locks[2].
        for (int i = 1; i < list->childCount(); ++i) {
            Transform* item = list->GetChild(i);
            // An item past the end of the lock list counts as unlocked.
            const bool locked = static_cast<size_t>(i - 1) < locks.size() && locks[static_cast<size_t>(i - 1)];
            if (item->childCount() > 0) item->GetChild(item->childCount() - 1)->gameObject->SetActive(locked);
            if (Toggle* t = item->gameObject->GetComponent<Toggle>()) t->interactable = !locked;
        }
    };
    redraw(skinItems, AllManager::siknLockArr);
    redraw(pedestalItems, AllManager::pedestalLockArr);
}

void ShopPanel::UpdateUnLockText() {
    // Works in one direction only: nothing here brings a price back once the item is shown as
    // owned.
    auto owned = [](Transform* item) {
        Transform* price = item->Find("priceImage");
        if (!price) return;
        if (GameObject* p = Child(price, "price")) p->SetActive(false);
        if (GameObject* p = Child(price, "PessessText")) p->SetActive(true);
    };
    const int count = skinItems ? skinItems->childCount() : 0;
    for (int i = 1; i < count; ++i) {
        const size_t k = static_cast<size_t>(i - 1);
        if (k < AllManager::siknLockArr.size() && !AllManager::siknLockArr[k]) owned(skinItems->GetChild(i));
        // The loop runs to the skin list's length, so the pedestal list and its locks need bounds
        // checks of their own.
        if (pedestalItems && i < pedestalItems->childCount() && k < AllManager::pedestalLockArr.size() &&
            !AllManager::pedestalLockArr[k])
            owned(pedestalItems->GetChild(i));
    }
}

void ShopPanel::OnToggerS() {
    ButtonSound();
    // Reads the toggles themselves, so it does not matter which tab raised the call. If none is
    // on, the previews stay as they are.
    if (tornadoToggle && tornadoToggle->isOn()) {
        SetActive(tornadoEffectS, true);
        SetActive(pedestalEffectS, false);
    } else if (pedestalToggle && pedestalToggle->isOn()) {
        SetActive(tornadoEffectS, false);
        SetActive(pedestalEffectS, true);
    } else if (GoldBuyToggle && GoldBuyToggle->isOn()) {
        SetActive(tornadoEffectS, false);
        SetActive(pedestalEffectS, false);
    }
}

void ShopPanel::OnSkinItemToggle(bool ison) {
    ButtonSound();
    // With exclusive toggles one choice can report both an item going off and another going on;
    // only the latter changes the selection.
    if (ison) {
        for (GameObject* item : ItemsOn(skinItems)) {
            // The digit is the skin number itself: a name ending in 3 selects skin 3. With no
            // toggle on, the old selection stays.
            AllManager::tornadoNum = EndDigit(item->name);
            Debug::Log("tornadoNum: " + std::to_string(AllManager::tornadoNum));
        }
        PreviewSkin(AllManager::tornadoNum);
    }
    StartUI::SaveJson();
}

void ShopPanel::OnpedItemToggle(bool ison) {
    ButtonSound();
    if (ison) {
        for (GameObject* item : ItemsOn(pedestalItems)) {
            // Pedestals count from 0, so the digit is lowered by one: a name ending in 4 selects
            // pedestal 3.
            AllManager::pedNum = EndDigit(item->name) - 1;
            Debug::Log("pedNum: " + std::to_string(AllManager::pedNum));
        }
        // Shows the selection mark of item 0 at once instead of waiting for the next Update.
        if (AllManager::pedNum == 0 && pedestalItems && pedestalItems->childCount() > 0) {
            Transform* own = pedestalItems->GetChild(0);
            if (own->childCount() > 0) own->GetChild(0)->gameObject->SetActive(true);
        }
        PreviewPedestal(AllManager::pedNum);
    }
    StartUI::SaveJson();
}

void ShopPanel::OnBuySkinButton(int buyNum) {
    ButtonSound();
    // Stored for OnBuyButton, even when the range check below rejects it; Buy checks the number
    // again against the lock list.
    index = buyNum;
    if (buyNum < 1 || buyNum >= kItemCount) return;
    if (cost_Text) cost_Text->text = std::to_string(kSkinPrice[buyNum]);
    SetActive(buyPanel, true);
    // Skin numbers run one ahead of item numbers. Item 3 costs 10000, previews skin 4 and is
    // unlocked through lock entry 2.
    PreviewSkin(buyNum + 1);
}

void ShopPanel::OnBuyPedestalButton(int buyNum) {
    ButtonSound();
    index2 = buyNum;
    if (buyNum < 1 || buyNum >= kItemCount) return;
    if (pedCost_Text) pedCost_Text->text = std::to_string(kPedestalPrice[buyNum]);
    SetActive(buyPedPanel, true);
    // Here the item number is the pedestal number: item 3 costs 2000 and previews pedestal 3.
    PreviewPedestal(buyNum);
}

// Serves both lists; the caller supplies the matching label, item number, locks and panel. The
// price is parsed from the label, so the text written when the panel was opened decides what is
// paid.
bool ShopPanel::Buy(const Ref<Text>& costText, int item, std::vector<bool>& locks, const Ref<GameObject>& panel) {
    ButtonSound();
    int price = 0;
    // A price that is not a number, or an item the lists do not have, buys nothing.
    if (!costText || !ParseDecimal(costText->text, price) || price < 0 || item < 1 ||
        static_cast<size_t>(item) > locks.size()) {
        Debug::LogError("shop: no purchase of item " + std::to_string(item) + " at \"" +
                        (costText ? costText->text : std::string()) + "\"");
        SetActive(panel, false);
        return false;
    }
    // Gold equal to the price is enough: 5000 gold buys an item at 5000 and leaves 0.
    if (AllManager::playerGold < price) {
        SetActive(panel, false);
        GoldInsShowPanel();
        return false;
    }
    AllManager::playerGold -= price;
    // Buying only unlocks the item. It is not selected until the player switches on its toggle,
    // which UpdateLockItem makes interactable.
    locks[static_cast<size_t>(item - 1)] = false;
    UpdateLockItem();
    if (Audio()) Audio()->UnlockAudio_Play();
    ShowResult("解锁成功");
    SetActive(panel, false);
    UpdateUnLockText();
    // Saved after both the gold and the lock have changed, so the payment and the item are
    // recorded together.
    StartUI::SaveJson();
    Debug::Log("购买成功");
    return true;
}

void ShopPanel::OnBuyButton() { Buy(cost_Text, index, AllManager::siknLockArr, buyPanel); }

void ShopPanel::OnBuyPedButton() { Buy(pedCost_Text, index2, AllManager::pedestalLockArr, buyPedPanel); }

void ShopPanel::OnBuySkinPanelColseButton() {
    ButtonSound();
    SetActive(buyPanel, false);
}

void ShopPanel::OnBuyPedPanelColseButton() {
    ButtonSound();
    SetActive(buyPedPanel, false);
}

void ShopPanel::GoldInsShowPanel() {
    if (Audio()) Audio()->GameShake();
    ShowResult("金币不足");
    Debug::Log("金币不足购买失败");
}

void ShopPanel::OnFreeGold1000AdButton() {
    Debug::Log("免费金币1000");
    // No gold is added in this method.
    AdStandIn::PlayForHostMessage("AddGold1000");
}

void ShopPanel::OnBuyGoldButton(int payNum) {
    (void)payNum;  // every package grants the same
    ButtonSound();
    // The gold is granted inside the callback, not on the press. The callback captures nothing, so
    // it does not depend on this panel still existing when it runs.
    HostBridge::RequestReward("OnBuyGoldButton", [] {
        SdkManager::GrantGold(kAdPackGold);
        frontend::ShowStartGold();
        StartUI::SaveJson();
    });
}

void ShopPanel::DownProp() {
    // The range check guards the index into the four-entry kPackGold; another id grants nothing
    // and is only logged.
    if (propId >= 0 && propId <= 3) {
        SdkManager::GrantGold(SdkManager::kPackGold[propId]);
        frontend::ShowStartGold();
        StartUI::SaveJson();
    }
    Debug::Log("下发道具：" + std::to_string(propId));
}

void ShopPanel::OnCloseButton() {
    ButtonSound();
    if (StartUI::_instance) StartUI::_instance->ShowEffects();
    gameObject->SetActive(false);
    if (effectS) effectS->gameObject->SetActive(false);
    // Closing the purchase panels as well keeps a half-finished purchase from showing when the
    // shop is opened again.
    SetActive(buyPanel, false);
    SetActive(buyPedPanel, false);
}

// Child i stands for number i + offset: with offset 1 skin 3 is child 2, with offset 0 pedestal 3
// is child 3.
void ShopPanel::SetSkinSelectSave() {
    // Setting the toggles from what is saved changes nothing, so it neither sounds nor saves.
    auto set = [](const Ref<Transform>& list, int selected, int offset) {
        if (!list) return;
        for (int i = 0; i < list->childCount(); ++i)
            if (Toggle* t = list->GetChild(i)->gameObject->GetComponent<Toggle>(); t && i + offset == selected)
                t->SetIsOn(true, false);
        // The others are switched off only after the selected one is on, so a list with a matching
        // item is not left without an active toggle in between.
        for (int i = 0; i < list->childCount(); ++i)
            if (Toggle* t = list->GetChild(i)->gameObject->GetComponent<Toggle>(); t && i + offset != selected)
                t->SetIsOn(false, false);
    };
    set(skinItems, AllManager::tornadoNum, 1);
    set(pedestalItems, AllManager::pedNum, 0);
}

// The notice hangs under canvas_overlay and removes itself, so the callers keep no reference to
// it. Without the template or the canvas the call does nothing.
void ShopPanel::ShowResult(const std::string& text) {
    GameObject* tmpl = Resources::Load("UI/BuyResultImage");
    if (!tmpl || !canvas_overlay) return;
    GameObject* notice = Instantiate(tmpl, canvas_overlay.get());
    notice->name = tmpl->name;
    if (notice->transform->childCount() > 0)
        if (Text* t = notice->transform->GetChild(0)->gameObject->GetComponent<Text>()) t->text = text;
    notice->transform->SetLocalPosition(Vector3(0.0f));
    Destroy(notice, 2.0f);
}

// Changes what is shown, not what is selected, so a locked skin can be viewed. A number outside 1
// to 8 leaves the current preview.
void ShopPanel::PreviewSkin(int tornadoNum) {
    if (tornadoNum < 1 || tornadoNum > kItemCount) return;
    previewSkin = tornadoNum;
    RefreshPreviews();
}

void ShopPanel::PreviewPedestal(int pedNum) {
    if (pedNum < 0 || pedNum >= kItemCount) return;
    previewPed = pedNum;
    RefreshPreviews();
}

// The two previews may show different skins: after looking at skin 4 with skin 2 selected, the
// skin tab shows 4 while the pedestal tab keeps 2.
void ShopPanel::RefreshPreviews() {
    if (tornadoEffectS) ShowOnly(tornadoEffectS.get(), SkinPath(previewSkin));
    if (!pedestalEffectS) return;
    // The pedestal is shown under the selected skin, as the match will wear it.
    const int skin = AllManager::tornadoNum >= 1 && AllManager::tornadoNum <= kItemCount ? AllManager::tornadoNum : 1;
    GameObject* tornado = ShowOnly(pedestalEffectS.get(), SkinPath(skin));
    // Pedestal 0 means the one that comes with the skin model, so nothing is replaced. For other
    // numbers that "pedestal" child is removed first, or both would stand in the same place.
    if (!tornado || previewPed == 0) return;
    if (GameObject* own = Child(tornado->transform, "pedestal")) Destroy(own);
    if (GameObject* tmpl = Resources::Load(PedestalPath(previewPed))) {
        GameObject* ped = Instantiate(tmpl, tornado->transform);
        ped->name = tmpl->name;
        ped->transform->SetLocalPosition(Vector3(0.0f));
    }
}
