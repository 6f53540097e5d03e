// The start scene "StartPanel" (build index 0) and the front end's templates: the start screen
// over a 3D backdrop (the player's tornado turning over a corner of the city), the settings and
// help panels, the map selection "UI/Select_Panel", the message notice "UI/MsgResult_Panel" and
// the back panel "UI/EscPanel". The shop and sign-in panels are built in ShopSigninPanels.cpp.
#include "content/StartScene.h"

#include <algorithm>
#include <string>
#include "content/FrontPanels.h"
#include "content/MapLoader.h"
#include "content/Models.h"
#include "content/Palette.h"
#include "content/Sprites.h"
#include "content/UiKit.h"
#include "frontend/HelpCenterPanel.h"
#include "frontend/PanelMotion.h"
#include "frontend/SelectGrid.h"
#include "frontend/SettingPanel.h"
#include "services/TextSpace.h"
#include "frontend/StartBackdrop.h"
#include "frontend/StartUI.h"
#include "match/hud/EscPanel.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scenes.h"
#include "platform/render/Components.h"
#include "platform/render/Meshes.h"
#include "state/AllManager.h"

namespace scenes {
namespace {

using namespace palette;
using namespace ui;

// ---- the backdrop ----------------------------------------------------------------------------

constexpr Vector3 kBackdropCentre{28.0f, 0.0f, 24.0f};  // a crossing of two avenues downtown
// Half extents, so the window reaches from x = -50 to 106 and from z = -38 to 86.
constexpr float kBackdropHalfX = 78.0f, kBackdropHalfZ = 62.0f;

// Compares the ground position only; height plays no part. A positive margin widens the window on
// all four sides, which lets a caller keep something whose centre is outside but whose body
// reaches in.
bool InWindow(Vector3 p, float margin = 0.0f) {
    return std::abs(p.x - kBackdropCentre.x) <= kBackdropHalfX + margin &&
           std::abs(p.z - kBackdropCentre.z) <= kBackdropHalfZ + margin;
}

// Gives the object a mesh with a single material. The materials list is replaced, not extended, so
// this is meant for one call per object.
void Renderer(GameObject* go, render::MeshId mesh, const Material& m, bool shadows) {
    MeshRenderer* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->materials = {m};
    r->castShadows = shadows;
}

// A corner of the first map, drawn only: the ground, the roads and the buildings around one
// crossing, with nothing to touch or swallow.
void CityCorner(Transform* parent) {
    // Static, so the map is loaded on the first build and kept. It also lets the decor lambda
    // below read it without a capture.
    static const maps::MapData map = maps::LoadMap(1);
    GameObject* ground = GameObject::Create("Ground", parent);
    // Slightly below zero, so the plane does not share a depth with flat pieces lying at height 0,
    // which would flicker against it.
    ground->transform->SetLocalPosition({kBackdropCentre.x, -0.02f, kBackdropCentre.z});
    ground->transform->SetLocalScale({kBackdropHalfX * 6.0f, 1.0f, kBackdropHalfZ * 6.0f});
    Renderer(ground, models::UnitPlaneMesh(), Material{"Standard", map.ground, 0}, false);

    // The boxes that pass the window test are merged into one mesh, registered once and reused
    // when the scene is built again. Each part carries its own colour, which is why the material
    // of "Roads" is plain white.
    static const render::MeshId decor = [] {
        static const render::MeshData box = render::MakeBox();
        std::vector<render::MeshPart> parts;
        for (const maps::DecorBox& d : map.decor) {
            // The margin is half the longer side. A box 40 long centred at x = 120 is 92 from the
            // middle, beyond the 78 of the window but within 78 + 20, so it stays.
            if (!InWindow(d.pos, std::max(d.size.x, d.size.z) * 0.5f)) continue;
            // Long roads are cut to the window so the corner ends in grass.
            Vector3 pos = d.pos, size = d.size;
            // Only unrotated boxes qualify, because only then does size.x lie along the world's x
            // axis. A road longer than 156 is centred on the crossing and given a length of 234,
            // so it still runs past both sides of the window.
            if (d.rotY == 0.0f && size.x > kBackdropHalfX * 2.0f) { pos.x = kBackdropCentre.x; size.x = kBackdropHalfX * 3.0f; }
            if (d.rotY == 0.0f && size.z > kBackdropHalfZ * 2.0f) { pos.z = kBackdropCentre.z; size.z = kBackdropHalfZ * 3.0f; }
            // Read from right to left: the unit box is scaled, then turned about the vertical
            // axis, then moved. Another order would stretch rotated boxes askew or swing them
            // around the world origin.
            glm::mat4 m = glm::translate(glm::mat4(1.0f), pos) *
                          glm::rotate(glm::mat4(1.0f), glm::radians(d.rotY), glm::vec3(0.0f, 1.0f, 0.0f)) *
                          glm::scale(glm::mat4(1.0f), size);
            parts.push_back(render::MeshPart{box, m, d.color});
        }
        return render::RegisterMesh(render::MakeMerged(parts));
    }();
    GameObject* roads = GameObject::Create("Roads", parent);
    Renderer(roads, decor, Material{"Standard", Color(1.0f), 0}, false);

    GameObject* city = GameObject::Create("City", parent);
    for (const maps::MapObject& o : map.objects) {
        // No margin here, unlike the decor: an object counts by its centre. Anything with a route
        // is left out too, since nothing in this scene would drive it along.
        if (!InWindow(o.pos) || !o.route.empty() || o.cls == 0) continue;
        // Towers near the middle would stand between the circling camera and the tornado.
        const float height = models::NaturalSize(o.kind).y * o.scale;
        const Vector3 d = o.pos - kBackdropCentre;
        // Squared distances avoid a root. A tower offset by (50, 50) gives 5000, under 72 squared
        // = 5184, and is dropped; one at (60, 50) gives 6100 and stays, so tall buildings survive
        // only towards the corners of the window.
        if (height > 14.0f && d.x * d.x + d.z * d.z < 72.0f * 72.0f) continue;
        GameObject* go = GameObject::Create(o.kind, city->transform);
        go->transform->SetLocalPosition(o.pos);
        go->transform->SetLocalEulerAngles({0.0f, o.rotY, 0.0f});
        go->transform->SetLocalScale(Vector3(o.scale));
        const models::Model& model = models::ModelOf(o.kind);
        // Body and moving parts share this material, so the colour of the map object reaches both.
        const Material material{"Standard", Color(1.0f), 0, o.color};
        Renderer(go, model.body, material, o.cls >= 2);
        // Parts are children with a local offset, so they take on the position, turn and scale of
        // the building. They stay separate objects instead of being merged into the body, which
        // leaves them free to move on their own.
        for (const models::MovingPart& part : model.parts) {
            GameObject* child = GameObject::Create(part.name, go->transform);
            child->transform->SetLocalPosition(part.offset);
            Renderer(child, part.mesh, material, o.cls >= 2);
        }
    }
}

// The player's tornado with its pedestal, wandering over the crossing, and the camera circling it.
AudioListener* Backdrop() {
    // Everything of the 3D scene except the weather hangs on this root. The listener is returned
    // because the settings panel needs it and is built later on.
    GameObject* root = GameObject::Create("Backdrop");
    CityCorner(root->transform);

    GameObject* tornado = GameObject::Create("Tornado", root->transform);
    tornado->transform->SetLocalPosition(kBackdropCentre);
    tornado->transform->SetLocalScale(Vector3(3.4f));
    // The skin and the pedestal are put on by StartBackdrop, once the save file has been read.

    GameObject* pivot = GameObject::Create("CameraPivot", root->transform);
    // The pivot stands on the crossing and the camera is its child, so turning the pivot about the
    // vertical axis carries the camera round in a circle while it keeps looking inwards.
    pivot->transform->SetLocalPosition(kBackdropCentre);
    GameObject* cam = GameObject::Create("Main Camera", pivot->transform);
    cam->tag = "MainCamera";
    cam->transform->SetLocalPosition({0.0f, 34.0f, -44.0f});
    // From 34 up and 44 back, a pitch of 33 degrees drops the line of sight by about 28.6 on the
    // way to the middle. It passes some 5 units above the ground there, through the tornado rather
    // than its foot.
    cam->transform->SetLocalEulerAngles({33.0f, 0.0f, 0.0f});
    Camera* c = cam->AddComponent<Camera>();
    c->fieldOfView = 55.0f;
    c->nearClipPlane = 0.5f;
    c->farClipPlane = 700.0f;
    AudioListener* ears = cam->AddComponent<AudioListener>();

    StartBackdrop* motion = root->AddComponent<StartBackdrop>();
    motion->tornado = tornado->transform;
    motion->pivot = pivot->transform;
    // The same point at which tornado and pivot were placed. Moving the scene means changing
    // kBackdropCentre alone, not these uses one by one.
    motion->centre = kBackdropCentre;
    return ears;
}

// Rain and snow fall in front of the camera; "WEffectS" holds both.
void Weather(StartUI* s) {
    // The holder is separate from the backdrop root and stands still, so the weather does not turn
    // with the camera pivot.
    GameObject* holder = GameObject::Create("WEffectS");
    holder->transform->SetLocalPosition(kBackdropCentre + Vector3(0.0f, 0.0f, -10.0f));
    auto fall = [&](const char* name, Color color, float size, float speed, float rate, render::TextureId tex) {
        GameObject* go = GameObject::Create(name, holder->transform);
        go->transform->SetLocalPosition({0.0f, 40.0f, 0.0f});
        go->transform->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});  // the box emits downwards
        ParticleSystem* ps = go->AddComponent<ParticleSystem>();
        ps->main.startSize = MinMaxCurve::Between(size * 0.6f, size);
        ps->main.startSpeed = speed;
        // Speed times lifetime is 45 whatever the speed, and the emitter hangs at height 40, so a
        // drop or flake lives until it is about 5 below the ground. Rain at speed 38 lives about
        // 1.2 seconds, snow at speed 5 lives 9.
        ps->main.startLifetime = 45.0f / speed;
        ps->main.startColor = color;
        // The end colour equals the start colour, so particles hold their tint and opacity until
        // they vanish below ground.
        ps->main.endColor = color;
        ps->main.maxParticles = 900;
        ps->main.worldSpace = true;
        ps->emission.rateOverTime = rate;
        ps->shape.shapeType = ParticleSystem::ShapeType::Box;
        // Sizes are in the tilted local frame: after the quarter turn about x, the 70 lies along
        // world z and the thin side is vertical, giving a flat sheet of 110 by 70 overhead.
        ps->shape.boxSize = {110.0f, 70.0f, 1.0f};
        ps->texture = tex;
        // Both effects start switched off. StartUI receives the objects through rain and snow, and
        // has to activate the one it wants.
        go->SetActive(false);
        return go;
    };
    s->rain = fall("rain", Rgb(200, 225, 255, 170), 0.35f, 38.0f, 480.0f, sprites::Spark());
    s->snow = fall("snow", Rgb(255, 255, 255, 230), 0.7f, 5.0f, 160.0f, sprites::Glow());
}

