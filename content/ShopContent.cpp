/*
 * Builds the shop's object tree and ties it to a ShopPanel. BuildShop makes the window with its
 * preview hole, then the lists, the tabs that switch them, the purchase panels over them and at
 * last the 3D previews before the camera. The UI leaves the preview area open, so the window, the
 * dims, the gold showcase and the stage share kHoleCentre and kHoleSize and must keep agreeing.
 * Presses come back as calls on ShopPanel, through callbacks or handler names given to the
 * buttons. Locks, marks and panels get a starting state here; changing it later is left to the
 * shop.
 */
#include "content/ShopContent.h"

#include <cmath>
#include <string>
#include "content/Models.h"
#include "content/PanelArt.h"
#include "content/Palette.h"
#include "content/Sprites.h"
#include "content/UiKit.h"
#include "frontend/ShopPanel.h"
#include "platform/render/Components.h"
#include "platform/ui/UI.h"

namespace shopcontent {
namespace {

using namespace palette;
using namespace ui;
using panelart::Coin;
using panelart::Round;

// The window of the shop and the hole in it through which the previews are seen, in canvas
// units from the centre of the screen.
constexpr Vector2 kWindowSize{1780.0f, 980.0f};
// With kHoleSize this puts the hole's edges at x -845 and -285, y -400 and 340. The lists start at
// x = 300 - 520 = -220, so they clear the hole by 65 units; a wider hole would run under them.
constexpr Vector2 kHoleCentre{-565.0f, -30.0f};
constexpr Vector2 kHoleSize{560.0f, 740.0f};
// Where the previews stand in front of the camera.
constexpr float kPreviewDistance = 12.0f;
// Must stay greater than kPreviewDistance, or the backdrop would stand in front of the previews
// and hide them.
constexpr float kBackdropDistance = 22.0f;

constexpr Color kCard = Rgb(52, 68, 116, 255);
constexpr Color kCardEdge = Rgb(86, 110, 176, 255);
constexpr Color kWindow = Rgb(34, 44, 80, 255);
constexpr Color kWindowEdge = Rgb(255, 206, 84, 255);

// Icon colours of the skins (funnel, swirl) and pedestals (disc, glow), as their effects look.
const Color kSkinIcon[ShopPanel::kItemCount][2] = {
    {Rgb(214, 222, 236), Rgb(150, 166, 196)}, {Rgb(255, 130, 50), Rgb(210, 50, 20)},
    {Rgb(170, 230, 255), Rgb(90, 170, 255)},  {Rgb(160, 240, 80), Rgb(60, 170, 60)},
    {Rgb(190, 120, 255), Rgb(110, 50, 200)},  {Rgb(255, 214, 70), Rgb(230, 150, 20)},
    {Rgb(40, 160, 235), Rgb(20, 90, 170)},    {Rgb(255, 140, 205), Rgb(120, 200, 255)},
};
// Indexed by the pedestal number as it is, 0 to 7, while the skin table above needs one taken off
// its 1 to 8.
const Color kPedIcon[ShopPanel::kItemCount][2] = {
    {Rgb(70, 150, 230), Rgb(120, 220, 255)},  {Rgb(20, 110, 150), Rgb(90, 230, 255)},
    {Rgb(255, 200, 40), Rgb(255, 240, 150)},  {Rgb(230, 80, 30), Rgb(255, 190, 60)},
    {Rgb(170, 110, 240), Rgb(230, 190, 255)}, {Rgb(255, 150, 200), Rgb(255, 220, 235)},
    {Rgb(30, 40, 120), Rgb(110, 170, 255)},   {Rgb(255, 120, 120), Rgb(140, 230, 255)},
};

// The names, icon colours and prices of an item are matched by position alone, so reordering one
// table means reordering the others. Entry 0 is the item that is owned from the start.
const char* const kSkinNames[ShopPanel::kItemCount] = {"风暴", "烈焰", "冰霜", "毒雾", "紫电", "黄金", "深海", "糖果"};
const char* const kPedNames[ShopPanel::kItemCount] = {"原装底座", "光环", "星辰", "火焰", "水晶", "莲花", "雷电", "彩虹"};

// A price: a coin and the number beside it.
Text* PriceTag(GameObject* holder, int price) {
    // The number is left-aligned in a box that begins at 20 - 65 = -45, so it starts right after
    // the coin whatever its length. The label is returned so that a caller can recolour it, as the
    // buy button does.
    Coin("Coin", holder->transform, {-62.0f, 0.0f}, 36.0f);
    return Label("Value", holder->transform, kCenter, {20.0f, 0.0f}, {130.0f, 44.0f}, std::to_string(price), 32,
                 kTextGold, TextAnchor::MiddleLeft);
}

// A little tornado drawn with stacked rounds, wide at the top.
void SkinIcon(Transform* card, int number) {
    // The number is the skin's own, 1 to kItemCount, and is not checked here; ItemCard passes its
    // index plus one.
    const Color* c = kSkinIcon[number - 1];
    GameObject* icon = Node("Icon", card, kCenter, {0.0f, 30.0f}, {150.0f, 150.0f});
    Image* glow = Panel("Glow", icon->transform, kCenter, {0.0f, 0.0f}, {170.0f, 170.0f},
                        Color(c[0].r, c[0].g, c[0].b, 0.28f));
    glow->sprite = sprites::Glow();
    const int rings = 6;
    // The rounds go from the bottom up, so each one is drawn over the one beneath it.
    for (int i = 0; i < rings; ++i) {
        const float t = static_cast<float>(i) / (rings - 1);  // 0 bottom .. 1 top
        // The square makes the funnel flare late: the width is 26 at the bottom, about 67 at t =
        // 0.6 and 132 at the top.
        const float w = 26.0f + 96.0f * t * t + 10.0f * t;
        // Shifts each round by at most 6 units to either side. The skin number is the phase of the
        // wave, so the eight funnels bend differently.
        const float sway = 6.0f * std::sin(t * 5.0f + static_cast<float>(number));
        Image* ring = Panel("Swirl" + std::to_string(i), icon->transform, kCenter, {sway, -56.0f + 20.0f * i},
                            {w, 26.0f + 6.0f * t}, i % 2 ? c[1] : c[0], 13.0f);
        ring->sprite = sprites::Circle();
    }
}

// A pedestal seen from above at a slant: a glow, the disc and its ring.
void PedestalIcon(Transform* card, int number) {
    // Takes the pedestal number without an offset, 0 to kItemCount - 1, and does not check it.
    const Color* c = kPedIcon[number];
    GameObject* icon = Node("Icon", card, kCenter, {0.0f, 30.0f}, {150.0f, 150.0f});
    Image* glow = Panel("Glow", icon->transform, kCenter, {0.0f, -10.0f}, {190.0f, 120.0f},
                        Color(c[1].r, c[1].g, c[1].b, 0.45f));
    glow->sprite = sprites::Glow();
    // The same ellipse as the top, 14 units lower and at 60% of its colour. The top is drawn after
    // it and leaves only the lower rim in sight, which reads as the thickness of the disc.
    Image* side = Panel("Side", icon->transform, kCenter, {0.0f, -22.0f}, {150.0f, 60.0f},
                        Color(c[0].r * 0.6f, c[0].g * 0.6f, c[0].b * 0.6f, 1.0f));
    side->sprite = sprites::Circle();
    Image* top = Panel("Top", icon->transform, kCenter, {0.0f, -8.0f}, {150.0f, 60.0f}, c[0]);
    top->sprite = sprites::Circle();
    Image* ring = Panel("Ring", icon->transform, kCenter, {0.0f, -8.0f}, {176.0f, 74.0f}, c[1]);
    ring->sprite = sprites::Ring();
    // Pedestal 0, the one owned from the start, goes without the star.
    if (number > 0) {
        Label("Star", icon->transform, kCenter, {0.0f, 30.0f}, {80.0f, 60.0f}, "★", 40, c[1]);
    }
}

// A padlock: the shackle and the body with a keyhole.
void Padlock(Transform* parent, Vector2 pos) {
    // The ring spans y -6 to 50 around the given position and the body -24 to 24. The body is
    // drawn second and hides the ring's lower part, leaving an arch.
    Image* shackle = Panel("Shackle", parent, kCenter, {pos.x, pos.y + 22.0f}, {56.0f, 56.0f}, Rgb(220, 226, 240));
    shackle->sprite = sprites::Ring();
    Image* body = Panel("Body", parent, kCenter, pos, {62.0f, 48.0f}, Rgb(255, 200, 60), 10.0f);
    Round("Keyhole", body->transform, {0.0f, 4.0f}, 14.0f, Rgb(120, 80, 20));
}

// Puts a toggle on the tab with the checkmark image as its graphic. It is the image that is
// switched off, not its object, so the tab starts out unselected while the object stays active.
Toggle* TabToggle(GameObject* card, ToggleGroup* group, Image* checkmark) {
    Toggle* t = card->AddComponent<Toggle>();
    t->group = group;
    t->graphic = checkmark;
    checkmark->SetEnabled(false);
    return t;
}

// One item card: toggle, checkmark first (child 0), icon, name, price or owned label, and for
// items 1 to 7 the lock overlay with the buy button as the last child.
GameObject* ItemCard(Transform* list, ToggleGroup* group, ShopPanel* shop, bool skins, int i, Vector2 pos) {
    // Object names count from 1 for both kinds, although pedestal numbers count from 0: pedestal 0
    // sits on the card "PedItem1".
    const std::string digit = std::to_string(i + 1);
    Image* bg = Panel((skins ? "SkinItem" : "PedItem") + digit, list, kCenter, pos, {228.0f, 300.0f}, kCard, 24.0f);
    bg->raycastTarget = true;
    GameObject* card = bg->gameObject;
    Transform* c = card->transform;

    // Shown while the item is selected (the shop keeps it in step with the toggle): a gold frame
    // and a ribbon.
    GameObject* mark = panelart::Frame("Checkmark", c, {228.0f, 300.0f}, 8.0f, kWindowEdge);
    Image* ribbon = Panel("Ribbon", mark->transform, kTop, {0.0f, 16.0f}, {150.0f, 42.0f}, kButtonGreen, 21.0f, kTop);
    Label("Text", ribbon->transform, kCenter, {0.0f, 0.0f}, {150.0f, 42.0f}, "使用中", 26, kTextLight);
    // No graphic is set on this toggle, unlike on the tabs, so switching the mark on and off falls
    // to the shop.
    Toggle* toggle = card->AddComponent<Toggle>();
    toggle->group = group;
    mark->SetActive(false);
    // The callbacks below hold this reference and test it on each call, so they do nothing once it
    // no longer refers to a shop. They pass on just the on or off state, so the shop has to find
    // out for itself which card changed.
    Ref<ShopPanel> target = shop;
    if (skins)
        toggle->onValueChanged.push_back([target](bool on) {
            if (target) target->OnSkinItemToggle(on);
        });
    else
        toggle->onValueChanged.push_back([target](bool on) {
            if (target) target->OnpedItemToggle(on);
        });

    // The numbering splits here: index 2 is skin 3 but pedestal 2.
    if (skins) SkinIcon(c, i + 1);
    else PedestalIcon(c, i);
    Label("Name", c, kCenter, {0.0f, -74.0f}, {220.0f, 44.0f}, skins ? kSkinNames[i] : kPedNames[i], 32, kTextLight);

    if (i == 0) {
        // Always owned.
        Text* own = Label(skins ? "PessessText" : "BuyOkImage", c, kBottom, {0.0f, 30.0f}, {200.0f, 40.0f}, "已拥有",
                          28, Rgb(160, 230, 170));
        (void)own;
        return card;
    }
    // Price and owned label share one spot, and the label starts hidden. The price sits in a node
    // of its own, so it can be switched off without touching the label beside it.
    GameObject* priceImage = Node("priceImage", c, kBottom, {0.0f, 30.0f}, {220.0f, 44.0f});
    GameObject* price = Node("price", priceImage->transform, kCenter, {0.0f, 0.0f}, {220.0f, 44.0f});
    PriceTag(price, skins ? ShopPanel::kSkinPrice[i] : ShopPanel::kPedestalPrice[i]);
    Text* owned = Label("PessessText", priceImage->transform, kCenter, {0.0f, 0.0f}, {220.0f, 44.0f}, "已拥有", 28,
                        Rgb(160, 230, 170));
    owned->gameObject->SetActive(false);

    // The lock overlay takes the pointer: pressing it shows the item in the preview.
    Image* lock = Panel("Lock", c, kCenter, {0.0f, 0.0f}, {228.0f, 300.0f}, Rgb(10, 14, 30, 150), 24.0f);
    lock->raycastTarget = true;
    Button* look = lock->gameObject->AddComponent<Button>();
    look->targetGraphic = lock;
    const int n = i;
    // Previewing takes the item's number and buying takes the index. For the third card, n = 2,
    // the calls are PreviewSkin(3) and OnBuySkinButton(2), or PreviewPedestal(2) and
    // OnBuyPedestalButton(2).
    look->onClick.AddListener([target, skins, n] {
        if (!target) return;
        if (skins) target->PreviewSkin(n + 1);
        else target->PreviewPedestal(n);
    });
    Padlock(lock->transform, {0.0f, 40.0f});
    // A child of the lock, so it goes away together with it. It stands over the plain price at the
    // same height, and has no handler name because its callback needs the item's index.
    Button* buy = MakeButton("BuyButton", lock->transform, kBottom, {0.0f, 30.0f}, {170.0f, 58.0f}, kButtonOrange, "",
                             0, nullptr, "");
    PriceTag(buy->gameObject, skins ? ShopPanel::kSkinPrice[i] : ShopPanel::kPedestalPrice[i])->color = kTextLight;
    buy->onClick.AddListener([target, skins, n] {
        if (!target) return;
        if (skins) target->OnBuySkinButton(n);
        else target->OnBuyPedestalButton(n);
    });
    return card;
}

// Makes the cards of one kind under a toggle group of their own, so skins and pedestals are chosen
// independently of each other.
Transform* ItemList(const std::string& name, Transform* window, ShopPanel* shop, bool skins) {
    GameObject* list = Node(name, window, kCenter, {300.0f, -90.0f}, {1040.0f, 640.0f});
    ToggleGroup* group = list->AddComponent<ToggleGroup>();
    for (int i = 0; i < ShopPanel::kItemCount; ++i) {
        // Four columns, 260 apart, at x -390, -130, 130 and 390, in two rows. The layout holds
        // eight items; a ninth, i = 8, would land on the fifth card.
        const float x = -390.0f + 260.0f * static_cast<float>(i % 4);
        const float y = i < 4 ? 160.0f : -160.0f;
        ItemCard(list->transform, group, shop, skins, i, {x, y});
    }
    return list->transform;
}

// Lays out the four gold cards and the showcase that fills the preview hole while this list is on.
// The amount on the cards is the same, kAdPackGold; what differs is the size of the heap and the
// index handed to the shop.
Transform* GoldList(Transform* window, ShopPanel* shop) {
    GameObject* list = Node("GoldBuyItems", window, kCenter, {300.0f, -90.0f}, {1040.0f, 640.0f});
    Ref<ShopPanel> target = shop;
    for (int i = 0; i < 4; ++i) {
        const float x = -390.0f + 260.0f * static_cast<float>(i);
        Image* card = Panel("GoldItem" + std::to_string(i + 1), list->transform, kCenter, {x, 60.0f},
                            {228.0f, 420.0f}, kCard, 24.0f);
        Transform* c = card->transform;
        Image* glow = Panel("Glow", c, kCenter, {0.0f, 70.0f}, {220.0f, 220.0f}, Rgb(255, 200, 60, 90));
        glow->sprite = sprites::Glow();
        // A heap of coins, taller for each card.
        const int coins = 3 + i * 2;
        // The cards get 3, 5, 7 and 9 coins, laid three to a row from the bottom.
        for (int k = 0; k < coins; ++k) {
            // Odd rows move half a coin step to the right, so the coins sit in the gaps of the row
            // below. Coin k = 4 is in row 1, column 1: x = 0 + 19 and y = 20 + 22 = 42.
            const float cx = (static_cast<float>(k % 3) - 1.0f) * 38.0f + (k / 3 % 2 ? 19.0f : 0.0f);
            Coin("Coin" + std::to_string(k), c, {cx, 20.0f + 22.0f * static_cast<float>(k / 3)}, 60.0f);
        }
        Label("Amount", c, kCenter, {0.0f, -70.0f}, {220.0f, 50.0f}, std::to_string(ShopPanel::kAdPackGold), 44,
              kTextGold);
        Label("Unit", c, kCenter, {0.0f, -112.0f}, {220.0f, 36.0f}, "金币", 28, Rgb(210, 222, 245));
        Button* get = MakeButton("GoldBuyButton", c, kBottom, {0.0f, 46.0f}, {196.0f, 66.0f}, kButtonGreen,
                                 "▶ 看视频领取", 28, nullptr, "");
        const int pay = i;
        get->onClick.AddListener([target, pay] {
            if (target) target->OnBuyGoldButton(pay);
        });
    }
    // In the preview window, while the gold tab is on: a big heap of coins.
    GameObject* show = Node("GoldShowcase", list->transform, kCenter,
                            {kHoleCentre.x - 300.0f, kHoleCentre.y + 90.0f}, kHoleSize);
    Image* halo = Panel("Glow", show->transform, kCenter, {0.0f, 40.0f}, {520.0f, 520.0f}, Rgb(255, 200, 60, 110));
    halo->sprite = sprites::Glow();
    for (int k = 0; k < 10; ++k) {
        // A pyramid of ten coins in rows of 4, 3, 2 and 1; first is the index at which the row
        // begins.
        const int row = k < 4 ? 0 : k < 7 ? 1 : k < 9 ? 2 : 3;
        const int first = row == 0 ? 0 : row == 1 ? 4 : row == 2 ? 7 : 9;
        const int inRow = row == 0 ? 4 : row == 1 ? 3 : row == 2 ? 2 : 1;
        // Centres each row about x = 0. The bottom row starts at (0 - 1.5) * 96 = -144, and k = 5,
        // the middle of the row of three, comes to 0.
        const float cx = (static_cast<float>(k - first) - (inRow - 1) * 0.5f) * 96.0f;
        Coin("Coin" + std::to_string(k), show->transform, {cx, -60.0f + 70.0f * static_cast<float>(row)}, 120.0f);
    }
    Label("Caption", show->transform, kCenter, {0.0f, -220.0f}, {520.0f, 60.0f}, "免费金币", 48, kTextGold);
    Label("Tip", list->transform, kCenter, {0.0f, -250.0f}, {1000.0f, 50.0f}, "看完一段广告视频，即可免费领取金币", 32,
          Rgb(200, 214, 240));
    // Starts hidden because the skin tab is the one on at first.
    list->SetActive(false);
    return list->transform;
}

// Makes one tab that shows and hides the given list. The label is added after the checkmark, so
// the caption stays readable over the selected colour.
Toggle* Tab(const std::string& name, Transform* window, ToggleGroup* group, float x, const std::string& caption,
            ShopPanel* shop, Transform* list) {
    Image* bg = Panel(name, window, kTop, {x, -120.0f}, {250.0f, 84.0f}, kCardEdge, 42.0f);
    bg->raycastTarget = true;
    Image* on = Panel("Checkmark", bg->transform, kCenter, {0.0f, 0.0f}, {250.0f, 84.0f}, kButtonOrange, 42.0f);
    Label("Label", bg->transform, kCenter, {0.0f, 0.0f}, {250.0f, 84.0f}, caption, 38, kTextLight);
    Toggle* t = TabToggle(bg->gameObject, group, on);
    Ref<ShopPanel> target = shop;
    Ref<GameObject> shown = list->gameObject;
    // The list is switched before the shop is told, so OnToggerS finds this list already in its
    // new state. It is called when the tab goes off as well as when it goes on.
    t->onValueChanged.push_back([target, shown](bool isOn) {
        if (shown) shown->SetActive(isOn);
        if (target) target->OnToggerS();
    });
    return t;
}

// A dim over the whole screen but the preview hole; it takes the pointer.
void DimAround(Transform* p) {
    // The side strips run the full height and the top and bottom ones are just as wide as the
    // hole, so no two overlap; an overlap would show as a darker patch in the half-clear dim. The
    // left strip, for example, is 4000 - 845 = 3155 wide about x = -2422.5 and ends exactly at the
    // hole's edge, -845.
    const Vector2 c = kHoleCentre;
    const Vector2 s = kHoleSize;
    const float left = c.x - s.x * 0.5f, right = c.x + s.x * 0.5f;
    const float bottom = c.y - s.y * 0.5f, top = c.y + s.y * 0.5f;
    const float W = 4000.0f;  // beyond any canvas
    Panel("DimLeft", p, kCenter, {(left - W) * 0.5f, 0.0f}, {W + left, W}, kDim)->raycastTarget = true;
    Panel("DimRight", p, kCenter, {(right + W) * 0.5f, 0.0f}, {W - right, W}, kDim)->raycastTarget = true;
    Panel("DimTop", p, kCenter, {c.x, (top + W) * 0.5f}, {s.x, W - top}, kDim)->raycastTarget = true;
    Panel("DimBottom", p, kCenter, {c.x, (bottom - W) * 0.5f}, {s.x, W + bottom}, kDim)->raycastTarget = true;
}

// A purchase panel: a dim layer over the shop and a box with the price, the confirm button and
// the free-gold button beside it.
GameObject* PurchasePanel(const std::string& name, Transform* panel, const std::string& title, ShopPanel* shop,
                          bool skins, Text** cost, GameObject** ok, GameObject** freeGold) {
    // The item stays in sight: the dim leaves the preview window clear and the box stands over
    // the lists.
    GameObject* root = Fill(name, panel);
    DimAround(root->transform);
    // Has no colour but still takes the pointer, so a press on the clear preview area does not
    // reach the shop beneath.
    Panel("HoleCover", root->transform, kCenter, kHoleCentre, kHoleSize, Rgb(0, 0, 0, 0))->raycastTarget = true;
    // Spans x from -110 to 710, which keeps it clear of the hole's right edge at -285.
    Image* box = Panel("Box", root->transform, kCenter, {300.0f, -40.0f}, {820.0f, 520.0f}, kWindow, 36.0f);
    box->raycastTarget = true;
    Transform* b = box->transform;
    Panel("Edge", b, kTop, {0.0f, 0.0f}, {820.0f, 10.0f}, kWindowEdge, 5.0f, kTop);
    Label("Title", b, kTop, {0.0f, -70.0f}, {760.0f, 70.0f}, title, 52, kTextGold);
    Label("Ask", b, kCenter, {0.0f, 70.0f}, {760.0f, 50.0f}, "解锁需要花费", 34, Rgb(210, 222, 245));
    GameObject* price = Node("Price", b, kCenter, {0.0f, 0.0f}, {400.0f, 80.0f});
    Coin("Coin", price->transform, {-110.0f, 0.0f}, 64.0f);
    *cost = Label("CostText", price->transform, kCenter, {40.0f, 0.0f}, {240.0f, 80.0f}, "0", 60, kTextGold,
                  TextAnchor::MiddleLeft);
    // The handlers are given to the buttons as text, so a spelling has to match the shop's side
    // exactly, odd as some of the names are.
    Button* confirm = MakeButton("BuyOkButton", b, kCenter, {-180.0f, -150.0f}, {300.0f, 100.0f}, kButtonGreen,
                                 "确认购买", 40, shop, skins ? "OnBuyButton" : "OnBuyPedButton");
    Button* free = MakeButton("FreeGoldButton", b, kCenter, {180.0f, -150.0f}, {300.0f, 100.0f}, kButtonOrange,
                              "▶ 免费金币", 40, shop, "OnFreeGold1000AdButton");
    Label("Hint", free->transform, kBottom, {0.0f, -24.0f}, {300.0f, 36.0f}, "看视频领1000金币", 24,
          Rgb(255, 226, 170));
    Button* close = MakeButton("CloseButton", b, kTopRight, {-20.0f, -20.0f}, {76.0f, 76.0f}, kButtonGrey, "×", 52,
                               shop, skins ? "OnBuySkinPanelColseButton" : "OnBuyPedPanelColseButton");
    // With the pivot in its top right corner, the offset of -20 is measured from the button's
    // corner and not from its middle.
    close->GetComponent<RectTransform>()->SetPivot(kTopRight);
    *ok = confirm->gameObject;
    *freeGold = free->gameObject;
    root->SetActive(false);
    return root;
}

// The frame around the preview hole and its caption.
void PreviewFrame(Transform* window) {
    // The bars are centred on the hole's edges, so half of their 8 units laps over the opening and
    // hides the seam with the window body. Each is 8 longer than its side, which closes the
    // corners.
    const Vector2 c = kHoleCentre;
    const Vector2 s = kHoleSize;
    const float w = 8.0f;
    Panel("FrameTop", window, kCenter, {c.x, c.y + s.y * 0.5f}, {s.x + w, w}, kWindowEdge);
    Panel("FrameBottom", window, kCenter, {c.x, c.y - s.y * 0.5f}, {s.x + w, w}, kWindowEdge);
    Panel("FrameLeft", window, kCenter, {c.x - s.x * 0.5f, c.y}, {w, s.y + w}, kWindowEdge);
    Panel("FrameRight", window, kCenter, {c.x + s.x * 0.5f, c.y}, {w, s.y + w}, kWindowEdge);
    // Its centre is at y = 340 - 34 = 306 and its top at 332, just under the inner edge of the
    // frame at 336.
    Image* cap = Panel("PreviewCaption", window, kCenter, {c.x, c.y + s.y * 0.5f - 34.0f}, {220.0f, 52.0f},
                       Rgb(20, 26, 50, 200), 26.0f);
    Label("Text", cap->transform, kCenter, {0.0f, 0.0f}, {220.0f, 52.0f}, "预览", 32, kTextGold);
}

// The shop's window with a hole for the previews: the screen is dimmed and the window drawn
// around the hole, and an invisible cover keeps the pointer from what is behind the hole.
Transform* Window(GameObject* panel) {
    // Dim and cover are made before the window, so they lie behind it and its buttons still get
    // their presses.
    const Vector2 c = kHoleCentre;
    const Vector2 s = kHoleSize;
    const float left = c.x - s.x * 0.5f, right = c.x + s.x * 0.5f;
    const float bottom = c.y - s.y * 0.5f, top = c.y + s.y * 0.5f;
    Transform* p = panel->transform;
    DimAround(p);
    Panel("HoleCover", p, kCenter, c, s, Rgb(0, 0, 0, 0))->raycastTarget = true;

    GameObject* window = Node("ShopWindow", p, kCenter, {0.0f, 0.0f}, kWindowSize);
    Transform* w = window->transform;
    const float wl = -kWindowSize.x * 0.5f, wr = kWindowSize.x * 0.5f;
    const float wb = -kWindowSize.y * 0.5f, wt = kWindowSize.y * 0.5f;
    // The window body in four pieces around the hole.
    Panel("BodyLeft", w, kCenter, {(wl + left) * 0.5f, 0.0f}, {left - wl, kWindowSize.y}, kWindow);
    // For the present sizes the left piece is 45 wide, the right one 1175, the top one 150 high
    // and the bottom one 90. The hole must stay inside the window, or one of these sizes turns
    // negative.
    Panel("BodyRight", w, kCenter, {(right + wr) * 0.5f, 0.0f}, {wr - right, kWindowSize.y}, kWindow);
    Panel("BodyTop", w, kCenter, {c.x, (top + wt) * 0.5f}, {s.x, wt - top}, kWindow);
    Panel("BodyBottom", w, kCenter, {c.x, (bottom + wb) * 0.5f}, {s.x, bottom - wb}, kWindow);
    Panel("EdgeTop", w, kTop, {0.0f, 0.0f}, {kWindowSize.x, 10.0f}, kWindowEdge, 5.0f, kTop);
    PreviewFrame(w);

    Image* title = Panel("TitleBg", w, kTop, {0.0f, 26.0f}, {420.0f, 96.0f}, kButtonOrange, 48.0f, kTop);
    Label("Title", title->transform, kCenter, {0.0f, 0.0f}, {420.0f, 96.0f}, "商 店", 58, kTextLight);
    return w;
}

// The previews: a dark stage behind them and the two holders, hanging in front of the camera
// where the hole in the window is.
void Previews(ShopPanel* shop, Transform* camera) {
    // Without a camera transform, or with one that carries no Camera, a field of view of 60
    // degrees is assumed.
    const Camera* cam = camera ? camera->gameObject->GetComponent<Camera>() : nullptr;
    const float fov = cam ? cam->fieldOfView : 60.0f;
    // The world height seen at distance 1, divided by the canvas height, gives the world size of
    // one canvas unit there. It is worked out once, so a later change of the field of view would
    // shift the previews away from the hole.
    const float perUnit = 2.0f * std::tan(fov * 0.5f * 3.14159265f / 180.0f) / Canvas::kReferenceHeight;
    // Turns a canvas point into a camera-space position at the given depth. Scaling by the
    // distance keeps things at different depths on the same spot of the screen.
    auto at = [&](float distance, Vector2 canvas) {
        return Vector3(canvas.x * perUnit * distance, canvas.y * perUnit * distance, distance);
    };

    GameObject* effects = GameObject::Create("EffectS", camera);
    shop->effectS = effects->transform;

    GameObject* backdrop = GameObject::Create("Backdrop", effects->transform);
    backdrop->transform->SetLocalPosition(at(kBackdropDistance, kHoleCentre));
    // The plane lies flat in x and z; this stands it up to face the camera.
    backdrop->transform->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    // The hole's height at the backdrop's depth plus a fifth, so its edges stay out of sight. At
    // 60 degrees and a canvas height of 1080 that is 17.4 * 1.2 = 20.9.
    const float span = kHoleSize.y * perUnit * kBackdropDistance * 1.2f;
    backdrop->transform->SetLocalScale({span, 1.0f, span});
    MeshRenderer* r = backdrop->AddComponent<MeshRenderer>();
    r->mesh = models::UnitPlaneMesh();
    r->castShadows = false;
    r->materials = {Material{"Unlit/Texture", Rgb(22, 30, 62), 0}};
    GameObject* light = GameObject::Create("Spot", effects->transform);
    // Half a unit nearer than the backdrop, so the two planes do not fight for the same depth.
    light->transform->SetLocalPosition(at(kBackdropDistance - 0.5f, {kHoleCentre.x, kHoleCentre.y - 60.0f}));
    light->transform->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    light->transform->SetLocalScale({span * 0.8f, 1.0f, span * 0.8f});
    MeshRenderer* glow = light->AddComponent<MeshRenderer>();
    glow->mesh = models::UnitPlaneMesh();
    glow->castShadows = false;
    glow->materials = {Material{"Legacy Shaders/Transparent/Diffuse", Rgb(90, 150, 255, 140), sprites::Glow()}};

    // The stage leans back a little, so the pedestal is seen from above.
    GameObject* stage = GameObject::Create("Stage", effects->transform);
    // The stage's origin is at y = -30 - 266.4 = -296.4 on the canvas, about 104 units above the
    // hole's lower edge, which leaves the room above it for a tornado.
    stage->transform->SetLocalPosition(at(kPreviewDistance, {kHoleCentre.x, kHoleCentre.y - kHoleSize.y * 0.36f}));
    stage->transform->SetLocalEulerAngles({22.0f, 0.0f, 0.0f});
    stage->transform->SetLocalScale(Vector3(0.8f));
    // Both holders are left empty here and handed to the shop.
    GameObject* skins = GameObject::Create("TornadoEffectS", stage->transform);
    GameObject* peds = GameObject::Create("PedestalEffectS", stage->transform);
    shop->tornadoEffectS = skins;
    shop->pedestalEffectS = peds;
    // The previews hang under the camera and not under the panel, so hiding the panel does not
    // hide them; they need to be switched off on their own.
    effects->SetActive(false);
}

}  // namespace

// Any number outside 1 to kItemCount gives an empty string, never null. The names are literals, so
// the pointer stays valid and must not be freed.
const char* SkinName(int tornadoNum) {
    return tornadoNum >= 1 && tornadoNum <= ShopPanel::kItemCount ? kSkinNames[tornadoNum - 1] : "";
}

// Counts from 0, unlike SkinName: number 3 is the fourth pedestal but the third skin.
const char* PedestalName(int pedNum) {
    return pedNum >= 0 && pedNum < ShopPanel::kItemCount ? kPedNames[pedNum] : "";
}

ShopParts BuildShop(GameObject* panel, Transform* canvasOverlay, Transform* camera) {
    ShopParts parts;
    Stretch(panel);

    // Added first because the lists, tabs and buttons built below take the shop as the target of
    // their calls.
    ShopPanel* shop = panel->AddComponent<ShopPanel>();
    parts.shop = shop;
    shop->canvas_overlay = canvasOverlay;

    Transform* w = Window(panel);
    Transform* skinList = ItemList("SkinItems", w, shop, true);
    Transform* pedList = ItemList("PedestalItems", w, shop, false);
    pedList->gameObject->SetActive(false);
    Transform* goldList = GoldList(w, shop);
    shop->skinItems = skinList;
    shop->pedestalItems = pedList;
    shop->GoldBuyItems = goldList;

    // Holds just the toggle group. The tabs themselves are children of the window, at x 30, 300
    // and 570, which leaves 20 units between their 250 wide plates.
    GameObject* tabs = Node("Tabs", w, kTop, {300.0f, 0.0f}, {900.0f, 100.0f}, kTop);
    ToggleGroup* tabGroup = tabs->AddComponent<ToggleGroup>();
    shop->tornadoToggle = Tab("TornadoToggle", w, tabGroup, 30.0f, "龙卷风", shop, skinList);
    shop->pedestalToggle = Tab("PedestalToggle", w, tabGroup, 300.0f, "底座", shop, pedList);
    shop->GoldBuyToggle = Tab("GoldBuyToggle", w, tabGroup, 570.0f, "金币", shop, goldList);
    // Agrees with the lists as they stand: the skin list was left active and the other two were
    // switched off.
    shop->tornadoToggle->SetIsOn(true, false);

    Button* close = MakeButton("CloseButton", w, kTopRight, {-24.0f, -24.0f}, {84.0f, 84.0f}, Rgb(236, 84, 72), "×",
                               58, shop, "OnCloseButton");
    close->GetComponent<RectTransform>()->SetPivot(kTopRight);

    // Filled by both PurchasePanel calls, so the first panel's results must be stored before the
    // second call overwrites them.
    Text* cost = nullptr;
    GameObject* ok = nullptr;
    GameObject* freeGold = nullptr;
    // A child of the panel made after the window, so it lies over the shop when shown.
    shop->buyPanel = PurchasePanel("BuyPanel", panel->transform, "解锁龙卷风", shop, true, &cost, &ok, &freeGold);
    shop->cost_Text = cost;
    parts.buySkinOkButton = ok;
    parts.buySkinFreeGoldButton = freeGold;
    shop->buyPedPanel = PurchasePanel("BuyPedPanel", panel->transform, "解锁底座", shop, false, &cost, &ok, &freeGold);
    shop->pedCost_Text = cost;
    parts.buyPedOkButton = ok;
    parts.buyPedFreeGoldButton = freeGold;

    Previews(shop, camera);
    panel->SetActive(false);
    return parts;
}

}  // namespace shopcontent
