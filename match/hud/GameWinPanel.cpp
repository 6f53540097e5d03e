#include "match/hud/GameWinPanel.h"
// The results panel has no logic of its own.
