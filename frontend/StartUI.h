#pragma once
// The start screen: the first thing the player sees and the place every match returns to.
//
// Each time the start scene loads, in this order: the screen publishes itself in _instance,
// reads "Json.json" into AllManager, makes sure of the one "ManagerClass" of the process (kept
// across loads), takes the background sound source from it and runs the daily reset. On its
// first frame it picks the weather, starts or pauses the background sound by the sound setting
// and shows gold and nickname. The start button checks the nickname and slides in the map
// selection; the other buttons open the sign-in, help, settings and shop panels.
//
// SaveJson and LoadJson are static and use nothing but AllManager and the save file, so the
// match scene saves through StartUI::SaveJson() without a start screen.
#include <initializer_list>
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UI.h"
#include "state/Save.h"

class StartUI : public Behaviour {
public:
    static inline Ref<StartUI> _instance;  ///< the current start screen (empty in a match)

    Ref<Text> playerGold_Text;             ///< the gold balance
    Ref<GameObject> settingPanel;          ///< the four panels, inactive until opened
    Ref<GameObject> signinPanel;
    Ref<GameObject> helpCenterPanel;
    Ref<GameObject> shopPanel;
    Ref<GameObject> rain;                  ///< weather effects, one (or none) chosen at start
    Ref<GameObject> snow;
    Ref<InputField> inptuField;            ///< the nickname input
    Ref<Text> Placeholder_Text;            ///< the input field's child "Placeholder"
    Ref<GameObject> goldEffect;            ///< decorations, hidden while a panel is open
    Ref<GameObject> lightningEffect;
    Ref<AudioSource> audioSource;          ///< the background sound on "ManagerClass"
    Ref<Animator> adButtonAtr;             ///< the advertisement button's animator
    Ref<GameObject> mainPanelAdButton;     ///< the 500-gold advertisement button
    Ref<GameObject> doubelSiginpanButton;  ///< the double sign-in advertisement button
    Ref<GameObject> buySkinFreeGoldButton; ///< free-gold buttons of the shop's purchase panels
    Ref<GameObject> buyPedFreeGoldButton;
    Ref<GameObject> buySkinOkButton;       ///< confirm buttons beside them (position only)
    Ref<GameObject> buyPedOkButton;
    Ref<GameObject> siginpanButton;        ///< the sign-in button beside the double one (position only)

    /// Writes what AllManager holds to "Json.json" (the whole file, at once).
    static void SaveJson();
    /// Reads "Json.json" into AllManager, if there is one; a read that fails for a passing reason
    /// is tried again at the ends of `world`'s next frames (without a world, the player is told).
    static void LoadJson(World* world = nullptr);

    /// Nickname check; on success the map selection slides in.
    void OnStartGameButton();
    void OnSingIn();
    void OnHelpCenterButton();
    void OnShopButton();
    void OnSettingButton();
    /// The advertisement button: its reward comes from the host.
    void OnAdButton();
    /// Shows or hides the reward-advertisement buttons by AllManager.adNum and today's counts;
    /// the buttons beside them stand centred while they are hidden and beside them otherwise.
    void SetJlButtonActivity();
    /// Moves each button to local x 0 and z 0 of its panel, keeping its height.
    static void CentreButtons(std::initializer_list<const Ref<GameObject>*> buttons);
    /// What a closing panel does: the decorations come back.
    void ShowEffects();

    FIELDS(StartUI, playerGold_Text, settingPanel, signinPanel, helpCenterPanel, shopPanel, rain, snow, inptuField,
           Placeholder_Text, goldEffect, lightningEffect, audioSource, adButtonAtr, mainPanelAdButton,
           doubelSiginpanButton, buySkinFreeGoldButton, buyPedFreeGoldButton, buySkinOkButton, buyPedOkButton,
           siginpanButton)
    CALLS(OnStartGameButton, OnSingIn, OnHelpCenterButton, OnShopButton, OnSettingButton, OnAdButton,
          SetJlButtonActivity, ReturnAdButtonAtrSpeed)

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool buttonHomesKnown = false;         ///< the three homes below were read from the scene
    Vector3 buySkinOkHome{0.0f};
    Vector3 buyPedOkHome{0.0f};
    Vector3 siginpanHome{0.0f};
    /// A new record with the saved values of AllManager.
    static Save SaveData();
    /// Copies every value of `save` into AllManager.
    static void SetSaveData(Save save);
    void ReturnAdButtonAtrSpeed();
    /// Hides the decorations, plays the button sound, shows `panel`, sends `notice` when given.
    void OpenPanel(const Ref<GameObject>& panel, const char* notice);
    /// A message under the start screen that removes itself after 2.5 s.
    void ShowMessage(const char* text);
};
