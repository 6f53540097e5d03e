/*
 * Plays a timed advertisement panel and pays for it when the countdown runs out. A request arrives
 * either as a reward key, through the bridge's transport, or as a host message, through
 * PlayForHostMessage; both meet in Open, which builds the panel or turns the open one over to the
 * new request. Update then drives it until Finish, OnCloseButton or OnDestroy ends it. Clearing
 * _instance marks a panel as settled: whichever ending comes first clears it, and the later ones
 * find it changed and do nothing.
 */
#include "services/AdStandIn.h"
#include <algorithm>
#include <cmath>
#include "platform/bridge/HostBridge.h"
#include "platform/core/World.h"
#include "platform/core/Time.h"
#include "platform/device/Log.h"
#include "services/SdkManager.h"

namespace {

// Reuses a rect transform the object already has, so the helpers work on any object without adding
// a second one.
RectTransform* RectOf(GameObject* go) {
    auto* rt = go->GetComponent<RectTransform>();
    return rt ? rt : go->AddComponent<RectTransform>();
}

/// A UI object of `size` at `pos` from its parent's centre.
GameObject* MakeUi(const char* name, Transform* parent, Vector2 size, Vector2 pos) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform* rt = RectOf(go);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go;
}

Text* MakeText(const char* name, Transform* parent, const std::string& s, int fontSize, Vector2 size, Vector2 pos,
               Color color) {
    GameObject* go = MakeUi(name, parent, size, pos);
    Text* t = go->AddComponent<Text>();
    t->text = s;
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = color;
    // Labels take no presses, so one on the close button's caption reaches the button's image
    // behind it.
    t->raycastTarget = false;
    return t;
}

Image* MakeImage(GameObject* go, Color color, float cornerRadius) {
    Image* img = go->AddComponent<Image>();
    img->color = color;
    img->cornerRadius = cornerRadius;
    return img;
}

} // namespace

namespace {
World* home = nullptr;  // the world the panel shows in, while installed

// Kept in the world it was installed in: the stand-in goes with that world.
struct InstalledHere {
    World* world = nullptr;
    ~InstalledHere() {
        if (home == world) AdStandIn::Uninstall();
    }
};
}  // namespace

void AdStandIn::Install(World& world) {
    home = &world;
    world.Local<InstalledHere>().world = &world;
    HostBridge::SetTransport([](const std::string& text) {
        // The size check wants at least one character after the prefix: "Reward1" opens the panel,
        // the bare word "Reward" does not.
        if (text.size() > 6 && text.compare(0, 6, "Reward") == 0) Show(text);
    });
    // A host that shows advertisements says so: the reward buttons are shown.
    SdkManager::SetAdNum("2");
}

bool AdStandIn::IsInstalled() { return home != nullptr; }

// An open panel is not closed by this. Update does not look at home, so the panel plays on to its
// end and still pays.
void AdStandIn::Uninstall() {
    home = nullptr;
    HostBridge::SetTransport(nullptr);
}

void AdStandIn::PlayForHostMessage(const std::string& op) {
    if (!home || op.empty()) return;
    // The empty key marks a host-message request; Finish tells the two kinds apart by whether
    // hostMessage is empty.
    Open("", op);
}

std::string AdStandIn::Earns() const { return hostMessage.empty() ? rewardKey : hostMessage; }

bool AdStandIn::IsShowing() {
    AdStandIn* open = _instance.get();
    // A panel already being destroyed does not count as showing, so a request made at that moment
    // builds a new panel instead of restarting a dying one.
    return open && !open->gameObject->isDestroying();
}

void AdStandIn::Show(const std::string& key) {
    if (key.empty()) return;
    Open(key, "");
}

