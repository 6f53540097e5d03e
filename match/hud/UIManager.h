#pragma once
// The match HUD: the three-minute clock, the speed-boost button, the death panel with its
// revivals, the results panel at the end of the match and the way out of the match behind the
// loading bar. One lives in "MainScene"; everything else reaches it through _instance.
//
// UIManager.cpp holds the start-up, the clock and the boost; UIManager_GameOver.cpp holds the
// death panel, the match end and the scene transitions.
#include <memory>
#include <string_view>
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scenes.h"
#include "platform/ui/UI.h"
#include "match/player/Player_Control.h"

class UIManager : public Behaviour {
public:
    static inline Ref<UIManager> _instance;  ///< the HUD of the running match

    Ref<Button> addSpeedButton;              ///< the speed-boost button
private:
    Ref<Image> addSpeedButtonImage;          ///< the boost button's image; its fill is the charge
public:
    Ref<GameObject> addSpeedImageEf;         ///< boost effect, shown while a boost runs
private:
    Ref<Animator> addSpeedButton_Atr;        ///< the boost button's animator (speed 1 = ready)
public:
    Ref<Text> timeMinute_Text;               ///< minutes digit of the clock
    Ref<Text> timeSScond_Text;               ///< tens-of-seconds digit
    Ref<Text> timeSecond_Text;               ///< units-of-seconds digit
private:
    int timeMinute = 3;                      ///< minutes left
    int timeSecond = 0;                      ///< seconds left within the minute
public:
    Ref<Transform> GameWinPanel;             ///< results panel
    Ref<Transform> GameOverPanel;            ///< death panel with the revival choices
    Ref<GameObject> minute_Text;             ///< where points pop-ups are placed
    Ref<Text> GoldCountText_Text;            ///< gold collected in this match
    Ref<Transform> canvas;                   ///< parent of the HUD's notices
    Ref<GameObject> adFreeRusButton;         ///< advertisement-revival button
    int rsuJsNum = 10;                       ///< revival countdown shown on the death panel
    Ref<Player_Control> playerCs;            ///< the player tornado
    Ref<GameObject> enemyList;               ///< hidden when a scene transition starts
private:
    std::shared_ptr<AsyncOperation> asyoption; ///< the running scene load
    float LoadplanNum = 0.0f;                ///< last read scene-load progress
    Ref<Image> loadValue_Img;                ///< the loading bar
    bool isShowGoldIns = true;               ///< the gold-shortage notice may be shown

public:
    // ---- clock and boost ----
    /// Ready check: a full charge makes the button clickable and stops charging.
    void SetAddSpeedOk();
    /// Empty check: an empty charge ends the boost and starts charging again.
    void SetAddValue();
    /// 1 s after start: the clock reads 2:59 and counts down every second.
    void SetSecond();
    /// One clock step; ends the match at 0:00.
    void CountDownSecond();
    /// Writes the minutes digit (1 s after a minute boundary).
    void SubTimeMinute();
    /// Charges the boost by 0.006 every 0.1 s.
    Routine AddSpeedTimer();
    /// Drains the boost by 0.02 every 0.1 s.
    Routine ReduceSpeedTimer();
    /// The boost button: joystick speed 14 until the charge has drained.
    void OnAddSpeedButtonEvent();

    // ---- death panel, revival and match end ----
    /// Starts the revival countdown when the death panel opens.
    void StartRsurgenceJs();
    /// Revival for 100 gold, or the gold-shortage notice.
    void OnGoldRsurgenceButton();
    /// Asks the host for a rewarded advertisement to revive.
    void OnAdRsurgenceButton();
    /// Completes an advertisement revival.
    void AdRsurgenceCallBack();
    /// The same steps as AdRsurgenceCallBack.
    void ZrRsurgence();
    /// Shows the gold-shortage notice.
    void GoldInsShowPanel();
    /// Re-opens the gold-shortage notice gate.
    void ShowGoldOk();
    /// The match end: freezes the game, shows the results, banks the match gold and saves.
    void GameOverClose();
    /// The revival countdown: once a second of game time; at 0 the match ends for the player.
    Routine RsurgenceJs();
    /// The countdown has run out: no revival any more.
    bool RevivalOfferOver() const;

    // ---- leaving the match ----
    /// Back to the start screen (time scale 1).
    void ReturnStartPanel();
    /// Back to the start screen.
    void OnReturnMainSceneButton();
    /// A fresh match (time scale 1).
    void OnRePlayButton();
    /// Back to the start screen from the death panel.
    void OnReturnStartPanel();
    /// The loading bar, one step per rendered frame.
    Routine LoadScenePlan();

    FIELDS(UIManager, addSpeedButton, addSpeedButtonImage, addSpeedImageEf, addSpeedButton_Atr,
           timeMinute_Text, timeSScond_Text, timeSecond_Text, timeMinute, timeSecond, GameWinPanel,
           GameOverPanel, minute_Text, GoldCountText_Text, canvas, adFreeRusButton, rsuJsNum, playerCs,
           enemyList, asyoption, LoadplanNum, loadValue_Img, isShowGoldIns)
    CALLS(SetAddSpeedOk, SetAddValue, SetSecond, CountDownSecond, SubTimeMinute, OnAddSpeedButtonEvent,
          StartRsurgenceJs, OnGoldRsurgenceButton, OnAdRsurgenceButton, AdRsurgenceCallBack, ZrRsurgence,
          GoldInsShowPanel, ShowGoldOk, GameOverClose, ReturnStartPanel, OnReturnMainSceneButton,
          OnRePlayButton, OnReturnStartPanel)
    ROUTINES(AddSpeedTimer, ReduceSpeedTimer, RsurgenceJs, LoadScenePlan)

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    /// The revival steps shared by every way of reviving; `payGold` takes the 100 gold right after
    /// the player is re-activated.
    void RsurgenceSteps(bool payGold);
    /// Opens the loading panel and starts loading `sceneName` with activation held back.
    void StartLoadScene(std::string_view sceneName);
    /// A scene that cannot be loaded: the loading panel goes and the player stays where they were
    /// (the results, frozen, after the match end; the death panel while dead; else the match).
    void LoadFailed();
};
