/*
 * Builds the daily sign-in panel: a dimmed screen, a window with a card for each day of the cycle,
 * the two sign-in buttons and the plates that report the result. BuildSignin puts a SigninPanel on
 * the given object, hands it the parts it has to switch or fill, and returns the two buttons to
 * the caller as well. Highlights, claimed marks and plates start hidden, since nothing here knows
 * which days are claimed.
 */
#include "content/SigninContent.h"

#include <string>
#include "content/PanelArt.h"
#include "content/Palette.h"
#include "content/Sprites.h"
#include "content/UiKit.h"
#include "frontend/SigninPanel.h"
#include "platform/ui/UI.h"

namespace signincontent {
namespace {

using namespace palette;
using namespace ui;
using panelart::Coin;
using panelart::Round;

constexpr Color kWindow = Rgb(34, 44, 80, 255);
constexpr Color kWindowEdge = Rgb(255, 206, 84, 255);
constexpr Color kCard = Rgb(52, 68, 116, 255);
constexpr Color kBigCard = Rgb(120, 70, 150, 255);


// One day card: the highlight first (child 0), the day, a heap of coins growing with the day,
// the reward and the claimed mark.
void DayCard(Transform* days, int d, float x) {
    // d counts from 0, so 6 is the seventh day, which gets a larger card, another colour and
    // bigger coins.
    const bool last = d == 6;
    const Vector2 size = last ? Vector2{230.0f, 330.0f} : Vector2{170.0f, 300.0f};
    Image* card = Panel("Day" + std::to_string(d + 1), days, kCenter, {x, 0.0f}, size, last ? kBigCard : kCard, 22.0f);
    Transform* c = card->transform;

    // Reaches 9 units beyond the card on every side. The "Today" tag is its child and appears with
    // it.
    GameObject* lit = panelart::Frame("Highlight", c, {size.x + 18.0f, size.y + 18.0f}, 8.0f, Rgb(255, 214, 80));
    Image* tag = Panel("Today", lit->transform, kBottom, {0.0f, -22.0f}, {120.0f, 40.0f}, Rgb(255, 214, 80), 20.0f);
    Label("Text", tag->transform, kCenter, {0.0f, 0.0f}, {120.0f, 40.0f}, "今日", 26, Rgb(90, 50, 10));
    lit->SetActive(false);

    Image* head = Panel("Head", c, kTop, {0.0f, 0.0f}, {size.x, 56.0f}, last ? Rgb(255, 120, 80) : kButtonBlue, 22.0f,
                        kTop);
    Label("DayText", head->transform, kCenter, {0.0f, 0.0f}, {size.x, 56.0f}, "第" + std::to_string(d + 1) + "天", 32,
          kTextLight);
    Image* glow = Panel("Glow", c, kCenter, {0.0f, 20.0f}, {size.x, size.x}, Rgb(255, 200, 60, 80));
    glow->sprite = sprites::Glow();
    // Whole-number division raises the heap every second day: 1, 1, 2, 2, 3, 3, then 6 on the last
    // day.
    const int coins = last ? 6 : 1 + d / 2;
    for (int k = 0; k < coins; ++k) {
        // Centres short rows: one coin sits at 0, two at -17 and 17, three at -34, 0 and 34. The
        // last day's six coins make two rows of three, 22 units apart.
        const float cx = (static_cast<float>(k % 3) - (coins >= 3 ? 1.0f : (coins - 1) * 0.5f)) * 34.0f;
        Coin("Coin" + std::to_string(k), c, {cx, 4.0f + 22.0f * static_cast<float>(k / 3)}, last ? 64.0f : 56.0f);
    }
    // Reads kDayGold, which has seven entries, so d must stay below 7.
    Label("AwayGoldText", c, kBottom, {0.0f, 62.0f}, {size.x, 50.0f}, std::to_string(kDayGold[d]), last ? 46 : 40,
          kTextGold);
    Label("Unit", c, kBottom, {0.0f, 28.0f}, {size.x, 30.0f}, "金币", 24, Rgb(210, 222, 245));

    // The claimed mark covers the card below its head.
    Image* ok = Panel("signinOkImg", c, kBottom, {0.0f, 0.0f}, {size.x, size.y - 56.0f}, Rgb(22, 30, 58, 255), 22.0f,
                      kBottom);
    // The plate is opaque and made last, so it hides the coins and the reward, while the day's
    // number in the 56 high head stays readable.
    Image* tick = Round("Tick", ok->transform, {0.0f, 24.0f}, 96.0f, kButtonGreen);
    Label("Text", tick->transform, kCenter, {0.0f, 2.0f}, {96.0f, 96.0f}, "✓", 64, kTextLight);
    Label("Claimed", ok->transform, kBottom, {0.0f, 34.0f}, {size.x, 40.0f}, "已领取", 28, Rgb(170, 240, 180));
    ok->gameObject->SetActive(false);
}

}  // namespace

// The panel must exist already and is left inactive on return; whoever shows it has to activate
// it.
SigninParts BuildSignin(GameObject* panel) {
    SigninParts parts;
    Stretch(panel);
    // The dim is on the panel itself and takes the pointer, so presses beside the window do not
    // reach the screen behind.
    AddImage(panel, kDim)->raycastTarget = true;

    SigninPanel* s = panel->AddComponent<SigninPanel>();
    parts.panel = s;

    Image* window = Panel("SigninWindow", panel->transform, kCenter, {0.0f, -10.0f}, {1560.0f, 860.0f}, kWindow, 40.0f);
    window->raycastTarget = true;
    Transform* w = window->transform;
    Panel("Edge", w, kTop, {0.0f, 0.0f}, {1560.0f, 10.0f}, kWindowEdge, 5.0f, kTop);
    Image* title = Panel("TitleBg", w, kTop, {0.0f, 26.0f}, {460.0f, 96.0f}, kButtonOrange, 48.0f, kTop);
    Label("Title", title->transform, kCenter, {0.0f, 0.0f}, {460.0f, 96.0f}, "每日签到", 58, kTextLight);
    Label("Tip", w, kTop, {0.0f, -120.0f}, {1400.0f, 50.0f}, "每天来签到，连续七天金币越领越多！", 34,
          Rgb(210, 222, 245));

    // The panel's own gold display.
    Image* goldBox = Panel("GoldBox", w, kTopLeft, {40.0f, -40.0f}, {300.0f, 70.0f}, Rgb(16, 22, 44, 220), 35.0f,
                           kTopLeft);
    Coin("Coin", goldBox->transform, {-110.0f, 0.0f}, 52.0f);
    // Shows "0" until SigninPanel writes the player's gold into it.
    s->playerGoldCount_Text = Label("GoldCount", goldBox->transform, kCenter, {30.0f, 0.0f}, {200.0f, 60.0f}, "0", 38,
                                    kTextGold, TextAnchor::MiddleLeft);

    GameObject* days = Node("Days", w, kCenter, {0.0f, 20.0f}, {1400.0f, 340.0f});
    s->days = days->transform;
    // The cards stand 190 apart. The last is 60 wider, so it moves 30 further, to x = 570, which
    // keeps the 20 unit gap: day 6 ends at 350 + 85 = 435 and day 7 begins at 570 - 115 = 455.
    for (int d = 0; d < SigninPanel::kDays; ++d) DayCard(days->transform, d, -600.0f + 190.0f * static_cast<float>(d) +
                                                                                  (d == 6 ? 30.0f : 0.0f));

    Button* signin = MakeButton("SigninButton", w, kCenter, {-210.0f, -260.0f}, {360.0f, 110.0f}, kButtonGreen, "签 到",
                                46, s, "OnSigninButton");
    Button* twice = MakeButton("DoubleSigninButton", w, kCenter, {210.0f, -260.0f}, {360.0f, 110.0f}, kButtonOrange,
                               "▶ 双倍领取", 44, s, "OnDoubleSigninButton");
    Label("Hint", twice->transform, kBottom, {0.0f, -26.0f}, {360.0f, 36.0f}, "看视频奖励翻倍", 24, Rgb(255, 226, 170));
    // The same two objects go to the panel and into parts, so both sides act on the same buttons.
    s->signinButton = signin->gameObject;
    s->doubleSigninButton = twice->gameObject;
    parts.siginpanButton = signin->gameObject;
    parts.doubelSiginpanButton = twice->gameObject;

    // Lies at the height of the two buttons and overlaps them both.
    Image* yet = Panel("YetSigninImage", w, kCenter, {0.0f, -260.0f}, {620.0f, 100.0f}, Rgb(80, 90, 120, 230), 50.0f);
    Label("Text", yet->transform, kCenter, {0.0f, 0.0f}, {620.0f, 100.0f}, "今日已签到，明天再来吧", 40,
          Rgb(220, 226, 240));
    yet->gameObject->SetActive(false);
    s->yetSigninImage = yet->gameObject;

    // Stands below the buttons: its top is at -327 and their lower edge at -315.
    Image* done = Panel("SigninOkImg", w, kCenter, {0.0f, -362.0f}, {520.0f, 70.0f}, Rgb(72, 200, 110, 235), 38.0f);
    Label("Text", done->transform, kCenter, {0.0f, 0.0f}, {520.0f, 70.0f}, "签到成功，金币已到账！", 34, kTextLight);
    done->gameObject->SetActive(false);
    s->signinOkImg = done->gameObject;

    Button* close = MakeButton("CloseButton", w, kTopRight, {-24.0f, -24.0f}, {84.0f, 84.0f}, Rgb(236, 84, 72), "×",
                               58, s, "OnCloseButton");
    // Makes the offset of -24 count from the button's own top right corner.
    close->GetComponent<RectTransform>()->SetPivot(kTopRight);
    panel->SetActive(false);
    return parts;
}

}  // namespace signincontent
