#pragma once
// The shop of the start screen: three tabs (tornado skins, pedestals, gold), two lists of eight
// items with exclusive toggles, a purchase panel for each list and the gold packages that a
// rewarded advertisement grants. Skins and pedestals are bought once with gold and then selected
// freely; the selection (AllManager::tornadoNum, AllManager::pedNum) is what the player's
// tornado wears in the next match.
//
// An item's name ends in its digit (the item at child index i ends in i + 1). Items 1 to 7 carry
// a child "priceImage" with "price" and "PessessText", and as their last child the lock overlay
// with the item's buy button; the overlay takes the pointer, so a locked item's toggle cannot be
// switched on (its toggle is also not interactable while locked). An item's first child marks it
// selected while its toggle is on.
//
// The previews turn in front of the camera while the shop is open: the skin tab shows the skin
// of the item last chosen or looked at, the pedestal tab the selected skin standing on the
// pedestal last chosen or looked at.
#include "platform/core/GameObject.h"
#include "platform/ui/UI.h"

class ShopPanel : public Behaviour {
public:
    static inline Ref<ShopPanel> _instance;  ///< the shop, once it was first shown in this start scene

    static constexpr int kItemCount = 8;
    /// Prices by item number 1 to 7 (index 0 unused).
    static constexpr int kSkinPrice[kItemCount] = {0, 1000, 5000, 10000, 15000, 20000, 25000, 30000};
    static constexpr int kPedestalPrice[kItemCount] = {0, 500, 1000, 2000, 3000, 5000, 8000, 10000};
    /// Gold of the packages 0 to 3.
    static constexpr int kPackGold[4] = {5000, 23000, 55000, 110000};
    /// What each gold package button grants after its advertisement.
    static constexpr int kAdPackGold = 5000;
    /// Degrees per second the previews turn.
    static constexpr float kPreviewTurn = 40.0f;

    Ref<Transform> skinItems;          ///< the skin list: 8 items
    Ref<Transform> pedestalItems;      ///< the pedestal list: 8 items
    Ref<Transform> GoldBuyItems;       ///< the gold tab's package buttons
    Ref<GameObject> buyPanel;          ///< skin purchase panel
    Ref<GameObject> buyPedPanel;       ///< pedestal purchase panel
    Ref<Text> cost_Text;               ///< price on the skin purchase panel (read back by the purchase)
    Ref<Text> pedCost_Text;            ///< price on the pedestal purchase panel
    Ref<Transform> effectS;            ///< the previews' holder, shown while the shop is open
    Ref<GameObject> tornadoEffectS;    ///< skin preview
    Ref<GameObject> pedestalEffectS;   ///< pedestal preview
    int index = 0;                     ///< item number (1 to 7) of the open skin purchase panel
    int index2 = 0;                    ///< item number (1 to 7) of the open pedestal purchase panel
    Ref<Transform> canvas_overlay;     ///< parent of the result notices
    Ref<Toggle> tornadoToggle;         ///< skin tab
    Ref<Toggle> pedestalToggle;        ///< pedestal tab
    Ref<Toggle> GoldBuyToggle;         ///< gold tab
    int propId = 0;                    ///< package DownProp delivers (nothing changes it)
    int previewSkin = 1;               ///< skin number the skin preview shows
    int previewPed = 0;                ///< pedestal number the pedestal preview shows
    float previewAngle = 0.0f;         ///< the previews' turn, degrees
    /// UI hidden while the shop is open: the previews are 3D, seen through a window in the panel,
    /// and nothing of the screen behind may be drawn over them.
    Ref<GameObject> screenBehind;

    /// The tab toggles changed: the previews follow the tab that is on.
    void OnToggerS();
    /// A skin item's toggle changed: the item now on becomes the selected skin; saved either way.
    void OnSkinItemToggle(bool ison);
    /// A pedestal item's toggle changed: the item now on becomes the selected pedestal; saved.
    void OnpedItemToggle(bool ison);
    /// The buy button of skin item `buyNum` (1 to 7): opens the purchase panel with its price.
    void OnBuySkinButton(int buyNum);
    /// The buy button of pedestal item `buyNum` (1 to 7).
    void OnBuyPedestalButton(int buyNum);
    /// Confirms the skin purchase: pays the price read from cost_Text or says gold is short.
    void OnBuyButton();
    void OnBuySkinPanelColseButton();
    /// Confirms the pedestal purchase.
    void OnBuyPedButton();
    void OnBuyPedPanelColseButton();
    /// Free gold on the purchase panels: its 1000 gold comes from the host (or the desktop's
    /// stand-in advertisement).
    void OnFreeGold1000AdButton();
    /// A gold package: a rewarded advertisement that grants kAdPackGold.
    void OnBuyGoldButton(int payNum);
    void OnCloseButton();
    /// The host delivers the package `propId`.
    void DownProp();
    /// The gold-shortage notice with a vibration.
    void GoldInsShowPanel();
    /// Sets the item toggles from the saved selection.
    void SetSkinSelectSave();
    /// Shows skin `tornadoNum` (1 to 8) / pedestal `pedNum` (0 to 7) in the previews.
    void PreviewSkin(int tornadoNum);
    void PreviewPedestal(int pedNum);

    FIELDS(ShopPanel, skinItems, pedestalItems, GoldBuyItems, buyPanel, buyPedPanel, cost_Text, pedCost_Text, effectS,
           tornadoEffectS, pedestalEffectS, index, index2, canvas_overlay, tornadoToggle, pedestalToggle,
           GoldBuyToggle, propId, previewSkin, previewPed, previewAngle, screenBehind)
    CALLS(OnToggerS, OnBuyButton, OnBuySkinPanelColseButton, OnBuyPedButton, OnBuyPedPanelColseButton,
          OnFreeGold1000AdButton, OnCloseButton, DownProp, GoldInsShowPanel, SetSkinSelectSave)

protected:
    void Awake() override { _instance = this; }
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    /// Shows the lock overlay of every locked item (and lets only owned items be toggled).
    void UpdateLockItem();
    /// Owned items show "PessessText" instead of their price.
    void UpdateUnLockText();
    /// Pays `price` read from `costText` for entry `item` - 1 of `locks`; false when gold is short
    /// or the purchase is not valid (then `panel` is closed and nothing changes).
    bool Buy(const Ref<Text>& costText, int item, std::vector<bool>& locks, const Ref<GameObject>& panel);
    /// A notice under canvas_overlay that goes away after 2 s.
    void ShowResult(const std::string& text);
    void RefreshPreviews();
};
