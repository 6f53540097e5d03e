#pragma once
// The results panel shown when the match ends. The HUD writes the values into the panel's
// children by name; this behaviour only holds the four labels for the scene.
#include "platform/core/GameObject.h"
#include "platform/ui/UI.h"

class GameWinPanel : public Behaviour {
public:
    Ref<Text> rank_Text;    ///< final rank
    Ref<Text> defeat_Text;  ///< rivals eaten
    Ref<Text> goldText;     ///< gold collected
    Ref<Text> minuteText;   ///< points

    FIELDS(GameWinPanel, rank_Text, defeat_Text, goldText, minuteText)
};
