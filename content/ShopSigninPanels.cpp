// The shop and the daily sign-in panels of the start scene, bound to the start screen.
#include "content/FrontPanels.h"

#include "content/ShopContent.h"
#include "content/SigninContent.h"
#include "content/UiKit.h"
#include "frontend/HostRewardsLink.h"
#include "frontend/ShopPanel.h"
#include "frontend/StartUI.h"
#include "platform/render/Components.h"

namespace frontpanels {

GameObject* BuildShopPanel(Transform* canvas, StartUI* start) {
    GameObject* panel = ui::Fill("ShopPanel", canvas);
    GameObject* overlay = GameObject::Find("Canvas_Overlay");
    Camera* camera = Camera::main();
    shopcontent::ShopParts parts = shopcontent::BuildShop(panel, overlay ? overlay->transform : nullptr,
                                                          camera ? camera->transform : nullptr);
    parts.shop->screenBehind = start->gameObject;
    start->buySkinFreeGoldButton = parts.buySkinFreeGoldButton;
    start->buyPedFreeGoldButton = parts.buyPedFreeGoldButton;
    start->buySkinOkButton = parts.buySkinOkButton;
    start->buyPedOkButton = parts.buyPedOkButton;
    // The host's reward messages reach the start screen and its panels through this link.
    if (!start->gameObject->GetComponent<HostRewardsLink>()) start->gameObject->AddComponent<HostRewardsLink>();
    return panel;
}

GameObject* BuildSigninPanel(Transform* canvas, StartUI* start) {
    GameObject* panel = ui::Fill("SigninPanel", canvas);
    signincontent::SigninParts parts = signincontent::BuildSignin(panel);
    start->siginpanButton = parts.siginpanButton;
    start->doubelSiginpanButton = parts.doubelSiginpanButton;
    return panel;
}

}  // namespace frontpanels
