// The player's contacts: scores and marks by level, shakes, gold pop-ups, eating and being eaten
// by rivals, the struck panel, and the hint that waits for both checkpoints.
#include "tests/MatchPlayerFixture.h"

namespace {
using namespace matchplayertest;

// ---- the player's contacts ------------------------------------------------------------------

TEST_F(MatchPlayerScene, MatchContactsScoreAndMarkByLevel) {
    struct Case {
        int level, type;
        const char* tag;
        int points, gold;
        bool swallowed, shakes;
    };
    // A thing is swallowed only when the level is above its type: level 4 leaves type 4 standing,
    // level 5 takes it for 30 points. Things too large shake, except gold, and a swallowed thing
    // tagged "Enemy" gives no points.
    const Case cases[] = {
        {1, 0, "Untagged", 1, 0, true, false}, {1, 1, "Untagged", 0, 0, false, true},
        {2, 1, "Gold", 3, 1, true, false},     {2, 3, "Gold", 0, 0, false, false},
        {4, 4, "Untagged", 0, 0, false, true}, {5, 4, "Untagged", 30, 0, true, false},
        {3, 2, "Enemy", 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.type) + "/" + c.tag);
        // All cases share one player, so level, points and gold are set anew; that is also why the
        // gold label reads "1" in a gold case.
        player->windLevel = c.level;
        player->minute = 0;
        player->goldCount = 0;
        Object_Control* o = Thing(c.type, c.tag);
        Touch(o->transform);
        EXPECT_EQ(player->minute, c.points);
        EXPECT_EQ(player->goldCount, c.gold);
        EXPECT_EQ(o->isRoolUp, c.swallowed);
        EXPECT_EQ(o->GetComponent<ObjectShake>() != nullptr, c.shakes);
        if (c.gold) {
            EXPECT_EQ(hud->GoldCountText_Text->text, "1");
            EXPECT_NE(GameObject::Find("AddGoldAudio(Clone)"), nullptr);
        }
        // The thing is removed and two frames pass, so that its contact does not reach into the
        // next case.
        DestroyImmediate(o->gameObject);
        engine->Frames(2);
    }
}

TEST_F(MatchPlayerScene, MatchContactsShakeAddedAndRemovedOnLeave) {
    Object_Control* o = Thing(1);
    Touch(o->transform);
    ASSERT_NE(o->GetComponent<ObjectShake>(), nullptr);
    // The player's position serves as the resting place: the shake must move the thing away from
    // it, but by no more than 0.1 plus a little for float rounding.
    const Vector3 still = player->transform->position();
    engine->Frame();
    EXPECT_GT(glm::length(o->transform->position() - still), 0.0f);
    EXPECT_LE(glm::length(o->transform->position() - still), 0.1f + 1e-5f);
    Leave();
    EXPECT_EQ(o->GetComponent<ObjectShake>(), nullptr);
}

TEST_F(MatchPlayerScene, MatchContactsGoldImageOnGoldPopUp) {
    Object_Control* gold = Thing(0, "Gold");
    Touch(gold->transform);
    auto pops = ChildrenNamed(hud->transform, "Minute_Text(Clone)");
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_TRUE(pops[0]->Find("GoldImage")->gameObject->activeSelf());
    // Four seconds at 60 frames each, enough to outlast the pop-up.
    engine->Frames(60 * 4);
    EXPECT_TRUE(ChildrenNamed(hud->transform, "Minute_Text(Clone)").empty());  // gone after 3.5 s
}

