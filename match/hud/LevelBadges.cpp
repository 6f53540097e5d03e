/*
 * Turns the levels of the player and the rivals into badge texts and colours. The eating rule,
 * asked in both directions, gives a meaning, and the meaning picks the badge and name colours.
 * LateUpdate keeps the pair of levels last drawn for each rival, so labels are looked up and
 * rewritten only after one of the two has changed.
 */
#include "match/hud/LevelBadges.h"

#include <string>
#include "match/player/Player_Control.h"
#include "match/player/TornadoRules.h"
#include "match/rivals/Enemy_Control.h"
#include "match/rivals/GoManage.h"

LevelBadges::Meaning LevelBadges::MeaningOf(int rival, int player) {
    // When neither side can eat the other, both tests fail and the result is Even.
    if (rules::EatsTornado(rival, player)) return Meaning::Danger;
    if (rules::EatsTornado(player, rival)) return Meaning::Prey;
    return Meaning::Even;
}

Color LevelBadges::BadgeColor(Meaning m) {
    switch (m) {
        case Meaning::Danger: return Color(0.92f, 0.25f, 0.22f, 1.0f);
        case Meaning::Prey: return Color(0.25f, 0.74f, 0.33f, 1.0f);
        case Meaning::Even: break;
    }
    return Color(0.55f, 0.58f, 0.66f, 1.0f);
}

Color LevelBadges::NameColor(Meaning m) {
    switch (m) {
        case Meaning::Danger: return Color(1.0f, 0.62f, 0.58f, 1.0f);
        case Meaning::Prey: return Color(0.66f, 1.0f, 0.68f, 1.0f);
        case Meaning::Even: break;
    }
    return Color(0.96f, 0.97f, 1.0f, 1.0f);
}

std::string LevelBadges::LevelText(int level) { return "Lv" + std::to_string(level); }

void LevelBadges::LateUpdate() {
    const Player_Control* pc = Player_Control::_instance.get();
    if (!pc) return;
    const int player = pc->windLevel;
    // shownPlayer_ starts at -1, so the first real level is written even if it never changes
    // afterwards.
    if (player != shownPlayer_) {
        if (Text* t = playerLevel_Text.get()) t->text = LevelText(player);
        shownPlayer_ = player;
    }
    const GoManage* gm = GoManage::_instance.get();
    if (!gm) return;
    for (const Ref<Transform>& ref : gm->playerList) {
        Transform* t = ref.get();
        const Enemy_Control* ec = t ? t->gameObject->GetComponent<Enemy_Control>() : nullptr;
        if (!ec) continue;
        Shown* s = nullptr;
        for (Shown& e : shown_)
            if (e.tornado.get() == t) s = &e;
        // A new record holds -1 for both levels, which gets a newcomer drawn at first sight. The
        // pointer is used only until the next rival, before another emplace_back could move the
        // elements.
        if (!s) s = &shown_.emplace_back(Shown{t});
        // The player's level is part of the key: when the player goes from 2 to 3, a level 3 rival
        // recorded as (3, 2) no longer matches and its meaning is worked out again.
        if (s->level == ec->windLevel && s->playerLevel == player) continue;
        s->level = ec->windLevel;
        s->playerLevel = player;
        const Meaning m = MeaningOf(ec->windLevel, player);
        if (Transform* badge = t->Find("Canvas/LevelBadge")) {
            if (auto* img = badge->gameObject->GetComponent<Image>()) img->color = BadgeColor(m);
            if (Transform* label = badge->Find("Text"))
                if (auto* text = label->gameObject->GetComponent<Text>()) text->text = LevelText(ec->windLevel);
        }
        if (Text* name = ec->enemyName_Text.get()) name->color = NameColor(m);
    }
}
