#pragma once
// The templates the game loads by resource path, besides the tornado skins and pedestals
// (content/Effects.h): the gold piece, the rival tornado, the HUD pop-ups and notices, the
// loading panel, the sound cues and the persistent manager object.
#include <string>
#include <vector>

namespace templates {

/// Registers "Model/Gold", "Enemy/Enemy", "UI/Minute_Text", "UI/StruckDown_Panel",
/// "UI/BuyResultImage", "UI/Load_Panel", the nine "Audio/..." cues and "ManagerClass".
void RegisterTemplates();

/// Every resource path the match and the front end load (the ones registered above and the
/// effects), for checks.
const std::vector<std::string>& GamePaths();

}  // namespace templates
