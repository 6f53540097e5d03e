#pragma once
// The shop and sign-in panels of the start scene, built into its "Canvas" (ShopSigninPanels.cpp).
// Each returns its panel object, inactive; the start screen opens it and the panel closes itself.
// They also hand the start screen the advertisement and confirm buttons it switches
// (StartUI::buySkinFreeGoldButton, doubelSiginpanButton, ...).
class StartUI;
class Transform;
class GameObject;

namespace frontpanels {

/// The object "ShopPanel".
GameObject* BuildShopPanel(Transform* canvas, StartUI* start);
/// The object "SigninPanel".
GameObject* BuildSigninPanel(Transform* canvas, StartUI* start);

}  // namespace frontpanels
