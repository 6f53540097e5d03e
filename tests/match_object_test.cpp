// Swallowable objects: their spiral into the funnel, scores, routes, who swallows them, shaking,
// switched-off colliders, and the spinning and floating props.
#include "tests/MatchPlayerFixture.h"

namespace {
using namespace matchplayertest;

// ---- swallowable objects --------------------------------------------------------------------

TEST_F(MatchPlayerScene, MatchObjectSpiralStepByLevel) {
    struct Case {
        int level;
        float degrees, lift;
    };
    const Case cases[] = {{1, 20, 0.08f}, {3, 16, 0.24f}, {5, 12, 0.40f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Object_Control* o = Thing(0, "Untagged", Vector3(10, 0, 0));
        player->windLevel = c.level;
        o->isRoolUp = true;
        o->isAddScore = false;  // later steps only: no award
        o->transform->SetRotation(EulerToQuat(Vector3(10, 40, -25)));  // so the order of the turns shows
        const Vector3 before = o->transform->position();
        const Quaternion turnedBefore = o->transform->rotation();
        o->UnderAttack();
        const Vector3 after = o->transform->position();
        // It turns with the spiral about the world's up axis, after a small spin of its own about
        // one of five sets of its axes (a degree about each).
        const Quaternion around = glm::angleAxis(glm::radians(c.degrees), Vector3(0, 1, 0));
        int turns = 0;
        for (const Vector3 spin : {Vector3(1, 1, 1), Vector3(1, 0, 1), Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(0, 1, 0)})
            if (std::fabs(glm::dot(around * turnedBefore * EulerToQuat(spin), o->transform->rotation())) > 1.0f - 1e-6f)
                turns++;
        EXPECT_EQ(turns, 1);
        EXPECT_NEAR(after.y - before.y, c.lift, 1e-5f);
        const float a0 = std::atan2(before.x, before.z), a1 = std::atan2(after.x, after.z);
        float turned = std::fabs(a1 - a0) * 180.0f / 3.14159265f;
        EXPECT_NEAR(turned, c.degrees, 1e-2f);
        EXPECT_NEAR(glm::length(Vector2(after.x, after.z)), 10.0f, 1e-3f);  // circles the tornado
        EXPECT_NEAR(o->transform->localScale().x, 0.98f, 1e-6f);
        DestroyImmediate(o->gameObject);
    }
    // Levels no tornado reaches (set from outside) still give a finite step.
    for (int level : {INT_MAX, INT_MIN, -1, 6}) {
        SCOPED_TRACE(level);
        Object_Control* o = Thing(0, "Untagged", Vector3(10, 0, 0));
        player->windLevel = level;
        o->isRoolUp = true;
        o->isAddScore = false;
        o->UnderAttack();
        const Vector3 p = o->transform->position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        DestroyImmediate(o->gameObject);
    }
    // Not being swallowed: no step.
    Object_Control* idle = Thing(0, "Untagged", Vector3(10, 0, 0));
    idle->UnderAttack();
    EXPECT_TRUE(Near(idle->transform->position(), Vector3(10, 0, 0)));
}

TEST_F(MatchPlayerScene, MatchObjectSwallowAwardsOnFirstStepThenHidesAndReturns) {
    GameObject* go = GameObject::Create("Chick");
    go->AddComponent<BoxCollider>();
    go->transform->SetPosition(Vector3(30, 0, 5));
    go->transform->SetEulerAngles(Vector3(0, 30, 0));
    auto* o = go->AddComponent<Object_Control>();
    o->ObjectType = GameObjectType::pinhead;
    engine->Frame();
    ASSERT_TRUE(Near(o->pos, Vector3(30, 0, 5)));

    go->transform->SetPosition(player->transform->position());
    const int toFirstStep = FramesUntil([&] { return !o->isAddScore; }, 10);
    ASSERT_GT(toFirstStep, 0);
    EXPECT_EQ(player->minute, 1);  // counted on contact
    EXPECT_TRUE(o->isRoolUp);
    EXPECT_FALSE(o->GetComponent<BoxCollider>()->isEnabled());
    // The first step gave the experience, the text and the sound.
    EXPECT_EQ(player->currentExp, 1);
    EXPECT_NEAR(player->SliderValueImage->fillAmount(), 0.1f, 1e-6f);
    auto pops = ChildrenNamed(hud->transform, "Minute_Text(Clone)");
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0]->GetComponent<Text>()->text, "+ 1");
    EXPECT_FALSE(pops[0]->Find("GoldImage")->gameObject->activeSelf());
    EXPECT_TRUE(Near(pops[0]->position(), hud->minute_Text->transform->position()));
    EXPECT_NE(GameObject::Find("RoolAudio(Clone)"), nullptr);