// Exactly one of the two arguments is non-empty: Show passes only a key, PlayForHostMessage only a
// message.
void AdStandIn::Open(const std::string& key, const std::string& message) {
    const std::string earns = message.empty() ? key : message;
    if (!home) {
        Debug::LogWarning("advertisement stand-in: not installed, nothing shows " + earns);
        return;
    }
    World& world = *home;
    if (IsShowing()) {
        AdStandIn* open = _instance.get();
        if (open->rewardKey == key && open->hostMessage == message) return;
        // Logged before the fields change, because Earns reads them.
        Debug::Log("advertisement stand-in: " + open->Earns() + " given up for " + earns);
        open->rewardKey = key;
        open->hostMessage = message;
        // The new request has to play in full: with 2 seconds left for the old one, this puts
        // Remaining back to 5.
        open->shownAt = world.clock.unscaledTime;
        open->ShowRemaining();
        return;
    }

    // Its own canvas, a root of the active scene, drawn above everything else.
    GameObject* root = world.CreateObject("AdStandIn_Panel", nullptr);
    RectTransform* rootRect = RectOf(root);
    rootRect->SetSizeDelta({Canvas::kReferenceWidth, Canvas::kReferenceHeight});
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    AdStandIn* self = root->AddComponent<AdStandIn>();
    self->rewardKey = key;
    self->hostMessage = message;
    self->shownAt = world.clock.unscaledTime;

    // The dim background covers the whole screen and takes every press meant for what is below.
    GameObject* dim = GameObject::Create("Dim", root->transform);
    RectTransform* dimRect = RectOf(dim);
    // Anchors in opposite corners with a zero size delta make the rectangle exactly the parent's,
    // whatever size the canvas is given.
    dimRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    dimRect->SetSizeDelta({0.0f, 0.0f});
    dimRect->SetAnchoredPosition({0.0f, 0.0f});
    MakeImage(dim, {0.0f, 0.0f, 0.0f, 0.78f}, 0.0f);

    GameObject* window = MakeUi("Window", root->transform, {900.0f, 560.0f}, {0.0f, 0.0f});
    MakeImage(window, {0.16f, 0.20f, 0.32f, 0.96f}, 28.0f)->raycastTarget = false;
    MakeText("Title", window->transform, "广告播放中…", 64, {820.0f, 100.0f}, {0.0f, 180.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    self->countdown_Text = MakeText("Countdown", window->transform, "5", 140, {300.0f, 170.0f}, {0.0f, 30.0f},
                                    {1.0f, 0.84f, 0.25f, 1.0f});
    MakeText("Hint", window->transform, "看完广告即可获得奖励", 40, {820.0f, 70.0f}, {0.0f, -100.0f},
             {0.85f, 0.88f, 0.95f, 1.0f});

    GameObject* close = MakeUi("CloseButton", window->transform, {240.0f, 90.0f}, {0.0f, -200.0f});
    Image* closeImage = MakeImage(close, {0.92f, 0.36f, 0.30f, 1.0f}, 20.0f);
    MakeText("Text", close->transform, "关闭", 44, {240.0f, 90.0f}, {0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    Button* button = close->AddComponent<Button>();
    button->targetGraphic = closeImage;
    // The button calls the method by name, so renaming OnCloseButton means changing this string
    // and the CALLS list in the header as well.
    button->onClick.AddCall(self, "OnCloseButton");
    self->closeButton = button;

    self->ShowRemaining();
    // Registered last, once the panel is complete; until then Update returns at once for it.
    _instance = self;
    Debug::Log("advertisement stand-in: playing for " + earns);
}

// Goes below zero when a frame lands past the end: shown at 10.0 and asked at 15.5, it answers
// -0.5, which Update treats like zero.
float AdStandIn::Remaining() const {
    return kSeconds - static_cast<float>(Time::unscaledTime() - shownAt);
}

void AdStandIn::ShowRemaining() {
    if (!countdown_Text) return;
    // Rounded up, so 4.2 seconds left reads 5 and 0.3 reads 1. The clamp keeps the text within 1
    // to 5 even if the clock gives a value outside that range.
    int seconds = static_cast<int>(std::ceil(Remaining()));
    countdown_Text->text = std::to_string(std::clamp(seconds, 1, static_cast<int>(kSeconds)));
}

void AdStandIn::Update() {
    // A settled panel may still be updated before its object is gone; without this check it could
    // pay a second time.
    if (_instance.get() != this) return;
    if (Remaining() <= 0.0f) Finish();
    else ShowRemaining();
}

void AdStandIn::Finish() {
    // Cleared before paying, so that a request made while the reward is handed out opens a fresh
    // panel, and so that OnDestroy does not report this one as lost.
    _instance = nullptr;
    Debug::Log("advertisement stand-in: finished, " + Earns() + " granted");
    // A key is reported to the bridge, a message goes to SdkManager as if the host had sent it:
    // "AddGold500" ends in Dispatch("AddGold500", "") and adds 500 gold.
    if (hostMessage.empty()) HostBridge::ReportGranted(rewardKey);
    else SdkManager::Dispatch(hostMessage, "");
    Destroy(gameObject);
}

void AdStandIn::OnCloseButton() {
    // A second press, or one after the countdown has paid, changes nothing.
    if (_instance.get() != this) return;
    _instance = nullptr;
    Debug::Log("advertisement stand-in: closed early, no reward for " + Earns());
    Destroy(gameObject);
}

void AdStandIn::OnDestroy() {
    // Finish and OnCloseButton have cleared _instance by now, so only a panel destroyed from
    // elsewhere gets past this line.
    if (_instance.get() != this) return;
    _instance = nullptr;
    Debug::Log("advertisement stand-in: taken away, no reward for " + Earns());
}
