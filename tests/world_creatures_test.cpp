// Creatures that flee the player's tornado (the crowd that steps them must give the same city as
// each stepping itself), their contacts and screams, their animation controllers and posed limbs.
#include "tests/WorldFixture.h"

namespace {
using namespace worldtest;

// ---- fleeing creatures ----------------------------------------------------------------------

TEST_F(WorldScene, WorldCreatureAlarmByKindLevelDistanceAndAngle) {
    struct Case {
        const char* kind;
        int level;
        float distance;
        float angle;  // of the player off the creature's forward direction
        bool alarmed;
    };
    const Case cases[] = {
        {"chick", 3, 10.9f, 180, true},  {"chick", 3, 11.1f, 180, false}, {"chick", 3, 5.0f, 0, false},
        {"cow", 3, 13.9f, 120, true},    {"cow", 3, 14.1f, 120, false},   {"chick", 1, 6.9f, 90, true},
        {"person", 1, 7.9f, 180, true},  {"person", 1, 8.1f, 180, false}, {"person", 1, 3.0f, 0, false},
        {"person", 1, 5.0f, 81, true},   {"person", 1, 5.0f, 79, false},  {"person", 5, 15.9f, 100, true},
        {"soldier", 1, 8.9f, 0, true},   {"soldier", 1, 9.1f, 0, false},  {"soldier", 1, 3.0f, 180, false},
        {"soldier", 1, 5.0f, 79, true},  {"soldier", 1, 5.0f, 81, false}, {"soldier", 4, 14.9f, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " level " + std::to_string(c.level) + " at " + std::to_string(c.distance) +
                     ", " + std::to_string(c.angle) + " degrees");
        const std::string kind = c.kind;
        FleeingCreature* creature = nullptr;
        if (kind == "chick") creature = Creature<Chick_Control>("Chick");
        else if (kind == "cow") creature = Creature<Chick_Control>("Cow");
        else if (kind == "person") creature = Creature<OrdinaryPerson_Control>("Person");
        else creature = Creature<SoldierPerson_Control>("Soldier");
        player->windLevel = c.level;
        playerGo->transform->SetPosition(Vector3(0.0f, 0.0f, -150.0f));
        engine->Frame();  // started, the player far away
        ASSERT_FALSE(creature->isRun);
        PlaceOff(creature, c.distance, c.angle);
        const Vector3 before = creature->transform->position();
        engine->Frame();
        EXPECT_EQ(creature->isRun, c.alarmed);
        EXPECT_EQ(creature->transform->position() != before, c.alarmed);  // alarmed within reach: it runs
        Destroy(creature->gameObject);
        engine->Frame();
    }
}

TEST_F(WorldScene, WorldCreatureStepIsKTimesTheDistanceAndFacesByKind) {
    struct Case {
        const char* name;
        float k;
        bool facesAway;
        const char* param;
    };
    const Case cases[] = {{"Chick", 0.005f, false, "Chick"}, {"Cow", 0.006f, false, "Cow"},
                          {"Person", 0.012f, false, "Peson"}, {"Soldier", 0.007f, true, "Peson"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        FleeingCreature* creature = name == "Person"    ? static_cast<FleeingCreature*>(Creature<OrdinaryPerson_Control>("Person"))
                                    : name == "Soldier" ? static_cast<FleeingCreature*>(Creature<SoldierPerson_Control>("Soldier"))
                                                        : Creature<Chick_Control>(name);
        player->windLevel = 1;
        engine->Frame();
        // Alarmed by a touch of the rules: the step depends on the distance only.
        creature->isRun = true;
        for (float d : {2.0f, 6.0f}) {
            creature->transform->SetPosition(Vector3(0.0f));
            creature->transform->SetEulerAngles(Vector3(0.0f));
            playerGo->transform->SetPosition(Vector3(d * 0.6f, 0.0f, d * 0.8f));
            engine->Frame();
            const Vector3 moved = creature->transform->position();
            // k times the way from the player: not normalised, so twice as far is twice the step.
            EXPECT_NEAR(glm::length(moved), c.k * d, 1e-5f) << d;
            EXPECT_NEAR(glm::dot(glm::normalize(moved), Vector3(-0.6f, 0.0f, -0.8f)), 1.0f, 1e-4f);
            const Vector3 toPlayer = glm::normalize(playerGo->transform->position() - moved);
            EXPECT_NEAR(glm::dot(creature->transform->forward(), toPlayer), c.facesAway ? -1.0f : 1.0f, 1e-3f);
            EXPECT_EQ(Anim(creature, c.param), 2);
        }
        Destroy(creature->gameObject);
        engine->Frame();
    }
    // The worked example: a person 8 units away moves 8 × 0.012 in one frame.
    auto* person = Creature<OrdinaryPerson_Control>("Person");
    engine->Frame();
    PlaceOff(person, 8.0f, 180.0f);
    person->isRun = true;
    engine->Frame();
    EXPECT_NEAR(glm::length(person->transform->position()), 8.0f * 0.012f, 1e-5f);
}

TEST_F(WorldScene, WorldPersonFleesUntilNineAwayAtLevelOneThenCalms) {
    auto* person = Creature<OrdinaryPerson_Control>("Person");
    engine->Frame();
    PlaceOff(person, 7.9f, 180.0f);
    engine->Frame();
    ASSERT_TRUE(person->isRun);
    PlaceOff(person, 8.8f, 0.0f);  // beyond the alarm, inside the flight, facing it: still runs
    engine->Frame();
    EXPECT_TRUE(person->isRun);
    EXPECT_EQ(Anim(person, "Peson"), 2);
    PlaceOff(person, 9.0f, 180.0f);
    engine->Frame();
    EXPECT_FALSE(person->isRun);
    EXPECT_EQ(Anim(person, "Peson"), 0);
}

TEST_F(WorldScene, WorldSoldierStaysAlarmedTurnsItsBackAndStateFiveStandsStill) {
    auto* soldier = Creature<SoldierPerson_Control>("Soldier", Vector3(0.0f), 3);
    auto* sentry = Creature<SoldierPerson_Control>("Sentry", Vector3(60.0f, 0.0f, 0.0f), 5);
    auto* jogger = Creature<SoldierPerson_Control>("Jogger", Vector3(-60.0f, 0.0f, 0.0f), 2);
    jogger->GetComponent<Animator>()->SetInteger("Peson", 7);  // the scene's own animation
    engine->Frame();
    EXPECT_EQ(Anim(soldier, "Peson"), 3);
    EXPECT_EQ(Anim(sentry, "Peson"), 5);
    EXPECT_EQ(Anim(jogger, "Peson"), 2);  // its idle value from the first step, not from start-up

    PlaceOff(soldier, 6.0f, 20.0f);  // in front: alarmed, runs with its back to the player
    engine->Frame();
    EXPECT_TRUE(soldier->isRun);
    EXPECT_LT(glm::dot(soldier->transform->forward(), playerGo->transform->position() - soldier->transform->position()), 0.0f);
    PlaceOff(soldier, 20.0f, 0.0f);  // out of reach: idle again, still alarmed
    engine->Frame();
    EXPECT_EQ(Anim(soldier, "Peson"), 3);
    EXPECT_TRUE(soldier->isRun);
    PlaceOff(soldier, 5.0f, 0.0f);
    soldier->transform->SetEulerAngles(Vector3(0.0f));
    PlaceOff(soldier, 5.0f, 180.0f);  // behind it now: it runs all the same
    const Vector3 before = soldier->transform->position();
    engine->Frame();
    EXPECT_NE(soldier->transform->position(), before);
    soldier->RestAwake();
    EXPECT_FALSE(soldier->isRun);

    // StateNum 5: no step at all, in front and near; a touch still makes it scream.
    PlaceOff(sentry, 3.0f, 0.0f);
    const Vector3 stands = sentry->transform->position();
    engine->Frames(3);
    EXPECT_FALSE(sentry->isRun);
    EXPECT_EQ(sentry->transform->position(), stands);
    playerGo->transform->SetPosition(stands);
    engine->Frames(3);
    EXPECT_EQ(Screams(), 1);
    EXPECT_TRUE(sentry->isRun);
    EXPECT_EQ(sentry->transform->position(), stands);
}

TEST_F(WorldScene, WorldContactsScreamForPeopleOnlyAndLeavingWhileSwallowedCalms) {
    auto* person = Creature<OrdinaryPerson_Control>("Person");
    auto* chick = Creature<Chick_Control>("Chick", Vector3(40.0f, 0.0f, 0.0f));
    auto* soldier = Creature<SoldierPerson_Control>("Soldier", Vector3(-40.0f, 0.0f, 0.0f));
    engine->Frame();
    for (FleeingCreature* c : std::vector<FleeingCreature*>{person, chick, soldier}) {
        engine->Frames(100);  // the last cue is over
        playerGo->transform->SetPosition(c->transform->position() + Vector3(0.0f, 0.0f, 0.5f));
        engine->Frames(2);
        EXPECT_EQ(Screams(), c == chick ? 0 : 1) << c->gameObject->name;
        c->isRun = true;
        c->GetComponent<Object_Control>()->isRoolUp = true;  // being swallowed as the player leaves
        playerGo->transform->SetPosition(c->transform->position() + Vector3(0.0f, 0.0f, 60.0f));
        Debug::TakeLines();
        engine->Frames(2);
        EXPECT_FALSE(c->isRun) << c->gameObject->name;
        const auto lines = Debug::TakeLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "11111"), c == soldier ? 1 : 0);
        c->GetComponent<Object_Control>()->isRoolUp = false;
    }
}

