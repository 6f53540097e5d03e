#pragma once
// The daily sign-in of the start screen: a gold reward once per calendar day along a cycle of
// seven days. `days` holds the seven day items in order; each has its highlight as child 0, a
// claimed mark "signinOkImg" and the day's reward as the decimal text of "AwayGoldText" (the
// reward lives only there). AllManager::signinDayNum counts the days claimed in this cycle,
// AllManager::isMaySignin says whether today's claim is open; the daily reset of the save file
// reopens it each new day and starts a new cycle after the seventh claim.
//
// The doubled claim (DoubleAward) comes from the host after a rewarded advertisement. It pays
// today's day once: it works also before the panel was first shown in this start scene (it finds
// the day itself), and does nothing once today is claimed.
#include "platform/core/GameObject.h"
#include "platform/ui/UI.h"

class SigninPanel : public Behaviour {
public:
    static inline Ref<SigninPanel> _instance;  ///< the panel, once it was first shown in this start scene

    static constexpr int kDays = 7;

    Ref<Text> playerGoldCount_Text;    ///< the panel's gold display
    Ref<Transform> days;               ///< the seven day items
private:
    Ref<Transform> CurrentDay;         ///< the day item the next claim marks (set at the first frame)
public:
    Ref<GameObject> signinButton;      ///< claims today's reward
    Ref<GameObject> doubleSigninButton;///< claims twice the reward after an advertisement
    Ref<GameObject> yetSigninImage;    ///< "already claimed today", shown instead of the buttons
    Ref<GameObject> signinOkImg;       ///< the panel's confirmation after a claim

    void OnSigninButton();
    void OnDoubleSigninButton();
    void OnCloseButton();
    /// The host granted the doubled claim: twice today's reward, once a day.
    void DoubleAward();

    FIELDS(SigninPanel, playerGoldCount_Text, days, CurrentDay, signinButton, doubleSigninButton, yetSigninImage,
           signinOkImg)
    CALLS(OnSigninButton, OnDoubleSigninButton, OnCloseButton, DoubleAward)

protected:
    void Awake() override { _instance = this; }
    void OnEnable() override;
    void Start() override;

private:
    void SetSigninButton();
    /// Marks today's day claimed and pays `times` its reward; false (logged, nothing changed)
    /// when there is no open day to pay.
    bool Claim(int times);
};