// ---- the start screen ---------------------------------------------------------------------------

Button* RoundButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Color color,
                    const std::string& glyph, const std::string& caption, Behaviour* target, const std::string& method) {
    // The button's own text stays empty; glyph and caption are separate labels because they differ
    // in size and place. The handler is passed as a string, so the compiler does not notice when a
    // method is renamed and this text is not.
    Button* b = MakeButton(name, parent, anchor, pos, {150.0f, 150.0f}, color, "", 10, target, method);
    Image* img = b->GetComponent<Image>();
    img->sprite = sprites::Circle();
    // The circle sprite already shapes the button through its alpha, so the rounded corners of the
    // ordinary button are turned off.
    img->cornerRadius = 0.0f;
    Label("Glyph", b->transform, kCenter, {0.0f, 8.0f}, {150.0f, 90.0f}, glyph, 64, kTextLight);
    Label("Caption", b->transform, kBottom, {0.0f, -26.0f}, {220.0f, 50.0f}, caption, 34, kTextLight);
    return b;
}

void Logo(StartUI* s, Transform* panel) {
    // Created before the title, so that it lies behind the letters.
    Image* glow = Panel("LightningEffect", panel, kTop, {0.0f, -200.0f}, {1100.0f, 420.0f}, Rgb(140, 200, 255, 120));
    glow->sprite = sprites::Glow();
    Animator* pulse = glow->gameObject->AddComponent<Animator>();
    pulse->clip = "pulse";
    pulse->amplitude = 0.06f;
    pulse->period = 1.6f;
    s->lightningEffect = glow->gameObject;

    // Letter-spaced: the effect moves character k right by k × the spacing, so the label sits half
    // the added width to the left to stay centred.
    constexpr float kTitleSpacing = 18.0f;
    // Six characters have five gaps: the last one moves right by 5 × 18 = 90, and the label is
    // shifted left by half of that, 45. A title of another length needs another factor than 5.
    Text* title = Label("Title", panel, kTop, {-kTitleSpacing * 5.0f / 2.0f, -170.0f}, {1400.0f, 200.0f}, "龙卷风大作战",
                        150, kTextGold);
    title->gameObject->AddComponent<TextSpace>()->_textSpacing = kTitleSpacing;
    title->shadow = true;
    title->shadowOffset = {6.0f, -8.0f};
    title->outlineColor = Rgb(120, 50, 10, 255);
    Label("Subtitle", panel, kTop, {0.0f, -290.0f}, {900.0f, 60.0f}, "TORNADO  CITY", 44, Rgb(230, 244, 255));

    GameObject* coins = Node("GoldEffect", panel, kTop, {0.0f, -200.0f}, {1300.0f, 300.0f});
    const Vector2 spots[] = {{-620.0f, 20.0f}, {-520.0f, -100.0f}, {590.0f, 30.0f}, {650.0f, -90.0f}, {-720.0f, -60.0f}, {470.0f, -120.0f}};
    int i = 0;
    for (Vector2 p : spots) {
        // The counter goes up before it is used, so the names run from Coin1 to Coin6, and the
        // period below sees the same value.
        Image* coin = Panel("Coin" + std::to_string(++i), coins->transform, kCenter, p, {56.0f, 56.0f}, kGold);
        coin->sprite = sprites::Circle();
        Label("Mark", coin->transform, kCenter, {0.0f, 0.0f}, {56.0f, 56.0f}, "$", 36, Rgb(180, 110, 10));
        Animator* glint = coin->gameObject->AddComponent<Animator>();
        glint->clip = "pulse";
        glint->amplitude = 0.12f;
        // Periods run from 1.1 seconds for the first coin to 2.1 for the sixth, so the coins drift
        // out of step instead of pulsing together.
        glint->period = 0.9f + 0.2f * static_cast<float>(i);
    }
    s->goldEffect = coins;
}

