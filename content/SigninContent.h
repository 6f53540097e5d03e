#pragma once
// The daily sign-in panel of the start screen, laid out for 1920x1080: the seven day cards with
// their rewards, the sign-in and doubled sign-in buttons, the "already claimed" plate and the
// panel's confirmation.
#include "platform/core/GameObject.h"

class SigninPanel;

namespace signincontent {

/// The gold of the seven days of the cycle, as the day cards' "AwayGoldText" say it.
inline constexpr int kDayGold[7] = {200, 300, 400, 500, 600, 800, 1200};

/// What the start screen binds to (StartUI's sign-in fields).
struct SigninParts {
    SigninPanel* panel = nullptr;
    GameObject* siginpanButton = nullptr;        ///< the sign-in button
    GameObject* doubelSiginpanButton = nullptr;  ///< the doubled sign-in button
};

/// Fills the empty UI object `panel` (left inactive) with the sign-in and puts SigninPanel on it.
SigninParts BuildSignin(GameObject* panel);

}  // namespace signincontent
