#pragma once
// The receiver of the host's messages: rewards the host grants on its own, addressed by
// operation name with one text argument. The host connection, the driver and the desktop's
// stand-in advertisement hand them over through Dispatch.
//
// The screens a message updates register themselves here (the receiver knows no screen): the
// start screen with its gold readout, its advertisement buttons, the sign-in panel and the shop;
// the match with its revival (SetRevival). A message settles in whichever scene is loaded:
// - gold (500, 1000, re-issued and delivered packs) is granted and saved in either scene; the
//   start screen's part (readout, buttons) is done when it is there, and its buttons follow the
//   counters at the next start screen anyway;
// - the doubled sign-in needs the sign-in panel's rewards: in the match it is owed and paid when
//   the start screen comes back (once, and only while that day's claim is still open);
// - a revival outside a match has nothing to revive and is logged.
#include <functional>
#include <string>
#include "platform/core/GameObject.h"

class SdkManager : public Behaviour {
public:
    static inline Ref<SdkManager> _instance;  ///< the receiver object (on "ManagerClass"), if any

    /// Gold of the packages 0 to 3 (the shop's delivery and the host's re-issue).
    static constexpr int kPackGold[4] = {5000, 23000, 55000, 110000};
    /// Seconds until the start screen's 500-gold button comes back.
    static constexpr float kAdButtonReturn = 50.0f;

    /// What the start screen lets the messages reach. The registration lasts while `owner` lives.
    struct StartScreen {
        Ref<Behaviour> owner;
        std::function<void()> showGold;             ///< the gold readout shows the balance
        std::function<void(bool)> showAdButton;     ///< the 500-gold button shown or hidden
        std::function<void()> withdrawFreeGold;     ///< free-gold buttons hidden, confirm buttons centred
        std::function<void()> setAdButtons;         ///< StartUI::SetJlButtonActivity
        std::function<bool()> doubleSignin;         ///< SigninPanel::DoubleAward (false: no panel)
        std::function<bool()> downProp;             ///< ShopPanel::DownProp (false: no shop)
    };
    static void RegisterStartScreen(StartScreen screen);
    /// What AdRsuCall runs while `owner` lives (the match's HUD registers its revival). A later
    /// registration replaces an earlier one; once the owner is destroyed, AdRsuCall only logs.
    static void SetRevival(Behaviour* owner, std::function<void()> revive);
    /// The start screen is ready (its first frame): the advertisement buttons follow the mode and
    /// counters, and what was owed to it is paid.
    static void StartScreenReady();
    /// A doubled sign-in is owed to the next start screen.
    static bool DoubleSigninOwed();
    /// Forgets the registrations and what is owed (tests).
    static void Reset();

    /// Runs the host message `op` with its argument. False (logged) for an unknown operation.
    static bool Dispatch(const std::string& op, const std::string& arg);

    /// Adds gold to the balance; the balance stops at the top of the int range.
    static void GrantGold(long long amount);

    /// 500 gold: the start screen's advertisement reward.
    static void AddGold500(const std::string& arg);
    /// 1000 gold: the shop's free-gold reward.
    static void AddGold1000(const std::string& arg);
    /// Advertisement revival of the player (a running match only).
    static void AdRsuCall(const std::string& arg);
    /// The doubled daily sign-in reward.
    static void DoubleSigninCall(const std::string& arg);
    /// Delivers the shop's gold pack.
    static void DonwPropCall(const std::string& arg);
    /// Re-delivers a gold pack by index "0".."3".
    static void ReissuePropCall(const std::string& arg);
    /// The advertising mode "0".."3" (2 and 3 show the reward buttons); anything else is ignored.
    static void SetAdNum(const std::string& arg);

    /// The timed call 50 s after a 500-gold reward: the button comes back for the first four.
    void DelayedShowAdButton();

    COMPONENT(SdkManager)
    CALLS(DelayedShowAdButton)

protected:
    void Awake() override { _instance = this; }

private:
    struct Revival {
        Ref<Behaviour> owner;
        std::function<void()> revive;
    };
    static inline Revival revival_;
};
