#pragma once
// The shop panel of the start screen, laid out for 1920x1080: three tabs, the skin and pedestal
// lists of eight cards (lock overlays with buy buttons, prices and owned labels), the gold
// packages, the two purchase panels, and the turning 3D previews seen through a window in the
// panel.
#include "platform/core/GameObject.h"

class ShopPanel;

namespace shopcontent {

/// What the start screen binds to (StartUI's shop fields).
struct ShopParts {
    ShopPanel* shop = nullptr;
    GameObject* buySkinFreeGoldButton = nullptr;
    GameObject* buyPedFreeGoldButton = nullptr;
    GameObject* buySkinOkButton = nullptr;
    GameObject* buyPedOkButton = nullptr;
};

/// Skin names (1 to 8) and pedestal names (0 to 7) as the shop shows them.
const char* SkinName(int tornadoNum);
const char* PedestalName(int pedNum);

/// Fills the empty UI object `panel` (left inactive) with the shop and puts ShopPanel on it.
/// Notices go under `canvasOverlay`; the previews hang in front of `camera` (at the scene root
/// when there is none).
ShopParts BuildShop(GameObject* panel, Transform* canvasOverlay, Transform* camera);

}  // namespace shopcontent