    // Hidden 1.5 s after that step (level 1), keeping x and z; no more steps while hidden.
    const int toHidden = FramesUntil([&] { return o->transform->position().y == -1000.0f; }, 200);
    EXPECT_NEAR(toHidden, 90, 1);
    EXPECT_FALSE(o->isRoolUp);
    EXPECT_FALSE(o->isTrgger);
    EXPECT_TRUE(o->isAddScore);
    EXPECT_EQ(player->currentExp, 1);

    // Standing again 15 s later: place, rotation and scale as recorded, collider on.
    const int toBack = FramesUntil([&] { return o->GetComponent<BoxCollider>()->isEnabled(); }, 1000);
    EXPECT_NEAR(toBack, 900, 1);
    EXPECT_TRUE(Near(o->transform->position(), Vector3(30, 0, 5)));
    EXPECT_TRUE(Near(o->transform->eulerAngles(), o->rot, 1e-2f));
    EXPECT_TRUE(Near(o->transform->localScale(), Vector3(1)));
    EXPECT_EQ(player->currentExp, 1);
}

TEST_F(MatchPlayerScene, MatchObjectRouteObjectReturnsOntoItsRoute) {
    GameObject* car = GameObject::Create("Car");
    car->tag = "SplineMove";
    car->AddComponent<BoxCollider>();
    auto* mover = car->AddComponent<PathMover>();
    mover->waypoints = {Vector3(50, 0, 50), Vector3(80, 0, 50)};
    auto* oc = car->AddComponent<Object_Control>();
    oc->ObjectType = GameObjectType::pinhead;
    engine->Frames(30);
    ASSERT_TRUE(mover->isMoving());
    Touch(car->transform);
    EXPECT_FALSE(mover->isMoving());  // the player stopped its route
    engine->Frames(60 * 17);
    EXPECT_TRUE(mover->isMoving());
    // Back on its route (between its waypoints), not at the place it was set up.
    const Vector3 p = car->transform->position();
    EXPECT_NEAR(p.z, 50.0f, 1e-3f);
    EXPECT_GE(p.x, 50.0f);
    EXPECT_LE(p.x, 80.0f);
    EXPECT_TRUE(car->GetComponent<BoxCollider>()->isEnabled());
}

TEST_F(MatchPlayerScene, MatchObjectScoreByClassAndSceneScoreOutsideTheTable) {
    const int expected[] = {1, 3, 6, 12, 30};
    for (int t = 0; t < 5; t++) EXPECT_EQ(Thing(t)->score, expected[t]);
    GameObject* odd = GameObject::Create("Odd");
    auto* oc = odd->AddComponent<Object_Control>();
    oc->ObjectType = static_cast<GameObjectType>(7);
    oc->score = 99;
    engine->Frame();
    EXPECT_EQ(oc->score, 99);
}

TEST_F(MatchPlayerScene, MatchObjectFindsThePlayerOfItsOwnWorld) {
    // Two matches in one process (as tests and benchmarks run them): objects starting in the
    // same frame of each take the player of their own world.
    auto other = std::make_unique<Engine>(MakeNullBackend(), 2);
    while (other->world().clock.frameCount < engine->world().clock.frameCount) other->Frame();
    GameObject* otherPlayer = GameObject::Create("Player");  // new objects go to the newest world
    auto* theirs = GameObject::Create("Thing")->AddComponent<Object_Control>();
    Object_Control* ours = nullptr;
    {
        const World::Running running(engine->world());
        ours = GameObject::Create("Thing")->AddComponent<Object_Control>();
    }
    engine->Frame();
    other->Frame();
    EXPECT_EQ(ours->player.get(), player->transform);
    EXPECT_EQ(ours->playerCs.get(), player);
    EXPECT_EQ(theirs->player.get(), otherPlayer->transform);
    EXPECT_EQ(theirs->playerCs.get(), nullptr);
    other.reset();
}

TEST_F(MatchPlayerScene, MatchObjectLatestToucherSwallows) {
    Object_Control* o = Thing(1);
    Enemy_Control* small = Rival("小龙卷", 1, 0, Vector3(40, 0, 40), true);  // on the object
    engine->Frames(2);
    EXPECT_EQ(o->Go.get(), small->transform);
    EXPECT_TRUE(o->GetComponent<BoxCollider>()->isEnabled());  // too small to swallow it
    player->windLevel = 2;
    Touch(o->transform);
    EXPECT_EQ(o->Go.get(), player->transform);
    EXPECT_TRUE(o->isRoolUp);
    EXPECT_EQ(player->currentExp, 3);
}

