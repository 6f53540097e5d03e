/*
 * Builds, entirely in code, the objects the game loads by resource path, so no asset files
 * describe them. RegisterTemplates hands a builder function for each path to Resources. Each
 * builder assembles one object with its children and components and returns the root. Pop-ups and
 * notices are built with a null parent and empty or default texts, which the code that
 * instantiates them has to fill in and place. The cue table feeds both the registration and the
 * path list, so those two agree on the sounds by construction.
 */
#include "content/Templates.h"

#include "content/Effects.h"
#include "content/MainScene.h"
#include "content/Models.h"
#include "content/Palette.h"
#include "content/Sprites.h"
#include "content/UiKit.h"
#include "match/hud/EscPanel.h"
#include "match/player/Object_Control.h"
#include "match/rivals/Enemy_Control.h"
#include "match/world/Destroy.h"
#include "match/world/GoldRot.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scenes.h"
#include "platform/physics/Collider.h"
#include "platform/render/Components.h"
#include "services/AudioManager.h"
#include "services/FrameRateManager.h"
#include "services/SdkManager.h"

namespace templates {
namespace {

using namespace palette;
using ui::kCenter;

// ---- the gold piece -------------------------------------------------------------------------

GameObject* Gold() {
    // The root carries the tag, the collider and the game logic, while the child carries only what
    // is seen and its rotation.
    GameObject* go = GameObject::Create("Gold");
    go->tag = "Gold";
    SphereCollider* c = go->AddComponent<SphereCollider>();
    c->radius = 0.7f;
    // The object type is pinhead although the tag is "Gold", so code that sorts pieces by type and
    // code that sorts them by tag see different names.
    go->AddComponent<Object_Control>()->ObjectType = GameObjectType::pinhead;
    // The coin spins on a child of its own: the round trigger above stays put while it turns.
    GameObject* coin = GameObject::Create("Coin", go->transform);
    // The child repeats the root's tag, so a tag test gives the same answer on either object.
    coin->tag = "Gold";
    MeshRenderer* r = coin->AddComponent<MeshRenderer>();
    r->mesh = models::GoldCoinMesh();
    r->materials = {Material{"Unlit/Texture", Color(1.0f), 0, kGold}};
    coin->AddComponent<GoldRot>();
    return go;
}

// ---- the rival tornado ----------------------------------------------------------------------

// The name label that floats over a tornado: a small canvas with the nickname, the experience
// bar and the shield marker.
struct Label {
    GameObject* canvas;
    Text* name;
    Image* bar;
    GameObject* shield;
};

// Returns pointers to the parts that Enemy wires into its control. The level badge is not among
// them and has to be reached through the hierarchy as "LevelBadge". Sizes here are canvas units,
// which the caller scales down to world size.
Label TornadoLabel(Transform* parent, Color nameColor) {
    Label l{};
    l.canvas = ui::Node("Canvas", parent, kCenter, {0.0f, 0.0f}, {260.0f, 120.0f});
    l.canvas->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    l.name = ui::Label("NameText", l.canvas->transform, kCenter, {0.0f, 22.0f}, {260.0f, 50.0f}, "", 40, nameColor);
    // The level, coloured by what this tornado means to the player (LevelBadges).
    Image* level = ui::Panel("LevelBadge", l.canvas->transform, kCenter, {-112.0f, -14.0f}, {64.0f, 34.0f},
                             Rgb(140, 148, 168), 17.0f);
    ui::Label("Text", level->transform, kCenter, {0.0f, 0.0f}, {64.0f, 34.0f}, "Lv1", 24, kTextLight);
    // The badge ends at x = -112 + 32 = -80 and this bar starts at -75, which leaves a gap of 5
    // units between them. Widening either one means moving the other.
    Image* bg = ui::Panel("ExpBg", l.canvas->transform, kCenter, {0.0f, -14.0f}, {150.0f, 16.0f},
                          Rgb(20, 24, 40, 200), 8.0f);
    // The fill is 4 units smaller than its background both ways, which leaves a rim of 2 units all
    // round.
    l.bar = ui::Panel("SliderValueImage", bg->transform, kCenter, {0.0f, 0.0f}, {146.0f, 12.0f}, kLime, 6.0f);
    l.bar->type = Image::Type::Filled;
    l.bar->fillMethod = Image::FillMethod::Horizontal;
    // A filled image shows the fraction set here, so the bar starts empty and grows without its
    // rectangle being resized.
    l.bar->SetFillAmount(0.0f);
    Image* shield = ui::Panel("Invincible", l.canvas->transform, kCenter, {0.0f, 64.0f}, {120.0f, 40.0f},
                              Rgb(60, 160, 255, 220), 20.0f);
    ui::Label("Text", shield->transform, kCenter, {0.0f, 0.0f}, {120.0f, 40.0f}, "无敌", 28, kTextLight);
    l.shield = shield->gameObject;
    // The shield marker starts hidden, and the control that receives it as invincible_Panel has to
    // switch it on.
    l.shield->SetActive(false);
    return l;
}

GameObject* Enemy() {
    GameObject* go = GameObject::Create("Enemy");
    go->tag = "Enemy";
    BoxCollider* box = go->AddComponent<BoxCollider>();
    // The box is 3 high and centred at 1.5, so it stands on the object's origin and reaches from y
    // = 0 to y = 3. Changing the height alone would sink it below the origin or lift it off.
    box->center = {0.0f, 1.5f, 0.0f};
    box->size = {2.0f, 3.0f, 2.0f};
    go->AddComponent<MovingBody>();
    Enemy_Control* ec = go->AddComponent<Enemy_Control>();

    Label label = TornadoLabel(go->transform, kTextLight);
    label.canvas->transform->SetLocalPosition({0.0f, 4.2f, 0.0f});
    // At this scale the 260 by 120 canvas measures 7.8 by 3.6 world units.
    label.canvas->transform->SetLocalScale(Vector3(0.03f));
    // The rotation is local, so turning the tornado's root would turn the label away from the
    // camera as well.
    label.canvas->transform->SetLocalEulerAngles({scenes::kCameraPitch, 0.0f, 0.0f});  // faces the match camera
    // These three assignments are the link between the control and its label. Without them the
    // name, the bar and the shield marker would stay as they were built.
    ec->enemyName_Text = label.name;
    ec->SliderValueImage = label.bar;
    ec->invincible_Panel = label.shield;
    return go;
}

// ---- HUD pop-ups and notices ----------------------------------------------------------------

GameObject* MinuteText() {
    Text* t = ui::Label("Minute_Text", nullptr, kCenter, {0.0f, 0.0f}, {240.0f, 70.0f}, "+ 1", 50, kTextGold);
    GameObject* go = t->gameObject;
    // The coin's centre lies 6 units left of the text's left edge, so at 44 units wide it reaches
    // from -28 to 16 around that edge. It starts hidden, for pop-ups that are not about gold.
    Image* coin = ui::Panel("GoldImage", go->transform, ui::kLeft, {-6.0f, 0.0f}, {44.0f, 44.0f}, kGold, 0.0f);
    coin->sprite = sprites::Circle();
    coin->raycastTarget = false;
    coin->gameObject->SetActive(false);
    Animator* a = go->AddComponent<Animator>();
    a->clip = "pulse";
    a->amplitude = 0.12f;
    a->period = 0.5f;
    return go;
}

// Three texts make one sentence: who won, the fixed middle words, who was eaten. The left name
// spans -392 to -72 and is right-aligned, the middle spans -60 to 60, and the right name starts at
// 72 and is left-aligned. Names of any length therefore stay close to the middle words.
GameObject* StruckDownPanel() {
    Image* bg = ui::Panel("StruckDown_Panel", nullptr, ui::kTop, {0.0f, -300.0f}, {820.0f, 92.0f},
                          Rgb(150, 30, 40, 210), 46.0f);
    bg->raycastTarget = false;
    GameObject* go = bg->gameObject;
    go->tag = "Stuck";
    ui::Label("WinText", go->transform, kCenter, {-232.0f, 0.0f}, {320.0f, 80.0f}, "", 38, kTextGold,
              TextAnchor::MiddleRight);
    ui::Label("EatText", go->transform, kCenter, {0.0f, 0.0f}, {120.0f, 80.0f}, "吃掉了", 36, kTextLight);
    ui::Label("DieText", go->transform, kCenter, {232.0f, 0.0f}, {320.0f, 80.0f}, "", 38, Rgb(200, 220, 255),
              TextAnchor::MiddleLeft);
    return go;
}

// The text must remain the first child, because the map selection finds it by index and not by
// name. In AddComponent the word "class" picks the component type over the function that is also
// called Destroy.
GameObject* BuyResultImage() {
    Image* bg = ui::Panel("BuyResultImage", nullptr, kCenter, {0.0f, 0.0f}, {620.0f, 130.0f}, Rgb(20, 26, 50, 230),
                          30.0f);
    ui::Label("Text", bg->transform, kCenter, {0.0f, 0.0f}, {600.0f, 120.0f}, "", 44, kTextLight);
    // Goes by itself after 2 s, as the shop's copies do: the death panel's gold-shortage notice
    // has no one else to take it away.
    bg->gameObject->AddComponent<class Destroy>()->lifetime = 2.0f;
    return bg->gameObject;
}

// The names "LoadBg" and "LoadValue" are part of the contract: the map selection looks up
// "LoadBg/LoadValue" to drive the bar. The panel itself has no logic.
GameObject* LoadPanel() {
    GameObject* go = ui::Fill("Load_Panel", nullptr);
    ui::AddImage(go, Rgb(36, 74, 140));
    Image* glow = ui::Panel("Glow", go->transform, kCenter, {0.0f, 120.0f}, {900.0f, 900.0f}, Rgb(120, 190, 255, 90));
    glow->sprite = sprites::Glow();
    glow->raycastTarget = false;
    ui::Label("Title", go->transform, kCenter, {0.0f, 140.0f}, {1200.0f, 140.0f}, "龙卷风大作战", 110, kTextGold);
    ui::Label("Tip", go->transform, ui::kBottom, {0.0f, 270.0f}, {1400.0f, 60.0f},
              "小提示：先吞小东西升级，再去挑战比你小的龙卷风", 34, Rgb(210, 230, 255));
    Image* bg = ui::Panel("LoadBg", go->transform, ui::kBottom, {0.0f, 180.0f}, {1000.0f, 44.0f},
                          Rgb(14, 28, 60, 230), 22.0f);
    Image* bar = ui::Panel("LoadValue", bg->transform, kCenter, {0.0f, 0.0f}, {992.0f, 36.0f}, kYellow, 18.0f);
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->SetFillAmount(0.0f);
    ui::Label("Text", go->transform, ui::kBottom, {0.0f, 110.0f}, {600.0f, 60.0f}, "加载中...", 40, kTextLight);
    return go;
}

// ---- sounds ---------------------------------------------------------------------------------

struct Cue {
    const char* path;
    const char* file;
};
constexpr Cue kCues[] = {
    {"Audio/ButtonAudio", "ButtonAudio.wav"},     {"Audio/UnlockAudio", "UnlockAudio.wav"},
    {"Audio/TearAudio", "TearAudio.wav"},         {"Audio/AddGoldAudio", "AddGoldAudio.wav"},
    {"Audio/ScreanAudio", "ScreanAudio.wav"},     {"Audio/AddSpeedAudio", "AddSpeedAudio.wav"},
    {"Audio/RoolAudio", "RoolAudio.wav"},         {"Audio/WinAudio", "WinAudio.wav"},
    {"Audio/BeDefeateAudio", "BeDefeateAudio.wav"},
};

// The object is named after the part of the path behind the slash, so "Audio/WinAudio" gives
// "WinAudio". A path without a slash would be kept whole, since npos + 1 wraps to 0.
GameObject* CueTemplate(const Cue& cue) {
    std::string path = cue.path;
    GameObject* go = GameObject::Create(path.substr(path.find('/') + 1));
    AudioSource* s = go->AddComponent<AudioSource>();
    s->clip = std::string("audio/") + cue.file;
    s->playOnAwake = true;
    s->loop = false;
    return go;
}

// The background music and the service components share one object, so they live and go together.
GameObject* ManagerClass() {
    GameObject* go = GameObject::Create("ManagerClass");
    AudioSource* bg = go->AddComponent<AudioSource>();
    bg->clip = "audio/Background.wav";
    bg->loop = true;
    bg->playOnAwake = true;
    bg->volume = 0.6f;
    go->AddComponent<AudioManager>();
    go->AddComponent<SdkManager>();
    go->AddComponent<EscKey>();
    go->AddComponent<FrameRateManager>();  // its readout shows once F3 or the settings switch it on
    return go;
}

}  // namespace

void RegisterTemplates() {
    Resources::Register("Model/Gold", Gold);
    Resources::Register("Enemy/Enemy", Enemy);
    Resources::Register("UI/Minute_Text", MinuteText);
    Resources::Register("UI/StruckDown_Panel", StruckDownPanel);
    Resources::Register("UI/BuyResultImage", BuyResultImage);
    Resources::Register("UI/Load_Panel", LoadPanel);
    // The lambda copies the cue. That copy holds two pointers to string literals, which stay valid
    // for the whole run.
    for (const Cue& cue : kCues) Resources::Register(cue.path, [cue] { return CueTemplate(cue); });
    Resources::Register("ManagerClass", ManagerClass);
    effects::RegisterEffectTemplates();
}

// The list is built on the first call and the same vector is returned afterwards. Cues and effects
// follow their table and counts, but a template registered by hand above must also be added by
// hand to the literal list here.
const std::vector<std::string>& GamePaths() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> p = {"Model/Gold",          "Enemy/Enemy",       "UI/Minute_Text",
                                      "UI/StruckDown_Panel", "UI/BuyResultImage", "UI/Load_Panel",
                                      "ManagerClass"};
        for (const Cue& cue : kCues) p.push_back(cue.path);
        // Effect names count from 1, so the loop includes the count itself.
        for (int n = 1; n <= effects::kTornadoCount; ++n) p.push_back("TornadoModel/Tornado/Effect_Tornado" + std::to_string(n));
        for (int n = 1; n <= effects::kPedestalCount; ++n) p.push_back("TornadoModel/Pedestal/Pedestal_Effect" + std::to_string(n));
        return p;
    }();
    return paths;
}

}  // namespace templates