void GoldReadout(StartUI* s, Transform* panel) {
    // Anchor and pivot are both the top right corner, so the offset is a plain 40 unit gap to the
    // screen edges at any screen size. A radius of 45 on a height of 90 makes the ends round.
    Image* box = Panel("GoldBox", panel, kTopRight, {-40.0f, -40.0f}, {340.0f, 90.0f}, kPanel, 45.0f, kTopRight);
    Image* coin = Panel("GoldIcon", box->transform, kLeft, {50.0f, 0.0f}, {66.0f, 66.0f}, kGold);
    coin->sprite = sprites::Circle();
    Label("Mark", coin->transform, kCenter, {0.0f, 0.0f}, {66.0f, 66.0f}, "$", 42, Rgb(180, 110, 10));
    // "0" is only what shows until StartUI writes the real amount through this pointer. Pivot and
    // alignment are both on the left, so a longer number grows away from the coin.
    s->playerGold_Text = Label("GoldCount", box->transform, kLeft, {100.0f, 0.0f}, {220.0f, 80.0f}, "0", 48, kTextGold,
                               TextAnchor::MiddleLeft, kLeft);
}

void NameInput(StartUI* s, Transform* panel) {
    Image* box = Panel("NameBox", panel, kBottom, {0.0f, 380.0f}, {640.0f, 96.0f}, Rgb(255, 255, 255, 235), 48.0f);
    box->raycastTarget = true;
    // Anchored to the left edge of the box but with its pivot on the right, so the label stands
    // outside the box and ends 20 units before it. It is over the backdrop there, hence the light
    // colour.
    Label("NameLabel", box->transform, kLeft, {-20.0f, 0.0f}, {160.0f, 80.0f}, "昵称", 42, kTextLight,
          TextAnchor::MiddleRight, kRight);
    InputField* field = box->gameObject->AddComponent<InputField>();
    field->characterLimit = 24;
    // Text and placeholder share one place and size, so the name appears exactly where the hint
    // stood. They are dark and without outline because the box behind them is nearly white.
    Text* text = Label("Text", box->transform, kCenter, {0.0f, 0.0f}, {560.0f, 84.0f}, "", 46, Rgb(40, 50, 80));
    text->outline = false;
    Text* placeholder = Label("Placeholder", box->transform, kCenter, {0.0f, 0.0f}, {560.0f, 84.0f}, "游客", 46,
                              Rgb(40, 50, 80, 110));
    placeholder->outline = false;
    field->textComponent = text;
    field->placeholder = placeholder;
    Label("Hint", box->transform, kBottom, {0.0f, -30.0f}, {700.0f, 40.0f}, "点击修改昵称（最多7个字）", 28,
          Rgb(230, 240, 255, 230));
    s->inptuField = field;
}