TEST_F(MatchPlayerScene, MatchObjectShakeEndsWhenALargerTornadoTakesIt) {
    Object_Control* o = Thing(1);
    Touch(o->transform);  // the level 1 player can only shake it
    ASSERT_NE(o->GetComponent<ObjectShake>(), nullptr);
    player->isInvincible = true;  // the rival below must not eat the player here
    Enemy_Control* big = Rival("大王叫我来巡山", 2, 0, Vector3(-40, 0, -40), true);
    big->transform->SetPosition(o->transform->position());
    engine->Frames(3);
    EXPECT_EQ(o->GetComponent<ObjectShake>(), nullptr);
    EXPECT_EQ(o->Go.get(), big->transform);
    // The swallow runs to its end: hidden under the map 0.3 × 2 + 1 s after its first step.
    engine->Frames(60 * 2);
    EXPECT_FLOAT_EQ(o->transform->position().y, -1000.0f);
    EXPECT_EQ(big->currentExp, 3);
}

TEST_F(MatchPlayerScene, MatchObjectSwitchedOffByAContactIsSwallowedOrStandsAgain) {
    // A rival that is out of play (eaten, waiting to come back) still touches things: the objects
    // it could swallow switch their colliders off and nothing takes them.
    player->transform->SetPosition(Vector3(-100, 0, -100));
    engine->Frames(2);
    Enemy_Control* parked = Rival("等待者", 3, 0, Vector3(40, 0, 40), true);
    parked->DelayedCarate();
    ASSERT_TRUE(parked->isWaitingReturn());
    Object_Control* o = Thing(1, "Untagged", Vector3(40, 0, 40));
    engine->Frames(4);
    EXPECT_FALSE(o->isRoolUp);
    EXPECT_TRUE(o->GetComponent<BoxCollider>()->isEnabled());
    EXPECT_FLOAT_EQ(o->transform->position().y, 0.0f);
    EXPECT_EQ(parked->currentExp, 0);

    // Back in play (at level 1 it comes back with; grown again), the same rival takes it.
    engine->Frames(60 * 5);
    ASSERT_FALSE(parked->isWaitingReturn());
    parked->windLevel = 3;
    parked->transform->SetPosition(o->transform->position());
    engine->Frames(3);
    EXPECT_TRUE(o->isRoolUp);
}

// ---- props ----------------------------------------------------------------------------------

TEST_F(MatchPlayerScene, MatchWorldSpinnersTurnAboutTheWorldUpAxis) {
    GameObject* coin = GameObject::Create("Coin");
    coin->AddComponent<GoldRot>();
    GameObject* fan = GameObject::Create("Fan");
    fan->AddComponent<Rotate>()->Rot = 90.0f;
    // Tilted: the turn is about the world axis, not the object's own.
    fan->transform->SetEulerAngles(Vector3(30, 0, 0));
    const Quaternion fan0 = fan->transform->rotation();
    engine->Frames(30);
    // The coin turns in its update, headless as in a window: 2 degrees a frame.
    EXPECT_NEAR(coin->transform->eulerAngles().y, 60.0f, 1e-2f);
    const Quaternion expected = EulerToQuat(Vector3(0, 45.0f, 0)) * fan0;  // 90 per second, half a second
    EXPECT_NEAR(std::fabs(glm::dot(fan->transform->rotation(), expected)), 1.0f, 1e-5f);

    coin->SetActive(false);  // stops where its frames left it
    engine->Frames(5);
    EXPECT_NEAR(coin->transform->eulerAngles().y, 60.0f, 1e-2f);
    coin->SetActive(true);
    engine->Frames(5);
    EXPECT_NEAR(coin->transform->eulerAngles().y, 70.0f, 1e-2f);
}

TEST_F(MatchPlayerScene, MatchWorldFloatingPropBobsToItsLowPointAndBack) {
    GameObject* buoy = GameObject::Create("Buoy");
    buoy->transform->SetPosition(Vector3(5, 0, 5));
    buoy->AddComponent<ObjectFloat>();
    engine->Frames(10);  // the first frame starts it (low point at height -0.3) and moves it
    EXPECT_NEAR(buoy->transform->position().y, -0.07f, 1e-4f);
    const int down = FramesUntil([&] { return buoy->transform->position().y == -0.3f; }, 100);
    EXPECT_NEAR(down + 10, 43, 1);  // 0.3 / 0.007 frames
    const int up = FramesUntil([&] { return buoy->transform->position().y == 0.0f; }, 100);
    EXPECT_NEAR(up, 43, 1);
    engine->Frames(5);
    EXPECT_LT(buoy->transform->position().y, 0.0f);  // and down again
    EXPECT_FLOAT_EQ(buoy->transform->position().x, 5.0f);

    GameObject* low = GameObject::Create("Low");
    low->transform->SetPosition(Vector3(0, -0.3f, 0));
    low->AddComponent<ObjectFloat>();
    engine->Frames(20);
    EXPECT_TRUE(Near(low->transform->position(), Vector3(0, -0.3f, 0), 1e-6f));
}

}  // namespace
