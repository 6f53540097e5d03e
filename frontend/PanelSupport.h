#pragma once
// What a panel of the start screen updates there when it pays out. Does nothing when there is no
// start screen (a match, a test fixture).

namespace frontend {

/// The start screen's gold readout shows AllManager::playerGold now.
void ShowStartGold();

}  // namespace frontend
