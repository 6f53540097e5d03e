#pragma once
// Sizes a player reads at a glance: the player's level in its card, and on every rival's label
// the rival's level in a badge coloured by what the rival means to the player: a larger level is
// a danger (red), a smaller one is prey (green), the same level is a stand-off (grey). The badge
// and the rival's name take the colour; texts are rewritten only when a level changes.
#include <vector>
#include "platform/core/GameObject.h"
#include "platform/ui/UI.h"

class LevelBadges final : public Behaviour {
public:
    enum class Meaning { Prey, Even, Danger };

    Ref<Text> playerLevel_Text;  ///< the level in the player's card

    /// What a rival of level `rival` means to a player of level `player`.
    static Meaning MeaningOf(int rival, int player);
    /// The badge colour and the name colour of a meaning.
    static Color BadgeColor(Meaning m);
    static Color NameColor(Meaning m);
    /// The text of a level badge: "Lv3".
    static std::string LevelText(int level);

    FIELDS(LevelBadges, playerLevel_Text)

protected:
    void LateUpdate() override;

private:
    struct Shown {
        Ref<Transform> tornado;
        int level = -1;
        int playerLevel = -1;
    };
    std::vector<Shown> shown_;
    int shownPlayer_ = -1;
};
