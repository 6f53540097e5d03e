#pragma once
// The receiver of the host's messages: rewards the host grants on its own, addressed by
// operation name with one text argument. The host connection and the driver hand them over
// through Dispatch. Every grant works in either scene: gold is granted and saved even when the
// screen that shows it is not loaded; only the screen's part is skipped (and logged).
//
// The receiver knows nothing of the match: a running match registers what its messages reach
// (the HUD's revival) with SetRevival, for as long as the registering behaviour lives.
#include <functional>
#include <string>
#include "platform/core/GameObject.h"

class SdkManager : public Behaviour {
public:
    static inline Ref<SdkManager> _instance;  ///< the receiver object, when the scene has one

    /// Runs the host message `op` with its argument. False (logged) for an unknown operation.
    static bool Dispatch(const std::string& op, const std::string& arg);

    /// 500 gold: the start screen's advertisement reward.
    static void AddGold500(const std::string& arg);
    /// 1000 gold: the shop's free-gold reward.
    static void AddGold1000(const std::string& arg);
    /// Advertisement revival of the player (a running match only).
    static void AdRsuCall(const std::string& arg);
    /// The doubled daily sign-in reward (needs the sign-in panel).
    static void DoubleSigninCall(const std::string& arg);
    /// Delivers the shop's gold pack (needs the shop).
    static void DonwPropCall(const std::string& arg);
    /// Re-delivers a gold pack by index "0".."3".
    static void ReissuePropCall(const std::string& arg);
    /// Nothing.
    static void SetAdNum(const std::string& arg);

    /// What AdRsuCall runs while `owner` lives (the match's HUD registers its revival). A later
    /// registration replaces an earlier one; once the owner is destroyed, AdRsuCall only logs.
    static void SetRevival(Behaviour* owner, std::function<void()> revive);

    COMPONENT(SdkManager)

protected:
    void Awake() override { _instance = this; }

private:
    struct Revival {
        Ref<Behaviour> owner;
        std::function<void()> revive;
    };
    static inline Revival revival_;
};
