// The shop and the daily sign-in panels of the start scene.
#include "content/FrontPanels.h"

#include "content/Palette.h"
#include "content/UiKit.h"
#include "frontend/StartUI.h"

namespace frontpanels {
namespace {

using namespace palette;
using namespace ui;

// A panel that so far only says it is coming, with a way back.
GameObject* ComingSoon(const char* name, const char* title, Transform* canvas) {
    GameObject* panel = Fill(name, canvas);
    AddImage(panel, kDim);
    Image* card = Panel("Card", panel->transform, kCenter, {0.0f, 0.0f}, {900.0f, 520.0f}, kPanelSolid, 40.0f);
    card->raycastTarget = true;
    Label("Title", card->transform, kTop, {0.0f, -80.0f}, {860.0f, 90.0f}, title, 60, kTextGold);
    Label("Text", card->transform, kCenter, {0.0f, 0.0f}, {860.0f, 80.0f}, "敬请期待", 44, kTextLight);
    Button* close = MakeButton("CloseButton", card->transform, kBottom, {0.0f, 90.0f}, {300.0f, 100.0f}, kButtonGrey, "返回",
                               44, nullptr, "");
    Ref<GameObject> self = panel;
    close->onClick.AddListener([self] {
        if (self) self->SetActive(false);
        if (StartUI::_instance) StartUI::_instance->ShowEffects();
    });
    panel->SetActive(false);
    return panel;
}

}  // namespace

GameObject* BuildShopPanel(Transform* canvas, StartUI* start) {
    (void)start;
    return ComingSoon("ShopPanel", "商店", canvas);
}

GameObject* BuildSigninPanel(Transform* canvas, StartUI* start) {
    (void)start;
    return ComingSoon("SigninPanel", "每日签到", canvas);
}

}  // namespace frontpanels
