/*
 * Turns messages from the host into changes of the game's state. Dispatch picks a handler by name,
 * and the handlers pay gold, count, save and tell the start screen. The start screen and the match
 * register callbacks together with an owner, which is checked before the callbacks are used, so a
 * message may arrive in any scene. A doubled sign-in that cannot be paid at once is remembered and
 * settled by StartScreenReady.
 */
#include "services/SdkManager.h"

#include "platform/device/Log.h"
#include "services/DecimalText.h"
#include "state/AllManager.h"
#include "state/Saturating.h"
#include "state/Save.h"

namespace {

// Saves go through SaveFile::Save, which is what StartUI::SaveJson does; the receiver needs no
// start screen for it.

SdkManager::StartScreen startScreen;
// A flag, not a count: two messages that arrive before the start screen is back lead to one
// payment.
bool doubleSigninOwed = false;

/// The start screen's registration, while that screen is alive.
const SdkManager::StartScreen* Screen() { return startScreen.owner ? &startScreen : nullptr; }

// Without a start screen only the display is skipped; the gold itself is already in AllManager.
void ShowGold() {
    if (const auto* s = Screen(); s && s->showGold) s->showGold();
}

/// Counters of rewards watched today; they stop at the top of the int range.
void Count(int& counter) { counter = AddPoints(counter, 1); }

}  // namespace

void SdkManager::RegisterStartScreen(StartScreen screen) { startScreen = std::move(screen); }

// Replaces any earlier registration. The callback may outlive its owner, so AdRsuCall runs it only
// while the owner is still there.
void SdkManager::SetRevival(Behaviour* owner, std::function<void()> revive) {
    revival_ = Revival{Ref<Behaviour>(owner), std::move(revive)};
}

bool SdkManager::DoubleSigninOwed() { return doubleSigninOwed; }

void SdkManager::Reset() {
    startScreen = {};
    revival_ = {};
    doubleSigninOwed = false;
}

// Call it after RegisterStartScreen; with no live screen registered it returns and a debt stays
// open.
void SdkManager::StartScreenReady() {
    const StartScreen* s = Screen();
    if (!s) return;
    if (s->setAdButtons) s->setAdButtons();
    // The debt is cleared only when the callback answers true; otherwise it waits for the next
    // time the screen is ready.
    if (doubleSigninOwed && s->doubleSignin && s->doubleSignin()) {
        doubleSigninOwed = false;
        Debug::Log("DoubleSigninCall: settled on the start screen");
    }
}

// True means the name was known, not that anything was paid: SetAdNum with "7" is ignored with a
// warning and still answers true.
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

// Changes only the number; saving and redrawing are left to the caller.
void SdkManager::GrantGold(long long amount) {
    AllManager::playerGold = AddPoints(AllManager::playerGold, amount);
}

void SdkManager::AddGold500(const std::string&) {
    GrantGold(500);
    ShowGold();
    Count(AllManager::addGold500Cuont);
    // Saved after both the gold and the counter have changed, so the file gets them together.
    SaveFile::Save();
    if (const StartScreen* s = Screen(); s && s->showAdButton) s->showAdButton(false);
    // The timed call lives on the receiver, which outlasts scene loads.
    if (_instance) _instance->Invoke("DelayedShowAdButton", kAdButtonReturn);
    Debug::Log("获得500金币");
}

void SdkManager::DelayedShowAdButton() {
    // Only while the advertisement buttons are on at all (modes 2 and 3).
    const bool adsOn = AllManager::adNum == 2 || AllManager::adNum == 3;
    // The count already includes the reward just taken: after the fourth the button comes back,
    // after the fifth it stays hidden.
    if (const StartScreen* s = Screen(); s && s->showAdButton && adsOn && AllManager::addGold500Cuont <= 4)
        s->showAdButton(true);
}

void SdkManager::AddGold1000(const std::string&) {
    GrantGold(1000);
    ShowGold();
    Count(AllManager::addGold1000Count);
    // An exact match, so the callback runs at the third reward and not again at the fourth.
    if (AllManager::addGold1000Count == 3)
        if (const StartScreen* s = Screen(); s && s->withdrawFreeGold) s->withdrawFreeGold();
    SaveFile::Save();
    Debug::Log("获得1000金币");
}

void SdkManager::AdRsuCall(const std::string&) {
    if (revival_.owner && revival_.revive) revival_.revive();
    else Debug::Log("AdRsuCall: no match running, nothing to revive");
}

void SdkManager::DoubleSigninCall(const std::string&) {
    if (!AllManager::isMaySignin) {
        Debug::Log("DoubleSigninCall: today's sign-in is already claimed");
        return;
    }
    // Only a true answer means paid; no screen, no callback or a false answer all leave the
    // sign-in owed.
    if (const StartScreen* s = Screen(); s && s->doubleSignin && s->doubleSignin()) return;
    // The rewards are the sign-in panel's; it pays when the start screen is back.
    doubleSigninOwed = true;
    Debug::Log("DoubleSigninCall: owed until the start screen is back");
}

void SdkManager::DonwPropCall(const std::string&) {
    // A screen that answers true has dealt with the delivery; the gold below is for when none
    // does.
    if (const StartScreen* s = Screen(); s && s->downProp && s->downProp()) return;
    // The shop always delivers pack 0.
    const int propId = 0;
    GrantGold(kPackGold[propId]);
    SaveFile::Save();
    Debug::Log("下发道具：" + std::to_string(propId));
}

void SdkManager::ReissuePropCall(const std::string& arg) {
    int index = -1;
    const bool isNumber = ParseDecimal(arg, index);
    // The range check guards the kPackGold lookup. "2" pays kPackGold[2], while "4", "-1" or "abc"
    // pay nothing but are still logged.
    if (isNumber && index >= 0 && index <= 3) {
        GrantGold(kPackGold[index]);
        ShowGold();
    }
    SaveFile::Save();
    Debug::Log("补发道具：" + (isNumber ? std::to_string(index) : arg));
}

void SdkManager::SetAdNum(const std::string& arg) {
    int mode = -1;
    // Blanks and a leading plus are accepted, so " +2 " sets mode 2; "2.0" is refused and the old
    // mode stays.
    if (!ParseDecimal(arg, mode) || mode < 0 || mode > 3) {
        Debug::LogWarning("SetAdNum: \"" + arg + "\" is not an advertising mode 0 to 3; ignored");
        return;
    }
    AllManager::adNum = mode;
    // With no start screen the mode is only stored, and StartScreenReady applies it to the buttons
    // later.
    if (const StartScreen* s = Screen(); s && s->setAdButtons) s->setAdButtons();
}
