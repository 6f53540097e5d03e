/*
 * Builds the match interface in code, one function per region of the screen. BuildHud creates the
 * root "Canvas" with its UIManager, then passes both through the region builders, which hang
 * widgets on the canvas and keep pointers to those that change during play, some in the returned
 * Hud and some in UIManager fields. Buttons reach UIManager by method name as a string, and
 * several widgets are stored nowhere, so object names and creation order matter as much as the
 * pointers. BuildControls is separate: it needs the player's transform and puts the joystick on a
 * canvas of its own.
 */
#include "content/Hud.h"

#include <string>
#include "content/Palette.h"
#include "content/Sprites.h"
#include "content/UiKit.h"
#include "match/hud/GameWinPanel.h"
#include "match/hud/UIManager.h"
#include "platform/anim/Animator.h"
#include "match/hud/LevelBadges.h"
#include "services/TextSpace.h"

namespace hud {
namespace {

using namespace palette;
using namespace ui;

// Also used by Popups to find the player's own row, so a change here moves the points marker along
// with the leaderboard.
constexpr float kRowHeight = 40.0f;
constexpr int kRows = 10;

// One leaderboard row: the name on the row itself, the points in its first child, the place
// number in its second child.
Text* RankRow(Transform* panel, const std::string& name, float top, const std::string& number, Color nameColor,
              Color numberColor, Text** numberText = nullptr) {
    // Horizontally the row spans 58 to 258 of the 400-unit board. The points label hangs off its
    // right edge (266 to 370) and the place number off its left edge (6 to 50), so both lie
    // outside the row's own box but still on the board.
    Text* row = Label(name, panel, kTopLeft, {58.0f, top}, {200.0f, kRowHeight}, "", 28, nameColor,
                      TextAnchor::MiddleLeft, kTopLeft);
    // Must be created before "Num": creation order is what makes the points child 0 and the place
    // number child 1.
    Label("Minute", row->transform, kRight, {8.0f, 0.0f}, {104.0f, kRowHeight}, "0", 28, nameColor,
          TextAnchor::MiddleRight, kLeft);
    Text* num = Label("Num", row->transform, kLeft, {-8.0f, 0.0f}, {44.0f, kRowHeight}, number, 28, numberColor,
                      TextAnchor::MiddleCenter, kRight);
    // Only the player's own row asks for its number label, because its place changes; the ten
    // ranked rows keep the number they were built with here.
    if (numberText) *numberText = num;
    return row;
}

// Builds the board, the strip behind the player's row and then the rows. The strip is a child of
// the board and not of "RankPanel", so the children of h.rankPanel are rows and nothing else: ten
// ranked ones, then the player's.
void Leaderboard(Hud& h, Transform* canvas) {
    Image* board = Panel("RankBoard", canvas, kTopLeft, {24.0f, -24.0f}, {400.0f, 566.0f}, kPanel, 22.0f, kTopLeft);
    Transform* b = board->transform;
    Label("Title", b, kTop, {0.0f, -36.0f}, {380.0f, 52.0f}, "排行榜", 36, kTextGold);
    Panel("Line", b, kTop, {0.0f, -66.0f}, {360.0f, 2.0f}, Rgb(255, 255, 255, 70));
    // The player's own row stands out.
    Panel("MyRowBg", b, kTopLeft, {10.0f, -76.0f - kRowHeight * kRows - 12.0f}, {380.0f, kRowHeight + 6.0f},
          Rgb(255, 200, 60, 70), 12.0f, kTopLeft);

    // Eleven rows of 40 plus 12 units of room make the panel 452 high, starting 76 below the top
    // of the board.
    GameObject* panel = Node("RankPanel", b, kTopLeft, {0.0f, -76.0f}, {400.0f, kRowHeight * (kRows + 1) + 12.0f},
                             kTopLeft);
    h.rankPanel = panel->transform;
    const Color medal[3] = {kTextGold, Rgb(220, 226, 240), Rgb(230, 160, 100)};
    // Names and numbers count from 1 while the medal colours index from 0: i = 0 gives "Rank1" in
    // gold, and from i = 3 on the number is grey.
    for (int i = 0; i < kRows; ++i)
        RankRow(panel->transform, "Rank" + std::to_string(i + 1), -kRowHeight * static_cast<float>(i),
                std::to_string(i + 1), kTextLight, i < 3 ? medal[i] : Rgb(180, 190, 210));
    // Added after the loop so that it stays the last child. Its top is at -(40 * 10) - 15 = -415
    // in the panel, which is -491 on the board; the strip runs from -488 to -534, so the 40-unit
    // row sits with 3 units to spare above and below.
    RankRow(panel->transform, "MyRank", -kRowHeight * kRows - 15.0f, "1", kTextGold, kTextGold, &h.playerRank);
}

// Each digit has its own fixed box, so a change of one digit doesn't shift the others. The
// starting texts read 3:00, with timeSScond_Text the digit next to the colon and timeSecond_Text
// the last one.
void Clock(UIManager* m, Transform* canvas) {
    Image* box = Panel("TimeBox", canvas, kTop, {0.0f, -20.0f}, {250.0f, 96.0f}, kPanel, 30.0f, kTop);
    Transform* t = box->transform;
    m->timeMinute_Text = Label("TimeMinute", t, kCenter, {-57.0f, 0.0f}, {50.0f, 90.0f}, "3", 68, kTextLight);
    Label("Colon", t, kCenter, {-24.0f, 4.0f}, {30.0f, 90.0f}, ":", 68, kTextLight);
    m->timeSScond_Text = Label("TimeSScond", t, kCenter, {10.0f, 0.0f}, {46.0f, 90.0f}, "0", 68, kTextLight);
    m->timeSecond_Text = Label("TimeSecond", t, kCenter, {50.0f, 0.0f}, {46.0f, 90.0f}, "0", 68, kTextLight);
}

void ExpBar(Hud& h, Transform* canvas) {
    Image* bg = Panel("ExpBar", canvas, kTop, {0.0f, -140.0f}, {560.0f, 34.0f}, Rgb(14, 20, 40, 210), 17.0f, kTop);
    // The fill is 8 units smaller than the bar both ways, which leaves a 4-unit rim of background
    // around it.
    Image* fill = Panel("SliderValueImage", bg->transform, kCenter, {0.0f, 0.0f}, {552.0f, 26.0f}, Rgb(90, 226, 120),
                        13.0f);
    // As a horizontally filled image the bar shows progress through its fill amount, from 0 to 1,
    // and its size never has to change. It starts empty.
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->SetFillAmount(0.0f);
    fill->raycastTarget = false;
    h.expBar = fill;
    Label("ExpLabel", bg->transform, kLeft, {-12.0f, 0.0f}, {110.0f, 40.0f}, "等级", 30, kTextGold,
          TextAnchor::MiddleRight, kRight);
    Label("ExpHint", bg->transform, kCenter, {0.0f, 0.0f}, {540.0f, 30.0f}, "吞噬升级", 22, kTextLight);

    Image* shield = Panel("InvinciblePanel", canvas, kTop, {0.0f, -188.0f}, {300.0f, 56.0f}, Rgb(60, 160, 255, 220),
                          28.0f, kTop);
    Label("Text", shield->transform, kCenter, {0.0f, 0.0f}, {300.0f, 56.0f}, "无敌保护中", 32, kTextLight);
    // Starts hidden. BuildMainScene passes this object to Player_Control as invincible_Panel.
    shield->gameObject->SetActive(false);
    h.invincible = shield->gameObject;
}

// Splits its bindings: the gold count goes to UIManager, while the name, level and beaten-rivals
// labels go to the Hud, from where BuildMainScene passes the name to GoManage and the beaten count
// to Player_Control.
void PlayerCard(Hud& h, UIManager* m, Transform* canvas) {
    Image* card = Panel("PlayerCard", canvas, kTopRight, {-24.0f, -24.0f}, {460.0f, 200.0f}, kPanel, 22.0f, kTopRight);
    Transform* c = card->transform;
    Image* avatar = Panel("Avatar", c, kTopLeft, {70.0f, -66.0f}, {84.0f, 84.0f}, kSky, 0.0f);
    avatar->sprite = sprites::Circle();
    Label("Text", avatar->transform, kCenter, {0.0f, 0.0f}, {84.0f, 84.0f}, "我", 44, kTextLight);
    h.selfName = Label("SelfName", c, kTopLeft, {126.0f, -66.0f}, {214.0f, 56.0f}, "游客", 38, kTextLight,
                       TextAnchor::MiddleLeft, kLeft);
    // The player's level, read at a glance against the rivals' badges.
    Image* level = Panel("LevelBadge", c, kTopRight, {-66.0f, -66.0f}, {104.0f, 56.0f}, Rgb(255, 196, 36), 28.0f);
    h.playerLevel = Label("LevelText", level->transform, kCenter, {0.0f, 0.0f}, {104.0f, 56.0f}, "Lv1", 34,
                          Rgb(60, 40, 10));
    Image* coin = Panel("GoldIcon", c, kTopLeft, {52.0f, -152.0f}, {40.0f, 40.0f}, kGold, 0.0f);
    coin->sprite = sprites::Circle();
    Label("GoldLabel", c, kTopLeft, {80.0f, -152.0f}, {72.0f, 44.0f}, "金币", 30, kTextGold, TextAnchor::MiddleLeft, kLeft);
    m->GoldCountText_Text = Label("GoldCountText", c, kTopLeft, {150.0f, -152.0f}, {96.0f, 44.0f}, "0", 34,
                                  kTextLight, TextAnchor::MiddleLeft, kLeft);
    Label("BeatLabel", c, kTopLeft, {250.0f, -152.0f}, {72.0f, 44.0f}, "击败", 30, Rgb(255, 140, 120),
          TextAnchor::MiddleLeft, kLeft);
    h.beatCount = Label("BeatCount", c, kTopLeft, {322.0f, -152.0f}, {110.0f, 44.0f}, "0", 34, kTextLight,
                        TextAnchor::MiddleLeft, kLeft);
}

void Popups(UIManager* m, Transform* canvas) {
    // A layer whose pivot is the canvas's bottom-left corner, the world origin of the UI, so the
    // local position of the points marker is also its world position.
    GameObject* layer = Fill("PopupLayer", canvas, kBottomLeft);
    // The points pop up beside the player's own row of the leaderboard, where the points are.
    const float y = -24.0f - 76.0f - kRowHeight * kRows - 15.0f - kRowHeight * 0.5f;
    // y comes to -24 - 76 - 400 - 15 - 20 = -535: the board's margin, the panel's offset, ten
    // rows, the gap and half a row. These repeat numbers written out in Leaderboard, so the two
    // functions have to be changed together.
    m->minute_Text = Node("minute_Text", layer->transform, kTopLeft, {540.0f, y}, {200.0f, 60.0f});
}

// Stacks a dark disc, a hidden glow ring and the button itself. The button image doubles as the
// charge gauge, so one object carries the radial fill, the click and the pulse.
void Boost(UIManager* m, Transform* canvas) {
    GameObject* box = Node("AddSpeed", canvas, kBottomRight, {-200.0f, 200.0f}, {240.0f, 240.0f});
    Image* bg = Panel("Bg", box->transform, kCenter, {0.0f, 0.0f}, {240.0f, 240.0f}, Rgb(20, 24, 44, 200));
    bg->sprite = sprites::Circle();
    Image* ef = Panel("addSpeedImageEf", box->transform, kCenter, {0.0f, 0.0f}, {330.0f, 330.0f}, Rgb(255, 210, 70, 235));
    ef->sprite = sprites::Ring();
    // At 330 units the ring reaches well past the 212-unit button, so it must not take pointer
    // hits of its own.
    ef->raycastTarget = false;
    Animator* efAnim = ef->gameObject->AddComponent<Animator>();
    efAnim->clip = "pulse";
    efAnim->amplitude = 0.1f;
    efAnim->period = 0.4f;
    ef->gameObject->SetActive(false);
    m->addSpeedImageEf = ef->gameObject;

    Image* charge = Panel("AddSpeedButton", box->transform, kCenter, {0.0f, 0.0f}, {212.0f, 212.0f}, kButtonOrange);
    charge->sprite = sprites::Circle();
    charge->type = Image::Type::Filled;
    charge->fillMethod = Image::FillMethod::Radial360;
    // Empty fill and interactable = false belong together: the boost starts uncharged and can't be
    // pressed until other code fills the gauge and enables the button.
    charge->SetFillAmount(0.0f);
    charge->raycastTarget = true;
    Button* button = charge->gameObject->AddComponent<Button>();
    button->targetGraphic = charge;
    button->interactable = false;
    button->onClick.AddCall(m, "OnAddSpeedButtonEvent");
    Animator* pulse = charge->gameObject->AddComponent<Animator>();
    pulse->clip = "pulse";
    pulse->amplitude = 0.07f;
    pulse->period = 0.7f;
    // Speed 0 holds the pulse still although its clip is already set; raising the speed is enough
    // to start it.
    pulse->speed = 0.0f;
    Label("Text", charge->transform, kCenter, {0.0f, 0.0f}, {212.0f, 80.0f}, "加速", 52, kTextLight);
    m->addSpeedButton = button;
}

// No pointer to this label is kept, so its name "Text" and its place directly under the canvas are
// the only ways for other code to find and show it.
void Hint(Transform* canvas) {
    Text* hint = Label("Text", canvas, kCenter, {0.0f, -250.0f}, {1300.0f, 130.0f},
                       "新手提示：碰到比你小的东西就能把它卷走，越吃越大！\n"
                       "比你小的龙卷风可以吃掉，遇到比你大的快跑！",
                       40, kTextLight);
    hint->lineSpacing = 1.2f;
    hint->gameObject->SetActive(false);
}

// Shared by the death and results panels to fix the anchor and the caption size. The method is
// given by name, so renaming a handler in UIManager means changing the string at the call too.
Button* PanelButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color color,
                    const std::string& caption, UIManager* m, const std::string& method) {
    return MakeButton(name, parent, kCenter, pos, size, color, caption, 42, m, method);
}

void GameOver(UIManager* m, Transform* canvas) {
    GameObject* panel = Fill("GameOverPanel", canvas);
    AddImage(panel, kDim);  // catches the pointer: nothing behind the panel reacts
    Image* box = Panel("Box", panel->transform, kCenter, {0.0f, 0.0f}, {800.0f, 690.0f}, kPanelSolid, 36.0f);
    Transform* b = box->transform;
    Image* ring = Panel("JsBg", b, kCenter, {0.0f, 150.0f}, {150.0f, 150.0f}, Rgb(255, 200, 60, 230));
    ring->sprite = sprites::Ring();
    // The countdown label isn't stored in any field; it has to be looked up as "Js" under "Box".
    Label("Js", b, kCenter, {0.0f, 150.0f}, {150.0f, 140.0f}, "10", 84, kTextGold);
    Label("Title", b, kCenter, {0.0f, 275.0f}, {760.0f, 80.0f}, "你被吃掉了！", 56, kTextLight);
    Label("Tip", b, kCenter, {0.0f, 50.0f}, {760.0f, 50.0f}, "复活后回到1级，继续比赛", 32, Rgb(200, 214, 240));
    PanelButton("GoldRsurgenceButton", b, {0.0f, -55.0f}, {560.0f, 100.0f}, kButtonGreen, "100金币复活", m,
                "OnGoldRsurgenceButton");
    Button* ad = PanelButton("AdRsurgenceButton", b, {0.0f, -170.0f}, {560.0f, 100.0f}, kButtonBlue, "看广告复活", m,
                             "OnAdRsurgenceButton");
    PanelButton("ReturnButton", b, {0.0f, -275.0f}, {300.0f, 80.0f}, kButtonGrey, "返回", m, "OnReturnStartPanel");
    // Stores the whole object and not the Button, so that the advertisement option can be hidden
    // completely and not just disabled.
    m->adFreeRusButton = ad->gameObject;
    m->GameOverPanel = panel->transform;
    panel->SetActive(false);
}

// Builds the results screen. The value labels are bound to the GameWinPanel component on the
// panel, while UIManager gets only the panel's transform and reaches the component through it.
void GameWin(UIManager* m, Transform* canvas) {
    GameObject* panel = Fill("GameWinPanel", canvas);
    AddImage(panel, kDim);
    GameWinPanel* results = panel->AddComponent<GameWinPanel>();
    Image* card = Panel("GBImage", panel->transform, kCenter, {0.0f, 0.0f}, {860.0f, 740.0f}, kPanelSolid, 36.0f);
    Transform* c = card->transform;
    // Letter-spaced, half the added width to the left to stay centred.
    constexpr float kTitleSpacing = 14.0f;
    // The title has four characters and so three gaps: 3 * 14 = 42 units of added width, and a
    // shift of 21 to the left. A title of another length needs another factor than 3.
    Label("Title", c, kCenter, {-kTitleSpacing * 3.0f / 2.0f, 300.0f}, {800.0f, 90.0f}, "比赛结束", 64, kTextGold)
        ->gameObject->AddComponent<TextSpace>()
        ->_textSpacing = kTitleSpacing;
    GameObject* rows = Node("RankS", c, kCenter, {0.0f, 40.0f}, {700.0f, 380.0f});
    Transform* r = rows->transform;

    auto pair = [&](const char* label, const char* caption, const char* value, float y) -> Text* {
        Label(label, r, kCenter, {-170.0f, y}, {300.0f, 80.0f}, caption, 44, Rgb(210, 222, 245), TextAnchor::MiddleLeft);
        Panel(std::string(label) + "Line", r, kCenter, {0.0f, y - 44.0f}, {680.0f, 2.0f}, Rgb(255, 255, 255, 50));
        return Label(value, r, kCenter, {170.0f, y}, {300.0f, 80.0f}, "0", 54, kTextGold, TextAnchor::MiddleRight);
    };
    results->rank_Text = pair("RankText", "排名", "RankValueNum", 135.0f);
    results->defeat_Text = pair("TeatEnemyText", "击败龙卷风", "TeatEnemyValueNum", 45.0f);
    // The gold row's label is the coin with its caption beside it.
    Image* coin = Panel("GoldImage", r, kCenter, {-300.0f, -45.0f}, {52.0f, 52.0f}, kGold);
    coin->sprite = sprites::Circle();
    Label("Text", coin->transform, kRight, {14.0f, 0.0f}, {200.0f, 80.0f}, "金币", 44, Rgb(210, 222, 245),
          TextAnchor::MiddleLeft, kLeft);
    // The gold row is built by hand because of its coin, so its line repeats the spacing used by
    // pair: -45 - 44 = -89.
    Panel("GoldLine", r, kCenter, {0.0f, -89.0f}, {680.0f, 2.0f}, Rgb(255, 255, 255, 50));
    results->goldText = Label("GoldValueText", r, kCenter, {170.0f, -45.0f}, {300.0f, 80.0f}, "0", 54, kTextGold,
                              TextAnchor::MiddleRight);
    results->minuteText = pair("MinuteText", "积分", "MinuteValueText", -135.0f);

    // The handler names differ between the panels: returning from here calls "ReturnStartPanel",
    // while the death panel's button calls "OnReturnStartPanel".
    PanelButton("RePlayButton", c, {-190.0f, -275.0f}, {340.0f, 110.0f}, kButtonGreen, "再来一局", m, "OnRePlayButton");
    PanelButton("ReturnStartButton", c, {190.0f, -275.0f}, {340.0f, 110.0f}, kButtonBlue, "返回首页", m,
                "ReturnStartPanel");
    m->GameWinPanel = panel->transform;
    panel->SetActive(false);
}

}  // namespace

