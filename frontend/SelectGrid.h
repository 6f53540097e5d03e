#pragma once
// The map selection: a strip of four map pages 1020 units apart that the player swipes through
// (the panel's scroll view drags the strip), snapped to whole pages on release; a select button
// that starts the chosen open map behind the loading bar or offers to buy a locked one.
// SelectGrid sits on the strip; the map handed to the match is AllManager::mapId.
#include <memory>
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scenes.h"
#include "platform/ui/UI.h"

class SelectGrid : public Behaviour {
public:
    static inline Ref<SelectGrid> _instance;  ///< the current map selection

    /// The strip's local x on each page, page 0 (map 1) first.
    static constexpr float kPageX[4] = {733.0f, -287.0f, -1307.0f, -2327.0f};
    /// Where a release at strip x `x` snaps to: one page in the direction of the pointer's
    /// horizontal movement `moveX` from the region it was released in, or with a still pointer
    /// the nearest page by fixed thresholds (every x has a page).
    static float ReleaseTarget(float x, float moveX);
    /// The page (0 to 3) of a resting x, or -1.
    static int PageOf(float x);

    float grid_X = 733.0f;                 ///< the strip's x at the last handled release
    float endX = 733.0f;                   ///< where the strip is snapping to
    bool isGridPos = false;                ///< a snap is under way
    Ref<GameObject> canvas;                ///< the start scene's "Canvas"
    Ref<GameObject> buyMapPanel;           ///< the purchase panel
    Ref<Transform> mapNameS;               ///< one map name label per page
    Ref<Image> loadValue_Img;              ///< the loading bar
    float LoadplanNum = 0.0f;              ///< last read load progress
    std::shared_ptr<AsyncOperation> asyoption; ///< the running load of the match
    Ref<Text> playerGoldCount_Text;        ///< the panel's gold display
    Ref<Text> mapPrice_Text;               ///< the price on the purchase panel
    Ref<Animator> atr;                     ///< "SelectPanel": 0 slid in, 1 slid out
    int mapIndex = 0;                      ///< the page the strip rests on

    void OnSelectMapButton();
    void OnBuyMapButton();
    void OnBuyMapPanelCloseButton();
    void OnSelectReturnButton();
    /// The loading bar, one step per frame until the match takes over.
    Routine LoadScenePlan();

    FIELDS(SelectGrid, grid_X, endX, isGridPos, canvas, buyMapPanel, mapNameS, loadValue_Img, LoadplanNum,
           asyoption, playerGoldCount_Text, mapPrice_Text, atr, mapIndex)
    CALLS(OnSelectMapButton, OnBuyMapButton, OnBuyMapPanelCloseButton, OnSelectReturnButton)
    ROUTINES(LoadScenePlan)

protected:
    void Awake() override { _instance = this; }
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    /// Map child `mapId` - 1 of the strip, or nullptr.
    Transform* MapPage(int mapId) const;
    /// The price in the page's "GoldCountText", or -1 when it has none or it does not read.
    static int PriceOf(Transform* page, std::string* text = nullptr);
    void ShowGold();
};
