/*
 * Sends notices and reward requests out as texts and turns granted rewards into callbacks.
 * RequestReward files a callback under its key, ReportGranted only queues the key, and
 * DeliverPending later runs the callback. All of it shares one Bridge without a lock, so calls
 * belong on one thread.
 */
#include "platform/bridge/HostBridge.h"
#include <map>
#include "platform/device/Log.h"

namespace {
struct Bridge {
    std::map<std::string, std::function<void()>> callbacks;
    std::vector<std::string> pending;
    std::vector<std::string> sent;
    std::function<void(const std::string&)> transport;

    void Send(const std::string& text) {
        sent.push_back(text);
        if (transport) transport(text);
    }
};
Bridge& B() {
    static Bridge b;
    return b;
}
} // namespace

namespace HostBridge {
void Notice(const std::string& uiName, bool open) { B().Send((open ? "Open" : "Close") + uiName); }

void RequestReward(const std::string& adType, std::function<void()> onGranted) {
    if (adType.empty()) return;
    std::string key = "Reward" + adType;
    B().callbacks[key] = std::move(onGranted);
    B().Send(key);
}

void ReportGranted(const std::string& rewardKey) { B().pending.push_back(rewardKey); }

void DeliverPending() {
    // Taking the list first lets a callback report another grant without disturbing this loop;
    // that key waits for the next call.
    std::vector<std::string> keys = std::move(B().pending);
    B().pending.clear();
    for (const std::string& key : keys) {
        auto it = B().callbacks.find(key);
        if (it == B().callbacks.end() || !it->second) {
            Debug::LogError("reward granted for " + key + " but no request is waiting for it");
            continue;
        }
        // Removed before it runs, so a callback may request the same reward again and its new
        // entry stays.
        std::function<void()> cb = std::move(it->second);
        B().callbacks.erase(it);
        try {
            cb();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("reward callback for ") + key + ": " + e.what());
        }
    }
}

void SetTransport(std::function<void(const std::string&)> send) { B().transport = std::move(send); }

std::vector<std::string> TakeSentTexts() {
    std::vector<std::string> out = std::move(B().sent);
    B().sent.clear();
    return out;
}

bool HasCallback(const std::string& rewardKey) { return B().callbacks.count(rewardKey) != 0; }

// The transport stays installed; only callbacks, queued keys and recorded texts go.
void Reset() {
    B().callbacks.clear();
    B().pending.clear();
    B().sent.clear();
}
} // namespace HostBridge