// The returned pointers refer to objects in the scene and own nothing. UIManager is not complete
// yet on return: BuildMainScene still has to set playerCs and enemyList.
Hud BuildHud() {
    Hud h;
    h.canvas = CanvasRoot("Canvas");
    Transform* canvas = h.canvas->transform;
    UIManager* m = h.canvas->AddComponent<UIManager>();
    h.manager = m;
    m->canvas = canvas;

    Leaderboard(h, canvas);
    Clock(m, canvas);
    ExpBar(h, canvas);
    PlayerCard(h, m, canvas);
    Popups(m, canvas);
    Boost(m, canvas);
    Hint(canvas);
    // The two full-screen panels are created after the other widgets so that they lie over them
    // when shown.
    GameOver(m, canvas);
    GameWin(m, canvas);
    // Has to follow PlayerCard, which sets h.playerLevel; before that the pointer is still null.
    h.canvas->AddComponent<LevelBadges>()->playerLevel_Text = h.playerLevel;
    return h;
}

// The player must exist before this call, since the joystick keeps its transform as the object to
// steer.
VirtualJoystick* BuildControls(Transform* player) {
    // Under the HUD: the death, results and loading panels cover it.
    GameObject* root = CanvasRoot("BriskoControlsCanvas", -1);
    Label("JoystickHint", root->transform, kBottomLeft, {60.0f, 60.0f}, {600.0f, 50.0f}, "按住屏幕拖动，控制龙卷风",
          30, Rgb(255, 255, 255, 170), TextAnchor::MiddleLeft, kBottomLeft);
    GameObject* stick = GameObject::Create("Joystick", root->transform);
    VirtualJoystick* j = stick->AddComponent<VirtualJoystick>();
    j->controlled = player;
    j->speed = 10.0f;
    return j;
}

}  // namespace hud
