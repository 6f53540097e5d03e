// The city's props: gold pieces, route movers and bobbing boats moved in passes, rotors that spin
// with the player's level and nearness, spinners and lanterns, short-lived effects and notices,
// shaking props on a route, and the level badges over the tornadoes.
#include <functional>

#include "platform/core/Time.h"
#include "tests/WorldFixture.h"

namespace {
using namespace worldtest;

// ---- props ----------------------------------------------------------------------------------

TEST_F(WorldScene, WorldGoldPassTurnsEveryPieceAsItsOwnUpdateWould) {
    // The same pieces played twice, turning themselves and in the pass: the same bits each frame.
    // Pieces made before the pass and after it (those made before update first, joining the pass
    // that runs after them in the same frame: a piece must not turn twice in the frame it joins),
    // under an unturned, a turned, a spiralling holder and none; one switched off for a while, one
    // destroyed, one made late, one copied from a piece in the pass (the copy is in no pass yet).
    // Three more start in step (the same rotation at the same time): one of them is switched off
    // for a while and falls behind, one is set back to the start by hand, out of step with both.
    auto play = [&](bool pass) {
        engine.reset();
        SetUp();
        std::vector<Ref<Transform>> coins;
        std::vector<Transform*> holders;
        auto coin = [&](int i) {
            GameObject* holder = GameObject::Create("Gold");
            holder->transform->SetPosition(Vector3(static_cast<float>(i), 0.0f, 3.0f));
            if (i % 3 == 1) holder->transform->SetEulerAngles(Vector3(10.0f, 30.0f * static_cast<float>(i), 0.0f));
            GameObject* c = GameObject::Create("Coin", holder->transform);
            c->transform->SetLocalEulerAngles(Vector3(0.0f, 7.0f * static_cast<float>(i), 0.0f));
            if (i == 6) c->transform->SetParent(nullptr);  // one with no holder at all
            c->AddComponent<GoldRot>();
            coins.emplace_back(c->transform);
            holders.push_back(holder->transform);
        };
        for (int i = 0; i < 3; i++) coin(i);
        if (pass) GameObject::Create("map")->AddComponent<GoldSpin>();
        for (int i = 3; i < 7; i++) coin(i);
        const Quaternion start = EulerToQuat(Vector3(0.0f, 15.0f, 0.0f));
        std::vector<Transform*> inStep;
        for (int i = 0; i < 3; i++) {
            GameObject* c = GameObject::Create("Coin", GameObject::Create("Gold")->transform);
            c->transform->SetLocalRotation(start);
            c->AddComponent<GoldRot>();
            inStep.push_back(c->transform);
        }
        std::vector<std::vector<Quaternion>> frames;
        for (int f = 0; f < 120; f++) {
            if (f == 25) inStep[0]->gameObject->SetActive(false);
            if (f == 35) inStep[0]->gameObject->SetActive(true);
            if (f == 45) inStep[1]->SetLocalRotation(start);
            if (f == 20) coins[2]->gameObject->SetActive(false);
            if (f == 50) coins[2]->gameObject->SetActive(true);
            if (f == 30) Destroy(holders[4]->gameObject);
            if (f == 60) coin(7);
            if (f >= 40 && f < 80) {  // swallowed: it spirals, then stands again unturned
                holders[5]->Rotate(Vector3(0.0f, 0.0f, 3.0f), Space::World);
                holders[5]->Translate(Vector3(0.1f, 0.0f, 0.0f), Space::World);
            }
            if (f == 80) holders[5]->SetEulerAngles(Vector3(0.0f));
            if (f == 90) coins.emplace_back(Instantiate(holders[0]->gameObject)->transform->GetChild(0));
            engine->Frame();
            std::vector<Quaternion> now;  // the three in step first
            for (const Transform* t : inStep) now.push_back(t->rotation());
            for (const Ref<Transform>& t : coins) now.push_back(t ? t->rotation() : Quaternion(0, 0, 0, 0));
            frames.push_back(now);
        }
        return std::make_pair(frames, pass ? GoldSpin::Of(engine->world())->Count() : 0);
    };
    const auto [alone, none] = play(false);
    const auto [passed, inPass] = play(true);
    for (size_t f = 0; f < alone.size(); f++)
        for (size_t i = 0; i < alone[f].size(); i++)
            ASSERT_EQ(std::memcmp(&alone[f][i], &passed[f][i], sizeof(Quaternion)), 0) << "frame " << f << ", piece " << i;
    auto same = [&](int f, int a, int b) { return std::memcmp(&alone[f][a], &alone[f][b], sizeof(Quaternion)) == 0; };
    EXPECT_NE(std::memcmp(&alone[19][5], &alone[0][5], sizeof(Quaternion)), 0);  // they do turn
    EXPECT_EQ(std::memcmp(&alone[49][5], &alone[21][5], sizeof(Quaternion)), 0); // not while off
    EXPECT_NE(std::memcmp(&alone[119][11], &alone[91][11], sizeof(Quaternion)), 0); // the copy turns
    EXPECT_TRUE(same(20, 0, 1) && same(20, 1, 2));        // in step ...
    EXPECT_FALSE(same(60, 0, 2) || same(60, 1, 2) || same(60, 0, 1));  // ... until held or set back
    EXPECT_EQ(inPass, 11u);  // all but the destroyed one, the late one and the copy included
    (void)none;
}

TEST_F(WorldScene, WorldRouteAndFloatPassesMoveEachMemberAsItsOwnUpdateWould) {
    // The same route movers (and bobbing props) played twice, moving themselves and in their pass:
    // the same bits each frame. Members made before the pass and after it (a member must not move
    // twice in the frame it joins); one switched off for a while, one destroyed, one turned by
    // something else, one copied from a member in the pass (the copy joins the pass itself); a
    // mover on a route with corners, a loop and an end, one stopped and sent back to its start.
    struct Case {
        const char* name;
        std::function<void(GameObject*, int)> member;
        std::function<void(GameObject*)> pass;
        std::function<size_t(World&)> inPass;
    };
    const Case cases[] = {
        {"route movers",
         [](GameObject* go, int i) {
             const float x = 10.0f * static_cast<float>(i);
             auto* m = go->AddComponent<PathMover>();
             m->waypoints = {{x, 0.0f, 0.0f}, {x + 4.0f, 0.0f, 1.0f}, {x + 4.0f, 0.5f, 6.0f}, {x - 1.0f, 0.0f, 3.0f}};
             m->speed = 3.0f + static_cast<float>(i);
             m->loop = i != 2;
         },
         [](GameObject* map) { map->AddComponent<RouteDrive>(); },
         [](World& w) { return RouteDrive::Of(w)->Count(); }},
        {"bobbing props",
         [](GameObject* go, int i) {
             go->transform->SetPosition(Vector3(3.0f * static_cast<float>(i), 0.01f * static_cast<float>(i), 2.0f));
             go->AddComponent<ObjectFloat>()->dis = -0.05f * static_cast<float>(i + 1);
         },
         [](GameObject* map) { map->AddComponent<FloatPass>(); },
         [](World& w) { return FloatPass::Of(w)->Count(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto play = [&](bool pass) {
            engine.reset();
            SetUp();
            std::vector<Ref<Transform>> members;
            auto member = [&](int i) {
                GameObject* go = GameObject::Create("Member");
                c.member(go, i);
                members.emplace_back(go->transform);
            };
            for (int i = 0; i < 3; i++) member(i);
            if (pass) c.pass(GameObject::Create("map"));
            for (int i = 3; i < 7; i++) member(i);
            std::vector<std::vector<std::array<float, 7>>> frames;
            for (int f = 0; f < 240; f++) {
                if (f == 20) members[1]->gameObject->SetActive(false);
                if (f == 50) members[1]->gameObject->SetActive(true);
                if (f == 30) Destroy(members[4]->gameObject);
                if (auto* m = members[5]->gameObject->GetComponent<PathMover>(); m && f == 40) m->Stop();
                if (auto* m = members[5]->gameObject->GetComponent<PathMover>(); m && f == 70) m->StartMove();
                if (f == 60) members[6]->SetRotation(EulerToQuat(Vector3(0.0f, 70.0f, 0.0f)));
                if (f == 90) {
                    if (auto* m = members[3]->gameObject->GetComponent<PathMover>()) m->moveOnStart = false;  // drives on
                    members.emplace_back(Instantiate(members[3]->gameObject)->transform);
                }
                engine->Frame();
                std::vector<std::array<float, 7>> now;
                for (const Ref<Transform>& t : members) {
                    const Vector3 p = t ? t->position() : Vector3(0.0f);
                    const Quaternion q = t ? t->rotation() : Quaternion(0, 0, 0, 0);
                    now.push_back({p.x, p.y, p.z, q.w, q.x, q.y, q.z});
                }
                frames.push_back(now);
            }
            return std::make_pair(frames, pass ? c.inPass(engine->world()) : 0);
        };
        const auto [alone, none] = play(false);
        const auto [passed, inPass] = play(true);
        for (size_t f = 0; f < alone.size(); f++)
            for (size_t i = 0; i < alone[f].size(); i++)
                ASSERT_EQ(std::memcmp(&alone[f][i], &passed[f][i], sizeof(alone[f][i])), 0) << "frame " << f << ", member " << i;
        EXPECT_NE(alone[19][1], alone[0][1]);    // they move
        EXPECT_EQ(alone[49][1], alone[21][1]);   // not while off
        EXPECT_NE(alone[239][7], alone[91][7]);  // the copy moves
        EXPECT_EQ(inPass, 7u);  // all but the destroyed one, the copy included
        (void)none;
    }
}

TEST_F(WorldScene, WorldRotorsTurnByLevelAndDistance) {
    struct Case {
        int level;
        float d;
        float degrees;
    };
    const Case cases[] = {{1, 0, 1},  {1, 25, 0},  {1, 50, -1},  {1, 99, -2.96f}, {3, 0, 9},     {3, 25, 6},
                          {3, 50, 3}, {3, 99, -2.88f}, {5, 0, 25}, {5, 25, 20},    {5, 50, 15},   {5, 99, 5.2f}};
    GameObject* heli = GameObject::Create("Helicopter");
    GameObject* rotor = GameObject::Create("rotor_main", heli->transform);
    auto* aircraft = heli->AddComponent<Aircraft_Control>();
    GameObject* mill = GameObject::Create("Windmill");
    GameObject* sails = GameObject::Create("Sails", mill->transform);
    auto* windmill = mill->AddComponent<WinDmill_Control>();
    GameObject* radarGo = GameObject::Create("Radar");
    GameObject* dish = GameObject::Create("radar_turret", radarGo->transform);
    auto* radar = radarGo->AddComponent<Radar_Control>();
    engine->Frame();
    ASSERT_EQ(aircraft->rotor.get(), rotor->transform);
    ASSERT_EQ(windmill->winPole.get(), sails->transform);
    ASSERT_EQ(radar->rotor.get(), dish->transform);
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " at " + std::to_string(c.d));
        player->windLevel = c.level;
        for (GameObject* g : {heli, mill, radarGo}) {
            g->transform->SetPosition(Vector3(200.0f, 0.0f, 0.0f));
            g->transform->GetChild(0)->SetLocalRotation(Quaternion(1, 0, 0, 0));
        }
        // The distance is the spinning part's: place each part d from the player.
        playerGo->transform->SetPosition(Vector3(0.0f));
        heli->transform->SetPosition(Vector3(c.d, 0.0f, 0.0f));
        mill->transform->SetPosition(Vector3(0.0f, 0.0f, c.d));
        radarGo->transform->SetPosition(Vector3(-c.d, 0.0f, 0.0f));
        engine->Frame();
        EXPECT_NEAR(aircraft->Rotforce, c.degrees, 1e-3f);
        EXPECT_NEAR(aircraft->dis, c.d, 1e-4f);
        EXPECT_NEAR(windmill->Rotforce, c.degrees, 1e-3f);
        EXPECT_NEAR(radar->Rotforce, c.degrees, 1e-3f);
        // About the rotor's own up axis, the sails' own forward axis; negative: the other way.
        const Quaternion up = glm::angleAxis(glm::radians(c.degrees), Vector3(0, 1, 0));
        const Quaternion fwd = glm::angleAxis(glm::radians(c.degrees), Vector3(0, 0, 1));
        EXPECT_NEAR(std::fabs(glm::dot(rotor->transform->localRotation(), up)), 1.0f, 1e-6f);
        EXPECT_NEAR(std::fabs(glm::dot(dish->transform->localRotation(), up)), 1.0f, 1e-6f);
        EXPECT_NEAR(std::fabs(glm::dot(sails->transform->localRotation(), fwd)), 1.0f, 1e-6f);
    }
    // 100 units or more: the rotor keeps its last angle and force.
    heli->transform->SetPosition(Vector3(100.0f, 0.0f, 0.0f));
    const Quaternion kept = rotor->transform->localRotation();
    const float force = aircraft->Rotforce;
    engine->Frames(5);
    EXPECT_EQ(rotor->transform->localRotation(), kept);
    EXPECT_EQ(aircraft->Rotforce, force);
    EXPECT_NEAR(aircraft->dis, 100.0f, 1e-4f);
}

TEST_F(WorldScene, WorldPinwheelAndTankAndShortLivedEffect) {
    GameObject* wheel = GameObject::Create("Pinwheel");
    wheel->transform->SetEulerAngles(Vector3(0.0f, 90.0f, 0.0f));  // turned: the spin stays about world forward
    const Quaternion start = wheel->transform->rotation();
    wheel->AddComponent<WinCanRot>();
    GameObject* tank = GameObject::Create("Tank");
    GameObject* turret = GameObject::Create("turret", tank->transform);
    auto* tc = tank->AddComponent<Tank_Control>();
    GameObject* puff = GameObject::Create("Puff");
    puff->AddComponent<class Destroy>()->lifetime = 0.5f;
    Ref<GameObject> puffRef = puff;
    engine->Frames(3);
    const Quaternion expected = glm::angleAxis(glm::radians(30.0f), Vector3(0, 0, 1)) * start;
    EXPECT_NEAR(std::fabs(glm::dot(wheel->transform->rotation(), expected)), 1.0f, 1e-5f);
    wheel->GetComponent<WinCanRot>()->speed = 20;  // a new speed takes at the next frame
    engine->Frames(2);
    const Quaternion faster = glm::angleAxis(glm::radians(70.0f), Vector3(0, 0, 1)) * start;
    EXPECT_NEAR(std::fabs(glm::dot(wheel->transform->rotation(), faster)), 1.0f, 1e-5f);
    EXPECT_EQ(tc->tankHead.get(), turret->transform);
    EXPECT_EQ(tc->player.get(), playerGo->transform);
    EXPECT_TRUE(puffRef);
    engine->Frames(30);  // 0.55 s
    EXPECT_FALSE(puffRef);
}

TEST_F(WorldScene, WorldWhatTurnsOrShakesAFrameStandsWhileTimeStands) {
    // The match over, time stands: coins, pinwheels, rotors and shaken things keep their place
    // (the results are drawn over a still city), and move again once time runs.
    GameObject* holder = GameObject::Create("Gold");
    GameObject::Create("Coin", holder->transform)->AddComponent<GoldRot>();
    GameObject::Create("map")->AddComponent<GoldSpin>();
    GameObject* wheel = GameObject::Create("Pinwheel");
    wheel->AddComponent<WinCanRot>();
    GameObject* heli = GameObject::Create("Helicopter");
    GameObject::Create("rotor_main", heli->transform);
    heli->AddComponent<Aircraft_Control>();
    playerGo->transform->SetPosition(Vector3(0.0f));
    heli->transform->SetPosition(Vector3(5.0f, 0.0f, 0.0f));
    GameObject* crate = GameObject::Create("Crate");
    crate->AddComponent<ObjectShake>();
    const std::vector<Transform*> moving = {holder->transform->GetChild(0), wheel->transform, heli->transform->GetChild(0),
                                            crate->transform};
    auto places = [&] {
        std::vector<glm::mat4> m;
        for (Transform* t : moving) m.push_back(t->localToWorldMatrix());
        return m;
    };
    engine->Frames(3);
    Time::SetTimeScale(0.0f);
    engine->Frame();  // the frame time stops in
    const std::vector<glm::mat4> stopped = places();
    engine->Frames(10);
    const std::vector<glm::mat4> later = places();
    Time::SetTimeScale(1.0f);
    engine->Frames(2);
    const std::vector<glm::mat4> running = places();
    for (size_t i = 0; i < moving.size(); ++i) {
        SCOPED_TRACE(moving[i]->gameObject->name);
        EXPECT_EQ(later[i], stopped[i]);
        EXPECT_NE(running[i], stopped[i]);
    }
}

TEST_F(WorldScene, WorldEveryMapHasHelicoptersAndTurningLanterns) {
    struct Case {
        int map;
        int helicopters;  // at least
        int lanterns;
    };
    for (const Case c : {Case{1, 3, 0}, Case{2, 2, 0}, Case{3, 5, 0}, Case{4, 2, 1}}) {
        SCOPED_TRACE("map" + std::to_string(c.map));
        GameObject* root = maps::BuildMap(maps::LoadMap(c.map), "map", nullptr);
        engine->Frame();
        std::vector<Aircraft_Control*> aircraft;
        std::vector<std::pair<Transform*, Quaternion>> lanterns;
        engine->world().ForEachObject([&](GameObject* go) {
            if (auto* a = go->GetComponent<Aircraft_Control>()) aircraft.push_back(a);
            if (go->GetComponent<Rotate>()) lanterns.emplace_back(go->transform, go->transform->rotation());
            return true;
        }, false);
        EXPECT_GE(static_cast<int>(aircraft.size()), c.helicopters);
        for (Aircraft_Control* a : aircraft) EXPECT_NE(a->rotor.get(), nullptr);
        ASSERT_EQ(static_cast<int>(lanterns.size()), c.lanterns);
        engine->Frames(60);  // a second: 45 degrees about the up axis
        for (const auto& [t, start] : lanterns) {
            EXPECT_EQ(t->gameObject->name, "Beacon");
            const Quaternion expected = glm::angleAxis(glm::radians(45.0f), Vector3(0, 1, 0)) * start;
            EXPECT_NEAR(std::fabs(glm::dot(t->rotation(), expected)), 1.0f, 1e-4f);
        }
        Destroy(root);
        engine->Frame();
    }
}

TEST_F(WorldScene, WorldTheResultNoticeGoesByItselfAfterTwoSeconds) {
    templates::RegisterTemplates();
    GameObject* canvas = GameObject::Create("Canvas");
    Ref<GameObject> notice = Instantiate(Resources::Load("UI/BuyResultImage"), canvas->transform);
    engine->Frames(115);
    EXPECT_TRUE(notice);
    engine->Frames(10);
    EXPECT_FALSE(notice);
}

TEST_F(WorldScene, WorldShakingObjectOnARouteKeepsDriving) {
    GameObject* car = GameObject::Create("Car");
    car->tag = "SplineMove";
    car->transform->SetPosition(Vector3(0.0f));
    auto* mover = car->AddComponent<PathMover>();
    mover->waypoints = {Vector3(0.0f), Vector3(100.0f, 0.0f, 0.0f)};
    mover->speed = 6.0f;
    mover->moveOnStart = true;
    engine->Frames(10);
    car->AddComponent<ObjectShake>();
    engine->Frames(60);  // one more second on the road, jittering all the way
    const Vector3 p = car->transform->position();
    EXPECT_NEAR(p.x, 7.0f, 0.3f);  // 70 frames at 6 units a second, give or take the jitter
    EXPECT_LE(std::fabs(p.y), 0.1f + 1e-4f);
    EXPECT_LE(std::fabs(p.z), 0.1f + 1e-4f);
}

TEST_F(WorldScene, WorldShakeIsAnOffsetAroundWhereTheObjectMoves) {
    // Each shaken object beside a twin that moves the same way unshaken: at every frame the two
    // are at most the jitter apart, however long the shake lasts.
    struct Case {
        const char* name;
        bool route;
        bool bob;
        int frames;
        float slack;  // beyond the jitter: a bob's step leans with the jitter a little
    };
    for (const Case& c : {Case{"car on a route", true, false, 240, 1e-3f},
                          Case{"bobbing buoy", false, true, 80, 0.02f}, Case{"standing crate", false, false, 240, 1e-4f}}) {
        SCOPED_TRACE(c.name);
        std::array<GameObject*, 2> pair{};
        for (size_t i = 0; i < pair.size(); i++) {
            GameObject* go = GameObject::Create(c.name);
            go->transform->SetPosition(Vector3(0.0f, 0.5f, 20.0f * static_cast<float>(i)));
            if (c.route) {
                go->tag = "SplineMove";
                auto* mover = go->AddComponent<PathMover>();
                const Vector3 at = go->transform->position();
                mover->waypoints = {at, at + Vector3(100.0f, 0.0f, 0.0f)};
                mover->speed = 6.0f;
                mover->moveOnStart = true;
            }
            if (c.bob) go->AddComponent<ObjectFloat>();
            pair[i] = go;
        }
        engine->Frames(5);
        pair[0]->AddComponent<ObjectShake>();
        for (int f = 0; f < c.frames; f++) {
            engine->Frame();
            const Vector3 off = pair[0]->transform->position() - (pair[1]->transform->position() - Vector3(0.0f, 0.0f, 20.0f));
            ASSERT_LE(glm::length(off), 0.1f + c.slack) << "frame " << f;
        }
        for (GameObject* go : pair) Destroy(go);
        engine->Frame();
    }
}

// ---- levels at a glance ---------------------------------------------------------------------

TEST_F(WorldScene, WorldLevelBadgesShowLevelsAndColourRivalsByWhatTheyMeanToThePlayer) {
    GameObject* m = GameObject::Create("GoManage");
    m->SetActive(false);
    GoManage* manager = m->AddComponent<GoManage>();
    GoManage::_instance = manager;
    manager->playerList.push_back(playerGo->transform);
    struct Rival {
        Enemy_Control* control;
        Image* badge;
        Text* level;
    };
    std::vector<Rival> rivals;
    for (int i = 0; i < 3; i++) {
        GameObject* r = GameObject::Create("Enemy");
        GameObject* canvas = GameObject::Create("Canvas", r->transform);
        Text* name = GameObject::Create("NameText", canvas->transform)->AddComponent<Text>();
        GameObject* badge = GameObject::Create("LevelBadge", canvas->transform);
        Image* img = badge->AddComponent<Image>();
        Text* level = GameObject::Create("Text", badge->transform)->AddComponent<Text>();
        auto* ec = r->AddComponent<Enemy_Control>();
        ec->SetEnabled(false);
        ec->enemyName_Text = name;
        manager->playerList.push_back(r->transform);
        rivals.push_back({ec, img, level});
    }
    Text* own = GameObject::Create("LevelText")->AddComponent<Text>();
    GameObject::Create("HUD")->AddComponent<LevelBadges>()->playerLevel_Text = own;

    struct Case {
        int player;
        int rival[3];
    };
    const Case cases[] = {{1, {1, 2, 5}}, {3, {1, 3, 4}}, {5, {5, 2, 1}}, {2, {2, 2, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("player at level " + std::to_string(c.player));
        player->windLevel = c.player;
        for (int i = 0; i < 3; i++) rivals[static_cast<size_t>(i)].control->windLevel = c.rival[i];
        engine->Frame();
        EXPECT_EQ(own->text, "Lv" + std::to_string(c.player));
        for (int i = 0; i < 3; i++) {
            const Rival& r = rivals[static_cast<size_t>(i)];
            const int level = c.rival[i];
            const auto meaning = level > c.player   ? LevelBadges::Meaning::Danger
                                 : level < c.player ? LevelBadges::Meaning::Prey
                                                    : LevelBadges::Meaning::Even;
            EXPECT_EQ(LevelBadges::MeaningOf(level, c.player), meaning);
            EXPECT_EQ(r.level->text, "Lv" + std::to_string(level));
            EXPECT_EQ(r.badge->color, LevelBadges::BadgeColor(meaning));
            EXPECT_EQ(r.control->enemyName_Text->color, LevelBadges::NameColor(meaning));
        }
    }
    EXPECT_NE(LevelBadges::BadgeColor(LevelBadges::Meaning::Danger), LevelBadges::BadgeColor(LevelBadges::Meaning::Prey));
    EXPECT_NE(LevelBadges::BadgeColor(LevelBadges::Meaning::Even), LevelBadges::BadgeColor(LevelBadges::Meaning::Prey));
    GoManage::_instance = nullptr;
}

}  // namespace