// The crowd steps only the creatures that can matter; the city must come out exactly as if every
// creature stepped itself every frame.
TEST_F(WorldScene, WorldCrowdGivesTheSameCityAsEveryCreatureSteppingItself) {
    struct Snapshot {
        std::vector<Vector3> pos;
        std::vector<bool> run;
        std::vector<int> anim;
        bool operator==(const Snapshot&) const = default;
    };
    auto play = [&](bool crowd) {
        engine.reset();
        SetUp();
        if (crowd) GameObject::Create("Crowd")->AddComponent<CreatureCrowd>();
        std::vector<FleeingCreature*> all;
        for (int i = 0; i < 60; i++) {
            const Vector3 at(static_cast<float>((i * 37) % 80 - 40), 0.0f, static_cast<float>((i * 53) % 60 - 30));
            FleeingCreature* c = i % 4 == 0   ? static_cast<FleeingCreature*>(Creature<Chick_Control>(i % 8 ? "Chick" : "Cow", at))
                                 : i % 4 == 1 ? static_cast<FleeingCreature*>(Creature<OrdinaryPerson_Control>("Person", at))
                                              : Creature<SoldierPerson_Control>("Soldier", at, i % 6);
            c->transform->SetEulerAngles(Vector3(0.0f, static_cast<float>(i * 41 % 360), 0.0f));
            all.push_back(c);
        }
        std::vector<Snapshot> frames;
        for (int f = 0; f < 700; f++) {
            // The tornado sweeps across the crowd and back, growing as it goes.
            const float t = static_cast<float>(f) / 700.0f;
            playerGo->transform->SetPosition(Vector3(-50.0f + 100.0f * std::sin(t * kPi), 0.0f, 30.0f * std::cos(t * 3.0f * kPi)));
            player->windLevel = 1 + f / 150;
            if (f == 400) all[5]->isRun = true;  // a field written by a tool (far away: read at its next step)
            engine->Frame();
            Snapshot s;
            for (FleeingCreature* c : all) {
                s.pos.push_back(c->transform->position());
                s.run.push_back(c->isRun);
                const auto* chick = dynamic_cast<Chick_Control*>(c);
                s.anim.push_back(c->atr->GetInteger(chick ? chick->animName : "Peson"));
            }
            frames.push_back(s);
        }
        const size_t awake = crowd ? CreatureCrowd::_instance->AwakeCount() : 0;
        return std::make_pair(frames, awake);
    };
    const auto [alone, none] = play(false);
    const auto [crowded, awake] = play(true);
    ASSERT_EQ(alone.size(), crowded.size());
    int fled = 0;
    for (size_t f = 0; f < alone.size(); f++) {
        ASSERT_EQ(alone[f].pos, crowded[f].pos) << "frame " << f;
        ASSERT_EQ(alone[f].anim, crowded[f].anim) << "frame " << f;
        for (size_t i = 0; i < alone[f].run.size(); i++) {
            if (i != 5 || f < 400) {
                ASSERT_EQ(alone[f].run[i], crowded[f].run[i]) << "frame " << f << ", creature " << i;
            }
        }
        fled = 0;
        for (size_t i = 0; i < alone[f].pos.size(); i++) fled += alone[f].pos[i] != alone[0].pos[i];
    }
    EXPECT_GT(fled, 20);    // the sweep moved many of them
    EXPECT_LT(awake, 20u);  // and the crowd steps only a few at the end
    (void)none;
}

