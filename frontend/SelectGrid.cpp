/*
 * Runs the map selection: a strip of pages that snaps to a resting place, the purchase of locked
 * maps and the start of the match. Update settles the strip and stores the page in mapIndex.
 * OnSelectMapButton copies it, counted from 1, into AllManager::mapId, and then either starts the
 * load or opens the purchase panel. OnBuyMapButton works on that mapId, so it relies on the select
 * button having been pressed first. During a load the LoadScenePlan coroutine moves the bar and
 * cleans up after a failure.
 */
#include "frontend/SelectGrid.h"

#include <charconv>
#include <string>
#include "frontend/LoadingBar.h"
#include "frontend/StartUI.h"
#include "platform/bridge/HostBridge.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/device/Log.h"
#include "state/AllManager.h"
#include "services/AudioManager.h"

namespace {
AudioManager* Audio() { return AudioManager::_instance.get(); }

// A result notice ("UI/BuyResultImage", text in its first child) under `parent` for 2 s.
void ResultNotice(Transform* parent, const char* text) {
    // Without the template or a parent there is no notice, and the caller carries on as usual.
    GameObject* tmpl = Resources::Load("UI/BuyResultImage");
    if (!tmpl || !parent) return;
    GameObject* notice = Instantiate(tmpl, parent);
    if (notice->transform->childCount() > 0)
        if (Text* t = notice->transform->GetChild(0)->gameObject->GetComponent<Text>()) t->text = text;
    notice->transform->SetLocalPosition(Vector3(0.0f));
    Destroy(notice, 2.0f);
}
}  // namespace

// Pages rest 1020 units apart, at 733, -287, -1307 and -2327. A moving pointer turns the page in
// its direction however short the drag: from -287, a drag right to -200 goes to 733 and a drag
// left to -300 goes to -1307. Beyond either end the outermost page is the target.
float SelectGrid::ReleaseTarget(float x, float moveX) {
    if (moveX > 0.0f) return x >= -287.0f ? 733.0f : x >= -1307.0f ? -287.0f : -1307.0f;
    if (moveX < 0.0f) return x >= -287.0f ? -287.0f : x >= -1307.0f ? -1307.0f : -2327.0f;
    // A still pointer: the thresholds of the four pages; the values between two thresholds
    // (180 < x < 181, -826 < x < -825, -1840 < x < -1839) go to the nearer page.
    if (x >= 181.0f) return 733.0f;
    if (x >= -825.0f) return -287.0f;
    if (x >= -1839.0f) return -1307.0f;
    return -2327.0f;
}

// The exact comparison works because x is one of ReleaseTarget's constants. kPageX must hold the
// same four values, or the page is reported as -1.
int SelectGrid::PageOf(float x) {
    for (int i = 0; i < 4; ++i)
        if (x == kPageX[i]) return i;
    return -1;
}

Transform* SelectGrid::MapPage(int mapId) const {
    const int i = mapId - 1;
    return i >= 0 && i < transform->childCount() ? transform->GetChild(i) : nullptr;
}

// Reads the price from the page's own label and returns -1 when there is no usable one. The whole
// text has to be a number, so "500" gives 500, while "1,000", an empty text, a negative value or
// one too large for int gives -1. The raw text is handed out even then.
int SelectGrid::PriceOf(Transform* page, std::string* text) {
    Transform* t = page ? page->Find("GoldCountText") : nullptr;
    Text* label = t ? t->gameObject->GetComponent<Text>() : nullptr;
    if (!label) return -1;
    if (text) *text = label->text;
    int price = 0;
    const char* end = label->text.data() + label->text.size();
    auto [p, ec] = std::from_chars(label->text.data(), end, price);
    return ec == std::errc() && p == end && price >= 0 ? price : -1;
}

void SelectGrid::ShowGold() {
    if (playerGoldCount_Text) playerGoldCount_Text->text = std::to_string(AllManager::playerGold);
}

void SelectGrid::OnEnable() { ShowGold(); }

void SelectGrid::Start() {
    canvas = GameObject::Find("Canvas");
    Vector3 p = transform->localPosition();
    transform->SetLocalPosition({733.0f, p.y, p.z});
    grid_X = 733.0f;
    for (int i = 0; i < transform->childCount(); ++i) {
        Transform* page = transform->GetChild(i);
        // A page beyond the end of the lock list counts as unlocked. The page's first child is its
        // lock cover, and its active state is what the select button tests later.
        const bool locked = static_cast<size_t>(i) < AllManager::mapLockList.size() && AllManager::mapLockList[static_cast<size_t>(i)];
        if (page->childCount() > 0) page->GetChild(0)->gameObject->SetActive(locked);
        if (Transform* price = page->Find("GoldCountText")) price->gameObject->SetActive(locked);
    }
    ShowGold();
}

void SelectGrid::Update() {
    const InputState* input = gameObject->world().Find<InputState>();
    if (!input) return;
    const InputState& in = *input;
    const float x = transform->localPosition().x;
    // grid_X holds the x seen at the last release, so a release with the strip unmoved since then
    // is ignored.
    if (in.pointerUp && x != grid_X) {
        grid_X = x;
        endX = ReleaseTarget(x, in.pointerDelta.x);
        isGridPos = true;
    }
    if (!isGridPos) return;
    Vector3 p = transform->localPosition();
    // The step is 150 units per frame whatever the frame time, so a full page of 1020 takes 7
    // frames. The check below needs the last step to land on endX exactly.
    transform->SetLocalPosition(vec3::MoveTowards(p, Vector3(endX, p.y, p.z), 150.0f));
    if (transform->localPosition().x != endX) return;
    isGridPos = false;
    const int page = PageOf(endX);
    if (page < 0) return;
    if (Transform* names = mapNameS.get())
        for (int i = 0; i < names->childCount(); ++i) names->GetChild(i)->gameObject->SetActive(i == page);
    // The index changes only on arrival. Until then a press on the select button still applies to
    // the page before.
    mapIndex = page;
}

