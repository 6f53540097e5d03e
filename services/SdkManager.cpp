#include "services/SdkManager.h"

#include <charconv>
#include <climits>
#include "frontend/StartUI.h"
#include "platform/device/Log.h"
#include "state/AllManager.h"

namespace {

/// Gold of the packs 0..3 (what the shop sells and the host re-delivers).
constexpr int kPackGold[4] = {5000, 23000, 55000, 110000};

void AddGold(int amount) {
    long long sum = static_cast<long long>(AllManager::playerGold) + amount;
    AllManager::playerGold = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

/// A decimal integer, the whole text (surrounding blanks allowed).
bool ParseIndex(const std::string& text, int& out) {
    size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    size_t e = text.find_last_not_of(" \t\r\n") + 1;
    const char* first = text.data() + b;
    const char* last = text.data() + e;
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

} // namespace

bool SdkManager::Dispatch(const std::string& op, const std::string& arg) {
    if (op == "AddGold500") AddGold500(arg);
    else if (op == "AddGold1000") AddGold1000(arg);
    else if (op == "AdRsuCall") AdRsuCall(arg);
    else if (op == "DoubleSigninCall") DoubleSigninCall(arg);
    else if (op == "DonwPropCall") DonwPropCall(arg);
    else if (op == "ReissuePropCall") ReissuePropCall(arg);
    else if (op == "SetAdNum") SetAdNum(arg);
    else {
        Debug::LogError("SdkManager: unknown message " + op);
        return false;
    }
    return true;
}

// The start screen's gold readout and its ad and free-gold buttons are not built yet: the
// rewards below grant and save, and leave those parts out.

void SdkManager::AddGold500(const std::string&) {
    AddGold(500);
    AllManager::addGold500Cuont += 1;
    StartUI::SaveJson();
    Debug::Log("AddGold500: no start screen buttons to update");
    Debug::Log("获得500金币");
}

void SdkManager::AddGold1000(const std::string&) {
    AddGold(1000);
    AllManager::addGold1000Count += 1;
    StartUI::SaveJson();
    Debug::Log("AddGold1000: no shop buttons to update");
    Debug::Log("获得1000金币");
}

void SdkManager::SetRevival(Behaviour* owner, std::function<void()> revive) {
    revival_ = Revival{Ref<Behaviour>(owner), std::move(revive)};
}

void SdkManager::AdRsuCall(const std::string&) {
    if (revival_.owner && revival_.revive) revival_.revive();
    else Debug::Log("AdRsuCall: no match running, nothing to revive");
}

void SdkManager::DoubleSigninCall(const std::string&) {
    // The doubled reward is read from the sign-in panel's day texts; without the panel there is
    // nothing to grant.
    Debug::Log("DoubleSigninCall: no sign-in panel, nothing granted");
}

void SdkManager::DonwPropCall(const std::string&) {
    // The shop always delivers pack 0.
    const int propId = 0;
    AddGold(kPackGold[propId]);
    StartUI::SaveJson();
    Debug::Log("DonwPropCall: no shop, gold readout left alone");
    Debug::Log("下发道具：" + std::to_string(propId));
}

void SdkManager::ReissuePropCall(const std::string& arg) {
    int index = -1;
    const bool isNumber = ParseIndex(arg, index);
    if (isNumber && index >= 0 && index <= 3) AddGold(kPackGold[index]);
    StartUI::SaveJson();
    Debug::Log("补发道具：" + (isNumber ? std::to_string(index) : arg));
}

void SdkManager::SetAdNum(const std::string&) {}
