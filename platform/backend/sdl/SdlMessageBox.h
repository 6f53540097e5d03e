#pragma once
// A plain message box over the game window, for what the player must be told outside the game's
// own screens. It waits until the player closes it.
#include <string>

void ShowSdlMessageBox(const std::string& title, const std::string& text);