void StartScreen(StartUI* s, Transform* screen) {
    Logo(s, screen);
    GoldReadout(s, screen);
    NameInput(s, screen);

    Button* start = MakeButton("StartGameButton", screen, kBottom, {0.0f, 170.0f}, {560.0f, 150.0f}, kButtonGreen,
                               "开始游戏", 70, s, "OnStartGameButton");
    Animator* pulse = start->gameObject->AddComponent<Animator>();
    pulse->clip = "pulse";
    pulse->amplitude = 0.04f;
    pulse->period = 1.1f;

    // Two columns, 120 above and below the middle of the screen. The method names are looked up as
    // text on StartUI, so their spelling, "OnSingIn" included, has to be changed on both sides or
    // not at all.
    RoundButton("SigninButton", screen, kLeft, {140.0f, 120.0f}, Rgb(255, 120, 90), "签", "每日签到", s, "OnSingIn");
    RoundButton("ShopButton", screen, kLeft, {140.0f, -120.0f}, kButtonOrange, "商", "商店", s, "OnShopButton");
    RoundButton("SettingButton", screen, kRight, {-140.0f, 120.0f}, kButtonBlue, "设", "设置", s, "OnSettingButton");
    RoundButton("HelpButton", screen, kRight, {-140.0f, -120.0f}, kPurple, "?", "帮助", s, "OnHelpCenterButton");

    // The 500-gold advertisement button: shown only where the host offers advertisements.
    Button* ad = MakeButton("AdButton", screen, kTopLeft, {200.0f, -85.0f}, {320.0f, 100.0f}, Rgb(255, 90, 120),
                            "看视频 +500", 38, s, "OnAdButton");
    Animator* adAtr = ad->gameObject->AddComponent<Animator>();
    adAtr->clip = "pulse";
    adAtr->amplitude = 0.05f;
    // StartUI gets the animator as well as the object, so it can control the pulse apart from
    // showing the button. The object is switched off last, after it is fully built.
    s->adButtonAtr = adAtr;
    s->mainPanelAdButton = ad->gameObject;
    ad->gameObject->SetActive(false);

    Label("Version", screen, kBottomRight, {-24.0f, 20.0f}, {400.0f, 36.0f}, "v1.0", 24, Rgb(255, 255, 255, 150),
          TextAnchor::LowerRight, kBottomRight);
}

// ---- settings and help ------------------------------------------------------------------------------

// A dimmed full-screen panel with a card in the middle; returns the card.
Transform* Dialog(GameObject* panel, const std::string& title, Vector2 size) {
    AddImage(panel, kDim);  // catches the pointer: the start screen behind does not react
    // Callers receive the card rather than the panel, so the positions they pass are relative to
    // the card, and the dimmed surface around it stays free of content.
    Image* card = Panel("Card", panel->transform, kCenter, {0.0f, 0.0f}, size, kPanelSolid, 40.0f);
    card->raycastTarget = true;
    // Same width and corner radius as the card, so the upper corners coincide. The title's offset
    // of -55 is half of the band's height of 110, which centres it in the band.
    Image* band = Panel("TitleBand", card->transform, kTop, {0.0f, 0.0f}, {size.x, 110.0f}, Rgb(70, 110, 200), 40.0f, kTop);
    (void)band;
    Label("Title", card->transform, kTop, {0.0f, -55.0f}, {size.x, 90.0f}, title, 56, kTextGold);
    return card->transform;
}

Button* CloseButton(Transform* card, Vector2 size, Behaviour* target) {
    // The handler name is fixed, so a target passed here needs an "OnCloseButton" of its own; the
    // settings and help panels both rely on this.
    Button* b = MakeButton("CloseButton", card, kTopRight, {-10.0f, -10.0f}, {90.0f, 90.0f}, Rgb(230, 80, 80), "×", 60,
                           target, "OnCloseButton");
    b->GetComponent<Image>()->sprite = sprites::Circle();
    (void)size;
    return b;
}