void SelectGrid::OnSelectMapButton() {
    if (Audio()) Audio()->ButtonAudio_Play();
    AllManager::mapId = mapIndex + 1;
    // The loading panel doubles as the sign that a load is running, so a second press doesn't
    // start another.
    if (canvas && canvas->transform->Find("Load_Panel")) return;
    Transform* page = MapPage(AllManager::mapId);
    const bool locked = page && page->childCount() > 0 && page->GetChild(0)->gameObject->activeSelf();
    if (!locked) {
        if (GameObject* effects = GameObject::Find("WEffectS")) effects->SetActive(false);
        if (GameObject* tmpl = Resources::Load("UI/Load_Panel"); tmpl && canvas) {
            GameObject* panel = Instantiate(tmpl, canvas->transform);
            // The copy must carry the template's plain name, because the check above and the
            // cleanup in LoadScenePlan both search for "Load_Panel".
            panel->name = tmpl->name;
            if (atr) atr->SetInteger("SelectPanel", 0);
            Transform* bar = panel->transform->Find("LoadBg/LoadValue");
            loadValue_Img = bar ? bar->gameObject->GetComponent<Image>() : nullptr;
        }
        asyoption = SceneManager::LoadSceneAsync("MainScene");
        // Activation is held back so that the bar can fill before the scene changes.
        asyoption->allowSceneActivation = false;
        LoadplanNum = asyoption->progress();
        StartCoroutine("LoadScenePlan");
        HostBridge::Notice("OnSelectMapButton");
        return;
    }
    std::string priceText;
    const int price = PriceOf(page, &priceText);
    if (price < 0) return;  // a locked map without a price cannot be bought
    // A balance equal to the price is enough.
    if (AllManager::playerGold < price) {
        GameObject* overlay = GameObject::Find("Canvas_Overlay");
        ResultNotice(overlay ? overlay->transform : nullptr, "金币不足");
        return;
    }
    HostBridge::Notice("buyMapPanel");
    if (buyMapPanel) {
        // A panel that is already open goes off and on again, with its price text changed in
        // between.
        buyMapPanel->SetActive(false);
        if (mapPrice_Text) mapPrice_Text->text = priceText;
        buyMapPanel->SetActive(true);
    }
}

void SelectGrid::OnBuyMapButton() {
    Transform* page = MapPage(AllManager::mapId);
    const int price = PriceOf(page);
    // The select button checked the balance; a press that comes any other way (the panel left
    // open while gold was spent elsewhere) must not run the balance below zero.
    if (!page || price < 0 || AllManager::playerGold < price) {
        if (buyMapPanel) buyMapPanel->SetActive(false);
        return;
    }
    if (Transform* t = page->Find("GoldCountText")) t->gameObject->SetActive(false);
    AllManager::playerGold -= price;
    ShowGold();
    // The page was found, so mapId is at least 1 and the subtraction cannot wrap.
    const size_t i = static_cast<size_t>(AllManager::mapId - 1);
    if (i < AllManager::mapLockList.size()) AllManager::mapLockList[i] = false;
    // Hiding the cover is what makes the next press on the select button start the match.
    if (page->childCount() > 0) page->GetChild(0)->gameObject->SetActive(false);
    if (buyMapPanel) buyMapPanel->SetActive(false);
    if (Audio()) Audio()->UnlockAudio_Play();
    ResultNotice(canvas ? canvas->transform : nullptr, "解锁成功");
    // Saving comes last, after both the balance and the lock have changed. With 500 gold and a
    // price of 300, the balance is 200 by now.
    StartUI::SaveJson();
}

void SelectGrid::OnBuyMapPanelCloseButton() {
    if (Audio()) Audio()->ButtonAudio_Play();
    if (buyMapPanel && buyMapPanel->activeSelf()) buyMapPanel->SetActive(false);
}

void SelectGrid::OnSelectReturnButton() {
    if (Audio()) Audio()->TeatAudio_Play();
    if (StartUI* start = StartUI::_instance.get(); start && start->lightningEffect) start->lightningEffect->SetActive(true);
    if (atr) atr->SetInteger("SelectPanel", 1);
}

// Advances the bar by one step per frame. A successful load has no exit of its own here, so the
// loop keeps stepping after activation is allowed.
Routine SelectGrid::LoadScenePlan() {
    for (;;) {
        if (!loadValue_Img || !asyoption) {
            // With no bar to wait for, the scene may take over at once. Otherwise the load would
            // stay held back for good.
            if (asyoption) asyoption->allowSceneActivation = true;
            co_return;
        }
        if (!LoadingBarStep(*loadValue_Img, *asyoption, LoadplanNum)) {
            // Nothing to wait for: back to the map selection as it was.
            Debug::LogError("the match could not be loaded; staying on the map selection");
            if (canvas)
                if (Transform* panel = canvas->transform->Find("Load_Panel")) Destroy(panel->gameObject);
            // OnSelectMapButton switched this object off, so the lookup has to reach inactive
            // objects too.
            if (GameObject* effects = FindByPath("WEffectS")) effects->SetActive(true);
            // Dropping the failed operation and the panel leaves the select button free to try
            // again.
            asyoption.reset();
            co_return;
        }
        co_await NextFrame();
    }
}
