#pragma once
// The bridge to the host application: UI notices and rewarded-ad requests go out as texts;
// the host sends back the reward key when it grants a reward, and the callback registered for
// that key runs once, between frames. One bridge exists for the whole process.
//
// Texts the host receives: "Open" + name (or "Close" + name) for a notice, "Reward" + ad type
// for a request. A grant for a key without a callback is logged as an error and ignored.
#include <functional>
#include <string>
#include <vector>

namespace HostBridge {
void Notice(const std::string& uiName, bool open = true);
/// Registers the callback under "Reward" + adType (replacing an earlier one) and asks the host.
/// An empty ad type is refused: nothing registered, nothing sent.
void RequestReward(const std::string& adType, std::function<void()> onGranted);
/// The host reports a granted reward: the key's callback is queued to run before the next frame.
void ReportGranted(const std::string& rewardKey);
/// Runs the queued callbacks (the engine calls this at the start of a frame).
void DeliverPending();
/// Where outgoing texts go (a host connection); without one they are only recorded.
void SetTransport(std::function<void(const std::string&)> send);
/// The texts sent since the last call, in order.
std::vector<std::string> TakeSentTexts();
bool HasCallback(const std::string& rewardKey);
void Reset();
} // namespace HostBridge