// A switch: a dark track with "开" on the left and "关" on the right, and a white knob that
// covers one of them: "Background" (left, opaque when off) or its child "Checkmark" (right,
// opaque when on). Only the alpha of the two knobs changes.
Toggle* Switch(const std::string& name, Transform* card, float y, const std::string& caption, const std::string& icon,
               SettingPanel* p, const std::string& method) {
    GameObject* row = Node(name + "Row", card, kCenter, {0.0f, y}, {760.0f, 120.0f});
    Label("Icon", row->transform, kLeft, {60.0f, 0.0f}, {100.0f, 100.0f}, icon, 60, kTextLight);
    Label("Caption", row->transform, kLeft, {130.0f, 0.0f}, {330.0f, 100.0f}, caption, 48, kTextLight,
          TextAnchor::MiddleLeft, kLeft);
    GameObject* toggleGo = Node(name, row->transform, kRight, {-130.0f, 0.0f}, {220.0f, 96.0f});
    Image* track = AddImage(toggleGo, Rgb(24, 30, 56), 48.0f);
    track->raycastTarget = true;
    // The track is 220 wide, so its halves are centred at -55 and +55. Both words are created
    // before the knobs, which therefore cover them.
    Label("OnText", toggleGo->transform, kCenter, {-55.0f, 0.0f}, {110.0f, 90.0f}, "开", 40, Rgb(110, 230, 140));
    Label("OffText", toggleGo->transform, kCenter, {55.0f, 0.0f}, {110.0f, 90.0f}, "关", 40, Rgb(190, 196, 214));
    Image* bg = Panel("Background", toggleGo->transform, kCenter, {-55.0f, 0.0f}, {100.0f, 84.0f}, kWhite);
    bg->sprite = sprites::Circle();
    // The position is relative to "Background": -55 + 110 = +55, the middle of the right half.
    // Being a child, it also moves along if "Background" is moved.
    Image* check = Panel("Checkmark", bg->transform, kCenter, {110.0f, 0.0f}, {100.0f, 84.0f}, kWhite);
    check->sprite = sprites::Circle();
    Toggle* t = toggleGo->AddComponent<Toggle>();
    // The starting position of the switch is not set here. SettingPanel keeps the returned pointer
    // and is called back by method name when the value changes.
    t->onValueChanged.AddCall(p, method);
    return t;
}

GameObject* SettingsPanel(StartUI* s, Transform* canvas) {
    GameObject* panel = Fill("SettingPanel", canvas);
    SettingPanel* p = panel->AddComponent<SettingPanel>();
    Transform* card = Dialog(panel, "设置", {900.0f, 760.0f});
    CloseButton(card, {900.0f, 760.0f}, p);
    // Rows are 130 apart and 120 high, which leaves a gap of 10. A further row at -220 would run
    // into the quit button at the foot of the card.
    p->audioToggle = Switch("AudioToggle", card, 170.0f, "音效与音乐", "♪", p, "OnAudioTogger");
    p->shakeToggle = Switch("ShakeToggle", card, 40.0f, "震动", "≈", p, "OnShakeTogger");
    p->fpsToggle = Switch("FpsToggle", card, -90.0f, "显示帧率 (F3)", "◎", p, "OnFpsTogger");
    MakeButton("QuitButton", card, kBottom, {0.0f, 90.0f}, {360.0f, 100.0f}, kButtonGrey, "退出游戏", 44, p, "OnQuitGame");
    (void)s;
    // Hidden only after it is complete. BuildStartScene still reaches its component afterwards to
    // hand over the audio listener.
    panel->SetActive(false);
    return panel;
}

// Two pointers to string literals, which lets the table below be constexpr.
struct HelpPage {
    const char* heading;
    const char* lines;
};
// The game's numbers, such as five levels, three minutes or 100 coins, are typed into the text, so
// a change of the rules has to be repeated here. Lines are broken by hand, and the four leading
// spaces line a continued line up with the text above it.
constexpr HelpPage kHelpPages[2] = {
    {"怎么玩",
     "◆ 按住屏幕拖动（或用方向键、WASD、手柄摇杆）控制龙卷风移动。\n"
     "◆ 碰到比你小的东西就会把它卷走：行人、汽车、树木、房子、大楼……\n"
     "◆ 卷走东西得积分和经验，经验条满了就升一级，龙卷风也会变大。\n"
     "◆ 一共5级：1级只能卷小东西，5级连摩天大楼都能卷走。\n"
     "◆ 太大的东西卷不动，只会摇晃，先去吃小的吧！\n"
     "◆ 地图上的金币可以卷走收集，比赛结束后存入你的金币。"},
    {"对战与技巧",
     "◆ 9个对手和你同场比赛3分钟，排行榜按积分实时排名。\n"
     "◆ 等级高的龙卷风碰到等级低的，会把它吃掉，并得到它一半的积分。\n"
     "◆ 被吃掉的对手5秒后回来，带5秒护盾；遇到比你大的快跑！\n"
     "◆ 加速按钮充满后点一下，短时间内跑得更快，用来追击或逃跑。\n"
     "◆ 被吃掉后10秒内可以花100金币或看视频复活，从1级重新开始，\n"
     "    并有5秒无敌保护；倒计时结束，本局比赛就结束了。\n"
     "◆ 用金币解锁新地图、龙卷风皮肤和底座，每天别忘了签到领金币！"},
};

