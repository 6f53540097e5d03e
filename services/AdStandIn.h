#pragma once
// The desktop's own rewarded advertisement, for runs with no host application: when the game asks
// for a reward, a full-screen panel says an advertisement is playing and counts down 5 seconds;
// then the reward is granted through the host bridge and the panel goes away. Closing it early
// grants nothing.
//
// Install(world) puts it between the host bridge and nowhere: it watches the texts the bridge sends
// (they are still recorded) and opens the panel for every "Reward..." text. The app installs it
// only when no outside host is connected and the automation driver is not running (the driver
// grants rewards itself).
//
// The host also grants rewards on its own (500 gold, 1000 gold, the doubled sign-in): the game's
// buttons for those ask nothing of the host. On the desktop they call PlayForHostMessage, and the
// stand-in, when installed, plays the same advertisement and then hands the host message to
// SdkManager as a host would. Installing it also sets the advertising mode that shows the reward
// buttons. With an outside host or the driver it is not installed and those calls do nothing.
//
// The panel is built in code, as its own canvas on top of whatever scene is active, and is
// destroyed when done. The countdown runs on unscaled time, so it also ends while the match is
// frozen (time scale 0). A scene load while it shows takes it away with nothing granted.
#include <string>
#include "platform/core/GameObject.h"
#include "platform/ui/UI.h"

class AdStandIn : public Behaviour {
public:
    static inline Ref<AdStandIn> _instance;   ///< the panel on screen, if any
    static constexpr float kSeconds = 5.0f;   ///< how long the stand-in advertisement plays
    static constexpr int kSortingOrder = 1000;///< above every canvas of the game

    std::string rewardKey;                    ///< granted when the countdown ends
    std::string hostMessage;                  ///< or: the host message sent when it ends
    double shownAt = 0.0;                     ///< unscaled time the countdown (re)started
    Ref<Text> countdown_Text;                 ///< whole seconds left
    Ref<Button> closeButton;                  ///< "关闭": ends it without a reward

    /// Makes the bridge open the panel, in `world`, for every reward request, and serves host
    /// messages. It stays installed until Uninstall or the end of that world.
    static void Install(World& world);
    static bool IsInstalled();
    /// Undoes Install (tests).
    static void Uninstall();
    /// Plays an advertisement whose reward is the host message `op` (no argument), when installed.
    static void PlayForHostMessage(const std::string& op);
    /// Opens the panel for `rewardKey` ("Reward" + ad type). While a panel is open, a request for
    /// the same key changes nothing and one for another key restarts the countdown for that key.
    static void Show(const std::string& rewardKey);
    static bool IsShowing();

    /// Seconds left, from the unscaled clock.
    float Remaining() const;
    /// The close button: the panel goes away and nothing is granted.
    void OnCloseButton();

    FIELDS(AdStandIn, rewardKey, hostMessage, shownAt, countdown_Text, closeButton)
    CALLS(OnCloseButton)

protected:
    void Update() override;
    void OnDestroy() override;

private:
    /// Opens the panel, or turns the open one to what this request earns.
    static void Open(const std::string& rewardKey, const std::string& hostMessage);
    /// What the open panel plays for, for the log.
    std::string Earns() const;
    void Finish();
    void ShowRemaining();
};