TEST_F(WorldScene, WorldControllersRunIdleAndStandByTheirParameter) {
    struct Case {
        std::shared_ptr<const AnimatorController> controller;
        int value;
        const char* state;
        const char* movingLimb;  // a limb the state swings, or "" for a still stand
    };
    const Case cases[] = {
        {creatures::PesonController(), 0, "Idle", "Body/ArmL"},  {creatures::PesonController(), 2, "Run", "Body/LegL"},
        {creatures::PesonController(), 4, "Drill", "Body/ArmR"}, {creatures::PesonController(), 5, "Stand", ""},
        {creatures::ChickController(), 2, "Run", "Body/WingL"},  {creatures::CowController(), 2, "Run", "Body/LegBR"},
        {creatures::CowController(), 0, "Idle", "Body/Tail"},    {creatures::PesonController(), 9, "Idle", "Body/ArmL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.controller->name) + " " + std::to_string(c.value));
        GameObject* go = GameObject::Create("Rig");
        const std::string kind = c.controller->name == "Chick" ? "chick" : c.controller->name == "Cow" ? "cow" : "person";
        creatures::BuildRig(go, kind, Material{}, false);
        Animator* a = go->GetComponent<Animator>();
        a->SetInteger(c.controller->parameter, c.value);
        ASSERT_NE(a->CurrentState(), nullptr);
        EXPECT_EQ(a->CurrentState()->name, c.state);
        std::vector<Quaternion> seen;
        for (float t : {0.0f, 0.1f, 0.23f, 0.37f}) {
            a->Pose(t);
            for (const char* limb : {"Body", "Body/LegL", "Body/ArmL", "Body/ArmR", "Body/WingL", "Body/LegBR", "Body/Tail"})
                if (Transform* l = go->transform->Find(limb)) seen.push_back(l->localRotation());
        }
        const size_t perPose = seen.size() / 4;
        bool moved = false;
        for (size_t i = perPose; i < seen.size(); i++) moved |= std::fabs(glm::dot(seen[i], seen[i % perPose])) < 0.9999f;
        EXPECT_EQ(moved, std::string(c.movingLimb) != "");
        Destroy(go);
        engine->Frame();
    }
}

// A runner in front of the camera, played for a while: what the game holds of its limbs after
// each frame, and whether the drawn frames moved them.
struct RigRun {
    std::vector<Quaternion> limbs;
    bool drawnMoving = false;
};

RigRun PlayRig(std::unique_ptr<Backend> backend) {
    Engine engine(std::move(backend), 5);
    InstallPresentation(engine);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform->SetPosition({0.0f, 12.0f, -14.0f});
    cam->transform->LookAt({0.0f, 0.0f, 0.0f});
    GameObject* go = GameObject::Create("Rig");
    creatures::BuildRig(go, "person", Material{}, false);
    go->GetComponent<Animator>()->SetInteger("Peson", FleeingCreature::kFleeValue);
    RigRun run;
    std::vector<glm::mat4> before;
    for (int f = 0; f < 40; f++) {
        engine.Frame();
        for (const char* limb : {"Body", "Body/LegL", "Body/ArmR"}) run.limbs.push_back(go->transform->Find(limb)->localRotation());
        std::vector<glm::mat4> drawn;
        for (const render::DrawItem& item : engine.frameData().items) drawn.push_back(item.world);
        run.drawnMoving |= !before.empty() && drawn != before;
        before = std::move(drawn);
    }
    return run;
}

TEST(WorldPoses, LimbsAreDrawnPosedAndTheGameSeesThemAtRestInBothModes) {
    const RigRun headless = PlayRig(MakeNullBackend());
    for (size_t i = 3; i < headless.limbs.size(); i++) ASSERT_EQ(headless.limbs[i], headless.limbs[i % 3]) << i;

    std::string error;
    auto window = MakeTestWindow(error);
    if (!window) GTEST_SKIP() << "no window: " << error;
    const RigRun windowed = PlayRig(std::move(window));
    EXPECT_TRUE(windowed.drawnMoving);  // the run cycle is on the screen ...
    EXPECT_EQ(windowed.limbs, headless.limbs);  // ... and never in the game's state
}

}  // namespace