GameObject* HelpPanel(StartUI* s, Transform* canvas) {
    GameObject* panel = Fill("HelpCenterPanel", canvas);
    HelpCenterPanel* h = panel->AddComponent<HelpCenterPanel>();
    Transform* card = Dialog(panel, "游戏帮助", {1400.0f, 860.0f});
    CloseButton(card, {1400.0f, 860.0f}, h);
    GameObject* pages = Node("Pages", card, kCenter, {0.0f, -20.0f}, {1260.0f, 620.0f});
    Animator* atr = pages->AddComponent<Animator>();
    HelpPages* flip = pages->AddComponent<HelpPages>();
    // HelpPages and HelpCenterPanel hold the same animator, which is what connects them: the
    // buttons belong to the outer panel, the pages to the inner one.
    flip->helpAtr = atr;
    for (int i = 0; i < 2; ++i) {
        GameObject* page = Node("Page" + std::to_string(i + 1), pages->transform, kCenter, {0.0f, 0.0f}, {1260.0f, 620.0f});
        Label("Heading", page->transform, kTop, {0.0f, -40.0f}, {1200.0f, 70.0f}, kHelpPages[i].heading, 50, kTextGold);
        Text* body = Label("Body", page->transform, kTop, {0.0f, -110.0f}, {1200.0f, 500.0f}, kHelpPages[i].lines, 38,
                           kTextLight, TextAnchor::UpperLeft, kTop);
        body->lineSpacing = 1.25f;
        // The first page alone is visible at the start, in step with the "1" in the page number
        // below.
        page->SetActive(i == 0);
    }
    h->helpAtr = atr;
    Button* left = MakeButton("LeftButton", card, kBottomLeft, {120.0f, 70.0f}, {160.0f, 90.0f}, kButtonBlue, "◀", 50, h,
                              "OnLeftButton");
    Button* right = MakeButton("RightButton", card, kBottomRight, {-120.0f, 70.0f}, {160.0f, 90.0f}, kButtonBlue, "▶", 50, h,
                               "OnRightButton");
    (void)left;
    (void)right;
    // This text is kept by the panel so that it can follow the page, while the "/ 2" beside it is
    // fixed. A third page means changing that label, the loop above and the size of kHelpPages.
    h->yeNum_Text = Label("PageNum", card, kBottom, {0.0f, 70.0f}, {200.0f, 80.0f}, "1", 48, kTextLight);
    Label("PageOf", card, kBottom, {70.0f, 70.0f}, {120.0f, 80.0f}, "/ 2", 40, Rgb(200, 214, 240));
    (void)s;
    panel->SetActive(false);
    return panel;
}

// ---- templates ----------------------------------------------------------------------------------

// The map selection: a title, the strip of map pages in a scroll view, the map names, the gold,
// the select and return buttons, and the purchase panel.
const char* const kMapBlurb[4] = {"高楼林立的市中心，车来车往", "田野、谷仓和风车的宁静乡村",
                                  "码头、集装箱和灯塔的繁忙港口", "雷达、机库和坦克的秘密基地"};
// The prices of maps 2 to 4 live in their "GoldCountText".
const char* const kMapPrice[4] = {"", "300", "800", "1500"};

// Page i of the strip holds what SelectGrid switches: the lock overlay (child 0) and the price
// "GoldCountText" (maps 2 to 4). The picture card of each map sits on a second strip drawn under
// it that follows the first, so the overlay covers the picture.
float PageX(int i) { return -SelectGrid::kPageX[0] + 1020.0f * static_cast<float>(i); }

void MapCard(Transform* cards, int i, const maps::MapData& map) {
    // The strips start at kPageX[0] and PageX(0) is its negative, so the first card lands in the
    // middle of the view. Cards are 1020 apart and 860 wide, leaving 160 between neighbours.
    Image* card = Panel("Card" + std::to_string(i + 1), cards, kCenter, {PageX(i), 0.0f}, {860.0f, 560.0f}, kPanelSolid, 40.0f);
    Image* picture = Panel("Picture", card->transform, kTop, {0.0f, -30.0f}, {800.0f, 360.0f}, map.ground, 28.0f, kTop);
    // A little plan of the map: its avenues and a few blocks between them.
    for (int k = 0; k < 3; ++k) {
        Panel("Road", picture->transform, kCenter, {-240.0f + 240.0f * static_cast<float>(k), 0.0f}, {26.0f, 360.0f},
              Rgb(84, 90, 104));
        Panel("Road", picture->transform, kCenter, {0.0f, -110.0f + 110.0f * static_cast<float>(k)}, {800.0f, 22.0f},
              Rgb(84, 90, 104));
    }
    const Color blocks[4] = {Rgb(250, 210, 120), Rgb(240, 130, 110), Rgb(130, 190, 255), Rgb(200, 160, 255)};
    // The columns fall between the upright roads at -240, 0 and 240. The outer strips of the
    // picture are narrower, about 147 against 214, so blocks there are 110 wide instead of 150.
    const float columns[4] = {-320.0f, -120.0f, 120.0f, 320.0f};
    // k picks the column by its remainder and the row by being under 4 or not. Adding i shifts the
    // colours by one per map: the first block uses entry 0 on map 1 and entry 1 on map 2.
    for (int k = 0; k < 8; ++k)
        Panel("Block", picture->transform, kCenter, {columns[k % 4], k < 4 ? 55.0f : -55.0f},
              {k % 4 == 0 || k % 4 == 3 ? 110.0f : 150.0f, 60.0f}, blocks[(k + i) % 4], 10.0f);
    // A map without a title falls back to the plain word for map, so the card is not left without
    // a name.
    Label("Name", card->transform, kBottom, {0.0f, 130.0f}, {800.0f, 80.0f}, map.title.empty() ? "地图" : map.title, 58,
          kTextGold);
    Label("Blurb", card->transform, kBottom, {0.0f, 66.0f}, {800.0f, 56.0f}, kMapBlurb[i], 34, Rgb(210, 222, 245));
}