TEST_F(MatchPlayerScene, MatchContactsEatSmallerRivalForHalfItsPoints) {
    player->windLevel = 2;
    // A bar of 60 is far from full with the 3 points gained, so no level-up resets currentExp.
    player->exp = 60;
    player->playerName = "风之子";
    // Level 1 against the player's 2 makes this rival prey. Half of its 7 points is 3 in whole
    // numbers, and the same 3 goes to minute, to currentExp and into the "+3" pop-up.
    Enemy_Control* rival = Rival("香肠大熊熊", 1, 7);
    manager->playerRankName_Text->text = "7";  // a contact with a rival does not rank
    Touch(rival->transform);
    auto lines = Debug::TakeLines();

    EXPECT_EQ(player->minute, 3);
    EXPECT_EQ(rival->minute, 0);
    EXPECT_EQ(player->currentExp, 3);
    EXPECT_EQ(player->beatCount, 1);
    EXPECT_EQ(player->beatCount_Text->text, "1");
    // The eaten rival is not destroyed but parked far below the map, with a call to Resurgence
    // pending that brings it back.
    EXPECT_TRUE(Near(rival->transform->position(), Vector3(0, -1000, 0)));
    EXPECT_EQ(player->co->gameObject, rival->gameObject);
    EXPECT_TRUE(rival->IsInvoking("Resurgence"));
    EXPECT_TRUE(Logged(lines, "吃掉谁谁谁"));
    EXPECT_EQ(manager->playerRankName_Text->text, "7");
    auto pops = ChildrenNamed(canvas, "Minute_Text(Clone)");
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0]->GetComponent<Text>()->text, "+3");
    EXPECT_TRUE(Near(pops[0]->position(), hud->minute_Text->transform->position()));
    auto panels = ChildrenNamed(canvas, "StruckDown_Panel(Clone)");
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->Find("WinText")->GetComponent<Text>()->text, "风之子");
    EXPECT_EQ(panels[0]->Find("DieText")->GetComponent<Text>()->text, "香肠大熊熊");
    EXPECT_NE(GameObject::Find("TearAudio(Clone)"), nullptr);
}

TEST_F(MatchPlayerScene, MatchContactsSecondStruckPanelWaitsTwoSeconds) {
    player->windLevel = 3;
    Enemy_Control* first = Rival("Happy", 1, 0);
    // It stands away from the first rival, so the two contacts come separately. Level 3 is above
    // both rivals, so the player eats each of them.
    Enemy_Control* second = Rival("Tornado", 2, 0, Vector3(-60, 0, 60));
    Touch(first->transform);
    ASSERT_EQ(ChildrenNamed(canvas, "StruckDown_Panel(Clone)").size(), 1u);
    // Half a second passes, so the second contact comes while the first panel still has about 2 s
    // to go.
    engine->Frames(30);
    Touch(second->transform);
    // The first panel is still shown: the second one comes 2 s after the contact.
    EXPECT_EQ(ChildrenNamed(canvas, "StruckDown_Panel(Clone)").size(), 1u);
    // About 2.5 s after the first contact the first panel leaves and the second one is due; the
    // two extra frames leave room for both to happen.
    engine->Frames(60 * 2 + 2);
    auto panels = ChildrenNamed(canvas, "StruckDown_Panel(Clone)");
    ASSERT_EQ(panels.size(), 1u);  // the first is gone after its 2.5 s
    EXPECT_EQ(panels[0]->Find("DieText")->GetComponent<Text>()->text, "Tornado");
}

TEST_F(MatchPlayerScene, MatchContactsLargerRivalEatsUnlessShielded) {
    struct Case {
        int rivalLevel;
        bool invincible, eaten;
    };
    // A rival one level up eats the player, the same rival is stopped by the shield, and a rival
    // of equal level does nothing.
    const Case cases[] = {{2, false, true}, {2, true, false}, {1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rivalLevel * 10 + c.invincible);
        // An eaten player is left inactive, with the stick at 0 and the game-over panel open, so
        // every case restores all of that first.
        player->gameObject->SetActive(true);
        player->isDie = false;
        player->isInvincible = c.invincible;
        player->minute = 9;
        player->currentExp = 4;
        player->exp = 60;
        stick->speed = 10;
        hud->GameOverPanel->gameObject->SetActive(false);
        Enemy_Control* rival = Rival("R" + std::to_string(c.rivalLevel), c.rivalLevel, 0);
        player->windLevel = 1;
        // Empties the texts sent so far, so that the check below sees only those of this contact.
        HostBridge::TakeSentTexts();
        Touch(rival->transform);
        auto sent = HostBridge::TakeSentTexts();
        EXPECT_EQ(player->isDie, c.eaten);
        EXPECT_EQ(player->gameObject->activeSelf(), !c.eaten);
        EXPECT_EQ(hud->GameOverPanel->gameObject->activeSelf(), c.eaten);
        EXPECT_EQ(std::find(sent.begin(), sent.end(), "OpenGameOverPanel") != sent.end(), c.eaten);
        if (c.eaten) {
            EXPECT_EQ(stick->speed, 0.0f);
            EXPECT_EQ(player->minute, 0);
            EXPECT_EQ(player->currentExp, 0);
            // The bar returns to 10, the size it has at level 1, instead of the 60 set above.
            EXPECT_EQ(player->exp, 10);
            EXPECT_EQ(hud->GameOverPanel->GetChild(0)->Find("Js")->GetComponent<Text>()->text, "10");
            EXPECT_NE(GameObject::Find("BeDefeateAudio(Clone)"), nullptr);
        } else {
            EXPECT_EQ(player->minute, 9);  // equal level: nothing at all
        }
        // Without this the old rival could touch the player again in the next case.
        DestroyImmediate(rival->gameObject);
        player->isInvincible = false;
    }
}