void MapPage(Transform* strip, int i) {
    // Fully transparent: the picture shows through from the card strip below, and this page exists
    // to take the pointer and to carry the lock and the price.
    Image* page = Panel("Map" + std::to_string(i + 1), strip, kCenter, {PageX(i), 0.0f}, {860.0f, 560.0f},
                        Rgb(0, 0, 0, 0), 40.0f);
    page->raycastTarget = true;  // the drag starts anywhere on a page
    // Must remain the first thing created under the page, because the lock is found as child 0.
    Image* lock = Panel("Lock", page->transform, kCenter, {0.0f, 0.0f}, {860.0f, 560.0f}, Rgb(8, 12, 28, 190), 40.0f);
    // The ring reaches from 100 to 230 in height and the body, made after it, covers up to 162.5.
    // What remains visible is the upper arc, which reads as the shackle of a padlock.
    Image* shackle = Panel("Shackle", lock->transform, kCenter, {0.0f, 165.0f}, {130.0f, 130.0f}, kLightGrey);
    shackle->sprite = sprites::Ring();
    Panel("Body", lock->transform, kCenter, {0.0f, 105.0f}, {150.0f, 115.0f}, kLightGrey, 18.0f);
    Label("Keyhole", lock->transform, kCenter, {0.0f, 105.0f}, {150.0f, 115.0f}, "●", 40, Rgb(60, 66, 84));
    Label("LockText", lock->transform, kCenter, {0.0f, 10.0f}, {600.0f, 70.0f}, "未解锁", 50, kTextLight);
    lock->gameObject->SetActive(false);
    // The first map has no price, so its page ends up without a "GoldCountText" child. Code that
    // looks for one has to allow for that.
    if (i == 0) return;
    Text* price = Label("GoldCountText", page->transform, kCenter, {40.0f, -70.0f}, {240.0f, 80.0f}, kMapPrice[i], 60,
                        kTextGold, TextAnchor::MiddleLeft);
    // A child of the price, so coin and number appear and disappear together with a single switch.
    Image* coin = Panel("GoldIcon", price->transform, kLeft, {-44.0f, 0.0f}, {66.0f, 66.0f}, kGold);
    coin->sprite = sprites::Circle();
    Label("Mark", coin->transform, kCenter, {0.0f, 0.0f}, {66.0f, 66.0f}, "$", 42, Rgb(180, 110, 10));
    price->gameObject->SetActive(false);
}

GameObject* SelectPanel() {
    // Built without a parent, as a template; the other two template functions below do the same,
    // and placing the result is left to whoever asks for it.
    GameObject* panel = Fill("Select_Panel", nullptr);
    AddImage(panel, Rgb(22, 40, 92));
    Animator* atr = panel->AddComponent<Animator>();
    SlidePanel* slide = panel->AddComponent<SlidePanel>();
    // One animator serves both the slide component and, further down, the grid, so the grid can
    // set off the panel's movement through it.
    slide->atr = atr;
    Transform* p = panel->transform;
    Image* glow = Panel("Glow", p, kCenter, {0.0f, 0.0f}, {1800.0f, 1100.0f}, Rgb(90, 150, 255, 80));
    glow->sprite = sprites::Glow();
    Label("Title", p, kTop, {0.0f, -80.0f}, {900.0f, 110.0f}, "选择地图", 80, kTextGold);

    GameObject* view = Fill("MapView", p);
    Image* viewHit = AddImage(view, Rgb(0, 0, 0, 0));
    // An invisible surface over the whole view, so a drag is also caught in the gaps between
    // pages. The buttons are created later and therefore lie above it.
    viewHit->raycastTarget = true;
    ScrollRect* scroll = view->AddComponent<ScrollRect>();
    GameObject* cards = Node("Cards", view->transform, kCenter, {SelectGrid::kPageX[0], 20.0f}, {10.0f, 10.0f});
    GameObject* strip = Node("Grid", view->transform, kCenter, {SelectGrid::kPageX[0], 20.0f}, {10.0f, 10.0f});
    // Scrolling moves only "Grid"; "Cards" copies its x. Both need the same starting position, and
    // "Cards" has to be created first to lie underneath.
    cards->AddComponent<FollowX>()->leader = strip->transform;
    scroll->content = strip->GetComponent<RectTransform>();
    SelectGrid* grid = strip->AddComponent<SelectGrid>();
    grid->atr = atr;
    // The four maps are loaded the first time the panel is built and kept for later openings.
    // Index i holds map i + 1.
    static const std::array<maps::MapData, 4> all = [] {
        std::array<maps::MapData, 4> m;
        for (int i = 0; i < 4; ++i) m[static_cast<size_t>(i)] = maps::LoadMap(i + 1);
        return m;
    }();
    for (int i = 0; i < 4; ++i) {
        // Card and page use the same index and so the same PageX, which is what lays each lock
        // exactly over its picture.
        MapCard(cards->transform, i, all[static_cast<size_t>(i)]);
        MapPage(strip->transform, i);
    }

    GameObject* names = Node("MapNameS", p, kBottom, {0.0f, 262.0f}, {800.0f, 60.0f});
    for (int i = 0; i < 4; ++i) {
        // The four names lie on top of each other, so just one may be active at a time. The first
        // is, matching the page the strip starts on.
        Text* n = Label("MapName" + std::to_string(i + 1), names->transform, kCenter, {0.0f, 0.0f}, {800.0f, 70.0f},
                        "地图 " + std::to_string(i + 1) + " / 4", 40, kTextLight);
        n->gameObject->SetActive(i == 0);
    }
    // The grid receives the parent, not the single labels, so the names have to stay in page
    // order.
    grid->mapNameS = names->transform;
    Label("SwipeHint", p, kBottom, {0.0f, 218.0f}, {900.0f, 40.0f}, "← 左右滑动切换地图 →", 30, Rgb(200, 214, 240));

    Image* goldBox = Panel("GoldBox", p, kTopRight, {-40.0f, -40.0f}, {340.0f, 90.0f}, kPanel, 45.0f, kTopRight);
    Image* coin = Panel("GoldIcon", goldBox->transform, kLeft, {50.0f, 0.0f}, {66.0f, 66.0f}, kGold);
    coin->sprite = sprites::Circle();
    Label("Mark", coin->transform, kCenter, {0.0f, 0.0f}, {66.0f, 66.0f}, "$", 42, Rgb(180, 110, 10));
    grid->playerGoldCount_Text = Label("GoldCount", goldBox->transform, kLeft, {100.0f, 0.0f}, {220.0f, 80.0f}, "0", 48,
                                       kTextGold, TextAnchor::MiddleLeft, kLeft);

    MakeButton("SelectButton", p, kBottom, {0.0f, 120.0f}, {520.0f, 140.0f}, kButtonGreen, "开始比赛", 66, grid,
               "OnSelectMapButton");
    MakeButton("ReturnButton", p, kTopLeft, {150.0f, -85.0f}, {220.0f, 100.0f}, kButtonGrey, "返回", 46, grid,
               "OnSelectReturnButton");

    // The purchase panel.
    GameObject* buy = Fill("BuyMapPanel", p);
    AddImage(buy, kDim);
    Image* card = Panel("Card", buy->transform, kCenter, {0.0f, 0.0f}, {800.0f, 520.0f}, kPanelSolid, 40.0f);
    card->raycastTarget = true;
    Label("Title", card->transform, kTop, {0.0f, -70.0f}, {760.0f, 90.0f}, "解锁地图", 60, kTextGold);
    Label("Ask", card->transform, kCenter, {0.0f, 60.0f}, {760.0f, 60.0f}, "花费金币解锁这张地图？", 40, kTextLight);
    Text* price = Label("MapPrice", card->transform, kCenter, {40.0f, -40.0f}, {300.0f, 90.0f}, "0", 64, kTextGold,
                        TextAnchor::MiddleLeft);
    Image* pc = Panel("GoldIcon", price->transform, kLeft, {-44.0f, 0.0f}, {66.0f, 66.0f}, kGold);
    pc->sprite = sprites::Circle();
    // The grid writes the price of the chosen map here before the question makes sense; the "0" is
    // just a filler.
    grid->mapPrice_Text = price;
    MakeButton("BuyButton", card->transform, kBottom, {-180.0f, 90.0f}, {300.0f, 110.0f}, kButtonGreen, "解锁", 50, grid,
               "OnBuyMapButton");
    MakeButton("CloseButton", card->transform, kBottom, {180.0f, 90.0f}, {300.0f, 110.0f}, kButtonGrey, "取消", 50, grid,
               "OnBuyMapPanelCloseButton");
    // Unlike the panel around it, this one starts hidden, and the grid opens it through the
    // pointer stored next.
    buy->SetActive(false);
    grid->buyMapPanel = buy;
    return panel;
}

GameObject* MsgResultPanel() {
    Image* bg = Panel("MsgResult_Panel", nullptr, kCenter, {0.0f, 120.0f}, {720.0f, 130.0f}, Rgb(150, 30, 40, 230), 40.0f);
    // Left empty on purpose: the notice is one template for different messages, and the caller
    // fills in this label.
    Label("Text", bg->transform, kCenter, {0.0f, 0.0f}, {700.0f, 120.0f}, "", 50, kTextLight);
    Animator* a = bg->gameObject->AddComponent<Animator>();
    a->clip = "pulse";
    a->amplitude = 0.05f;
    a->period = 0.5f;
    return bg->gameObject;
}

GameObject* EscPanelTemplate() {
    GameObject* panel = Fill("EscPanel", nullptr);
    // Both buttons call this component. The panel is returned active, unlike the settings and help
    // panels, so it shows as soon as it is placed.
    EscPanel* esc = panel->AddComponent<EscPanel>();
    AddImage(panel, kDim);
    Image* card = Panel("Card", panel->transform, kCenter, {0.0f, 0.0f}, {760.0f, 380.0f}, kPanelSolid, 40.0f);
    card->raycastTarget = true;
    Label("Title", card->transform, kTop, {0.0f, -90.0f}, {700.0f, 90.0f}, "返回首页？", 60, kTextGold);
    MakeButton("ReturnButton", card->transform, kBottom, {-170.0f, 100.0f}, {300.0f, 110.0f}, kButtonBlue, "返回首页", 46,
               esc, "OnReturnButton");
    MakeButton("CloseButton", card->transform, kBottom, {170.0f, 100.0f}, {300.0f, 110.0f}, kButtonGreen, "继续", 46, esc,
               "OnCloseButton");
    return panel;
}

}  // namespace

void RegisterStartTemplates() {
    // The functions themselves are registered, so nothing is built at this point. The paths are
    // plain strings and have to match the ones used for loading, and this has to run before the
    // first such load.
    Resources::Register("UI/Select_Panel", SelectPanel);
    Resources::Register("UI/MsgResult_Panel", MsgResultPanel);
    Resources::Register("UI/EscPanel", EscPanelTemplate);
}

void BuildStartScene() {
    // "Canvas" first: it is looked up by name.
    GameObject* canvas = CanvasRoot("Canvas");
    GameObject* screen = Fill("MainPanel", canvas->transform);
    // StartUI is created before anything else on the screen, because the buttons take it as their
    // target and the builders store their objects in it.
    StartUI* s = screen->AddComponent<StartUI>();
    StartScreen(s, screen->transform);
    // The overlay and the camera before the shop: its notices and previews hang on them.
    CanvasRoot("Canvas_Overlay", 10);
    AudioListener* ears = Backdrop();
    // The four panels are siblings created after "MainPanel", so an open one lies over the start
    // screen. Their pointers go into StartUI, whose buttons open them.
    s->settingPanel = SettingsPanel(s, canvas->transform);
    s->helpCenterPanel = HelpPanel(s, canvas->transform);
    s->shopPanel = frontpanels::BuildShopPanel(canvas->transform, s);
    s->signinPanel = frontpanels::BuildSigninPanel(canvas->transform, s);
    // Possible only here, where both exist: the listener sits on the backdrop camera and the panel
    // on the canvas. Without this link the panel would have no listener to work with.
    s->settingPanel->GetComponent<SettingPanel>()->audioListener = ears;
    Weather(s);
}

}  // namespace scenes