TEST_F(MatchPlayerScene, MatchContactsNothingCreditsAnEatenPlayer) {
    // A tower worth a full bar and a larger rival reach the player in the same physics step; then
    // the tower's swallow steps run while the player is dead.
    struct Case {
        const char* what;
        bool rivalFirst;  ///< the rival is made first: its contact comes first
    };
    for (const Case c : {Case{"tower first", false}, Case{"rival first", true}}) {
        SCOPED_TRACE(c.what);
        player->gameObject->SetActive(true);
        player->isDie = false;
        player->windLevel = 4;
        // The bar lacks 10 points and the tower is worth 12, so crediting it would raise the level
        // to 5. That is why windLevel must still be 4 at the end.
        player->exp = 300;
        player->currentExp = 290;
        Enemy_Control* big = c.rivalFirst ? Rival("巨无霸", 5, 0) : nullptr;
        Object_Control* tower = Thing(3);  // worth 12
        if (!big) big = Rival("巨无霸", 5, 0);
        // Both are placed on the player without a frame in between, so one physics step reports
        // both contacts, in the order the objects were made.
        tower->transform->SetPosition(player->transform->position());
        big->transform->SetPosition(player->transform->position());
        engine->Frames(3);
        ASSERT_TRUE(player->isDie);
        // Four seconds let the tower's remaining swallow steps run against the dead player.
        engine->Frames(60 * 4);
        EXPECT_EQ(player->windLevel, 4);
        EXPECT_EQ(player->exp, 10);
        EXPECT_EQ(player->currentExp, 0);
        EXPECT_EQ(player->minute, 0);
        EXPECT_TRUE(ChildrenNamed(hud->transform, "Minute_Text(Clone)").empty());
        // The tower is not left behind half taken: it is hidden to come back, or stands whole.
        const bool hidden = tower->transform->position().y == -1000.0f;
        EXPECT_TRUE(hidden || (tower->GetComponent<BoxCollider>()->isEnabled() && !tower->isRoolUp));
        DestroyImmediate(big->gameObject);
        DestroyImmediate(tower->gameObject);
        hud->GameOverPanel->gameObject->SetActive(false);
        engine->Frames(2);
    }
}

TEST_F(MatchPlayerScene, MatchContactsHintNeedsBothCheckpointsFirst) {
    auto checkpoint = [&](const std::string& name) {
        GameObject* t = GameObject::Create(name);
        t->AddComponent<BoxCollider>()->size = Vector3(4.0f);
        // Created away from the player and given one frame, so that only the later Touch makes the
        // contact.
        t->transform->SetPosition(Vector3(100, 0, 100));
        engine->Frame();
        return t->transform;
    };
    Transform* t3 = checkpoint("Trigger3");
    Transform* t1 = checkpoint("Trigger1");
    Transform* t2 = checkpoint("Trigger2");
    GameObject* hint = canvas->Find("Text")->gameObject;
    // The third trigger comes first on purpose: with neither checkpoint passed, the hint must stay
    // hidden.
    Touch(t3);
    Leave();
    EXPECT_FALSE(hint->activeSelf());
    Touch(t1);
    Leave();
    Touch(t2);
    Leave();
    EXPECT_TRUE(player->isTrigger1);
    EXPECT_TRUE(player->isTrigger2);
    Touch(t3);
    EXPECT_TRUE(hint->activeSelf());
    engine->Frames(60 * 5 + 2);
    EXPECT_EQ(canvas->Find("Text"), nullptr);  // destroyed 5 s later
    Leave();
    // There is no expectation after this; the contact only has to run without failing now that the
    // hint object is gone.
    Touch(t3);  // nothing more to show
}

}  // namespace
