// The ambient world: creatures that flee the player's tornado (the crowd that steps them must
// give the same result as each stepping itself), rotors that spin with the player's level and
// nearness, constant spinners, shaking props on a route, short-lived effects.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "content/Creatures.h"
#include "content/MapLoader.h"
#include "content/Templates.h"
#include "match/hud/LevelBadges.h"
#include "match/rivals/Enemy_Control.h"
#include "match/rivals/GoManage.h"
#include "platform/ui/UI.h"
#include "match/player/Object_Control.h"
#include "match/player/Player_Control.h"
#include "match/world/Chick_Control.h"
#include "match/world/CreatureCrowd.h"
#include "match/world/Destroy.h"
#include "match/world/GoldRot.h"
#include "match/world/ObjectFloat.h"
#include "match/world/ObjectShake.h"
#include "match/world/OrdinaryPerson_Control.h"
#include "match/world/ReactiveSpinner.h"
#include "match/world/Rotate.h"
#include "match/world/SoldierPerson_Control.h"
#include "match/world/WinCanRot.h"
#include "platform/anim/Animator.h"
#include "platform/Runtime.h"
#include "platform/backend/Backend.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "tests/TestWindow.h"
#include "platform/render/Components.h"
#include "platform/engine/Engine.h"
#include "platform/core/Scenes.h"
#include "platform/device/Log.h"
#include "platform/motion/PathMover.h"
#include "platform/physics/Collider.h"
#include "services/AudioManager.h"
#include "state/AllManager.h"

namespace {

// Used to turn degrees into radians in PlaceOff and to shape the player's sweep in the crowd test.
constexpr float kPi = 3.14159265f;

// Fixture for the tests that need a world: a fresh engine on the null backend holding one player
// whose controller is switched off. A test creates its objects, writes the player's place and
// windLevel directly, advances the engine by whole frames and then reads the resulting state.
// Nothing changes between calls to Frame or Frames, so what a test writes before a frame is what
// that frame sees.
class WorldScene : public ::testing::Test {
protected:
    // Replacing the engine replaces the world, so playerGo and player hold good only until the
    // next reset; SetUp assigns both again.
    std::unique_ptr<Engine> engine;
    GameObject* playerGo = nullptr;
    Player_Control* player = nullptr;
    /// Scream cues sounding now.
    int Screams() const { return static_cast<int>(GameObject::FindGameObjectsWithTag("Scream").size()); }

    // Besides running before each test, this is called by the play lambdas right after
    // engine.reset(), to start a second run from the same state as the first. Everything a run
    // depends on therefore has to be set here, including the defaults in AllManager, which do not
    // belong to the engine.
    void SetUp() override {
        AllManager::ResetToDefaults();
        Debug::SetEcho(false);
        engine = std::make_unique<Engine>(MakeNullBackend(), 3);
        // The cue is replaced by a bare object carrying the tag that Screams() counts. The key has
        // to keep this spelling, since it is the name the cue is looked up by.
        Resources::Register("Audio/ScreanAudio", [] {
            GameObject* cue = GameObject::Create("ScreanAudio");
            cue->tag = "Scream";
            return cue;
        });
        GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        // The player's tornado: only its level and its place matter here.
        playerGo = GameObject::Create("Player");
        playerGo->tag = "Player";
        playerGo->AddComponent<BoxCollider>()->size = Vector3(2.0f);
        playerGo->AddComponent<MovingBody>();
        player = playerGo->AddComponent<Player_Control>();
        // With the controller disabled, windLevel and the position stay as the tests write them.
        // The component itself must exist, because the level is read from it.
        player->SetEnabled(false);
        // Far outside each distance tried in the tests below: the longest alarm distance in the
        // creature table is 15.9, and the rotors stop reacting at 100. Objects can start up here
        // without noticing the player.
        playerGo->transform->SetPosition(Vector3(0.0f, 0.0f, -150.0f));
        // Lets the player and the audio manager start before a test adds anything that may look
        // for them.
        engine->Frame();
    }
    void TearDown() override { engine.reset(); }

    /// A creature of `kind` ("chick", "cow", "person", "soldier") at `at`, facing +z, with its
    /// animator and collider, started.
    template <class T>
    T* Creature(const std::string& name, Vector3 at = Vector3(0.0f), int stateNum = 0) {
        // The creature gets its start at the next engine frame, so callers run one, with the
        // player still far off, before they place the player or read the animator.
        GameObject* go = GameObject::Create(name);
        go->transform->SetPosition(at);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.7f;
        // Half the height, so the capsule stands on the object's origin and spans y from 0 to 1.7.
        capsule->center = Vector3(0.0f, 0.85f, 0.0f);
        // Too big to swallow: a touch is only a touch here.
        go->AddComponent<Object_Control>()->ObjectType = GameObjectType::SuperBigBuliding;
        go->AddComponent<Animator>();
        T* c = go->AddComponent<T>();
        // Set before the first frame, so the soldier starts with it. The other kinds ignore the
        // stateNum argument.
        if constexpr (std::is_same_v<T, SoldierPerson_Control>) c->StateNum = stateNum;
        return c;
    }
    /// Puts the player `d` units from `c`, `angle` degrees off the creature's forward (+z).
    void PlaceOff(FleeingCreature* c, float d, float angle) {
        // The angle is measured from world +z and the creature's own rotation is not read. It
        // means "off its forward" only while the creature is unturned, so a test whose creature
        // has turned must reset the rotation first. For example, angle 90 puts the player d units
        // along +x, and 180 puts it d units along -z, behind the creature.
        const Vector3 at = c->transform->position();
        const float a = angle * kPi / 180.0f;
        playerGo->transform->SetPosition(at + Vector3(std::sin(a), 0.0f, std::cos(a)) * d);
    }
    // A creature without an animator gives -1, which matches none of the values expected here, so
    // the check fails instead of reading through a null pointer.
    int Anim(FleeingCreature* c, const char* param) { return c->atr ? c->atr->GetInteger(param) : -1; }
};

// ---- fleeing creatures ----------------------------------------------------------------------

TEST_F(WorldScene, WorldCreatureAlarmByKindLevelDistanceAndAngle) {
    // One row is one creature meeting the player once. Rows come in pairs around an edge: a person
    // at level 1 is alarmed at 7.9 but not at 8.1, and at 81 degrees but not at 79. The soldier's
    // angle works the other way round: 79 alarms it and 81 does not, so it reacts to what is in
    // front of it while the person reacts to what is beside or behind it.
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
        // The player still stands where the previous row left it. It has to be moved away before
        // the new creature's first frame, or the creature could be alarmed before its own distance
        // and angle are set.
        playerGo->transform->SetPosition(Vector3(0.0f, 0.0f, -150.0f));
        engine->Frame();  // started, the player far away
        ASSERT_FALSE(creature->isRun);
        PlaceOff(creature, c.distance, c.angle);
        // Taken after placing the player and before the single frame, so the check below also
        // shows that the alarm and the first step fall in the same frame.
        const Vector3 before = creature->transform->position();
        engine->Frame();
        EXPECT_EQ(creature->isRun, c.alarmed);
        EXPECT_EQ(creature->transform->position() != before, c.alarmed);  // alarmed within reach: it runs
        // The extra frame lets the destruction take effect, so the next row's creature, made at
        // the same spot, is alone there.
        Destroy(creature->gameObject);
        engine->Frame();
    }
}

TEST_F(WorldScene, WorldCreatureStepIsKTimesTheDistanceAndFacesByKind) {
    // k is the part of the distance to the player covered in one frame, and param is the animator
    // integer that carries the running value. With facesAway false the creature looks at the
    // player while it backs off; only the soldier turns its back.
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
        // Both distances lie inside the flight range at level 1, so isRun, set once above, lasts
        // through the loop. It has to be set by hand: the player stands about 37 degrees off the
        // creature's forward, where a person would not take alarm by itself.
        for (float d : {2.0f, 6.0f}) {
            creature->transform->SetPosition(Vector3(0.0f));
            creature->transform->SetEulerAngles(Vector3(0.0f));
            // 0.6 and 0.8 are the sides of a right triangle with hypotenuse 1, so the player is
            // exactly d away and the way out is (-0.6, 0, -0.8). A chick at d = 2 must move 0.005
            // × 2 = 0.01, and at d = 6 it must move 0.03.
            playerGo->transform->SetPosition(Vector3(d * 0.6f, 0.0f, d * 0.8f));
            engine->Frame();
            const Vector3 moved = creature->transform->position();
            // k times the way from the player: not normalised, so twice as far is twice the step.
            EXPECT_NEAR(glm::length(moved), c.k * d, 1e-5f) << d;
            EXPECT_NEAR(glm::dot(glm::normalize(moved), Vector3(-0.6f, 0.0f, -0.8f)), 1.0f, 1e-4f);
            // Measured from where the creature stands after its step. The step runs along the same
            // line, so the direction to the player is unchanged by it.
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
    // Eight units falls between the distances known to alarm (7.9) and not to alarm (8.1), so
    // isRun is set by hand instead of relying on the edge. The expected step is 0.096.
    PlaceOff(person, 8.0f, 180.0f);
    person->isRun = true;
    engine->Frame();
    EXPECT_NEAR(glm::length(person->transform->position()), 8.0f * 0.012f, 1e-5f);
}

TEST_F(WorldScene, WorldPersonFleesUntilNineAwayAtLevelOneThenCalms) {
    auto* person = Creature<OrdinaryPerson_Control>("Person");
    engine->Frame();
    // Just inside the alarm distance and straight behind, so the person takes alarm by itself. The
    // later placements are measured from where it has run to by then, which keeps each distance
    // exact at the start of its frame.
    PlaceOff(person, 7.9f, 180.0f);
    engine->Frame();
    ASSERT_TRUE(person->isRun);
    PlaceOff(person, 8.8f, 0.0f);  // beyond the alarm, inside the flight, facing it: still runs
    engine->Frame();
    EXPECT_TRUE(person->isRun);
    EXPECT_EQ(Anim(person, "Peson"), 2);
    // The flight ends at 9.0 itself, not beyond it. As the alarm needs less than about 8, a person
    // between the two keeps whichever state it already had, which the 8.8 step above shows.
    PlaceOff(person, 9.0f, 180.0f);
    engine->Frame();
    EXPECT_FALSE(person->isRun);
    EXPECT_EQ(Anim(person, "Peson"), 0);
}

TEST_F(WorldScene, WorldSoldierStaysAlarmedTurnsItsBackAndStateFiveStandsStill) {
    // The three stand 60 units apart, far more than a soldier's reach at level 1, so the player
    // can meet one without alarming the others. The last argument is StateNum, which is also the
    // idle value expected in the animator.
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
    // The soldier turned when it fled. Facing it along +z again makes the next placement, at 180
    // degrees, really behind it, where a soldier that was not yet alarmed would ignore the player.
    soldier->transform->SetEulerAngles(Vector3(0.0f));
    PlaceOff(soldier, 5.0f, 180.0f);  // behind it now: it runs all the same
    const Vector3 before = soldier->transform->position();
    engine->Frame();
    EXPECT_NE(soldier->transform->position(), before);
    // Distance alone did not clear the alarm above; this call does.
    soldier->RestAwake();
    EXPECT_FALSE(soldier->isRun);

    // StateNum 5: no step at all, in front and near; a touch still makes it scream.
    PlaceOff(sentry, 3.0f, 0.0f);
    const Vector3 stands = sentry->transform->position();
    engine->Frames(3);
    EXPECT_FALSE(sentry->isRun);
    EXPECT_EQ(sentry->transform->position(), stands);
    // Now the two colliders overlap. The contact sets isRun and makes one cue, but the sentry
    // still takes no step, so being alarmed and moving are separate things for StateNum 5.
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
    // The creatures stand 40 units apart, so the player touches one at a time, and the cue count
    // belongs to the creature of this turn.
    for (FleeingCreature* c : std::vector<FleeingCreature*>{person, chick, soldier}) {
        engine->Frames(100);  // the last cue is over
        // Half a unit is well inside the 1.3 or so at which the player's box and the capsule meet.
        playerGo->transform->SetPosition(c->transform->position() + Vector3(0.0f, 0.0f, 0.5f));
        engine->Frames(2);
        EXPECT_EQ(Screams(), c == chick ? 0 : 1) << c->gameObject->name;
        // Both flags must be set while the contact still lasts, because the handling of the
        // contact's end is what reads isRoolUp and clears isRun.
        c->isRun = true;
        c->GetComponent<Object_Control>()->isRoolUp = true;  // being swallowed as the player leaves
        playerGo->transform->SetPosition(c->transform->position() + Vector3(0.0f, 0.0f, 60.0f));
        // Empties the log, so the lines counted below come only from the frames in which the
        // player leaves. The soldier writes its line once; the others write none.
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
    // The city after one frame, with entry i of each list belonging to creature i in order of
    // creation. The lists are compared one by one further down because the run flag needs an
    // exception that positions and animation do not.
    struct Snapshot {
        std::vector<Vector3> pos;
        std::vector<bool> run;
        std::vector<int> anim;
        bool operator==(const Snapshot&) const = default;
    };
    // Plays the whole scenario in a new world, with or without the crowd, and returns the frames
    // and the number of creatures awake at the end. Nothing in it is random, so any difference
    // between two plays comes from the crowd.
    auto play = [&](bool crowd) {
        engine.reset();
        SetUp();
        if (crowd) GameObject::Create("Crowd")->AddComponent<CreatureCrowd>();
        std::vector<FleeingCreature*> all;
        for (int i = 0; i < 60; i++) {
            // A fixed scatter over x from -40 to 39 and z from -30 to 29. Creature 1, for example,
            // lands at (37 - 40, 53 - 30) = (-3, 23). 37 and 80 share no factor, so no two of the
            // 60 creatures have the same x.
            const Vector3 at(static_cast<float>((i * 37) % 80 - 40), 0.0f, static_cast<float>((i * 53) % 60 - 30));
            // A quarter are chicks and cows (multiples of 8 are cows), a quarter are people and
            // half are soldiers. Among the soldiers i % 6 takes each value from 0 to 5, so those
            // that stand still in state 5 are included.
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
            // x goes from -50 to 50 at frame 350 and back again, while z makes one and a half
            // swings between 30 and -30. The way back therefore crosses other parts of the crowd
            // than the way out.
            playerGo->transform->SetPosition(Vector3(-50.0f + 100.0f * std::sin(t * kPi), 0.0f, 30.0f * std::cos(t * 3.0f * kPi)));
            // Integer division: level 1 for frames 0 to 149, level 2 from 150, and level 5 from
            // frame 600 to the end. The creatures' reach thus changes during the sweep, and the
            // crowd has to follow it.
            player->windLevel = 1 + f / 150;
            // Creature 5 is a person placed at (-15, -5), and at this frame the player is more
            // than 60 units from it. Stepping itself, it reads the flag at once; in the crowd it
            // may wait for its next step, so the two runs may differ in this one flag from here
            // on.
            if (f == 400) all[5]->isRun = true;  // a field written by a tool (far away: read at its next step)
            engine->Frame();
            Snapshot s;
            for (FleeingCreature* c : all) {
                s.pos.push_back(c->transform->position());
                s.run.push_back(c->isRun);
                const auto* chick = dynamic_cast<Chick_Control*>(c);
                // A chick or cow names its own animator parameter in animName; the other kinds
                // share "Peson".
                s.anim.push_back(c->atr->GetInteger(chick ? chick->animName : "Peson"));
            }
            frames.push_back(s);
        }
        // Read while this play's world still exists, since the next play replaces the engine.
        const size_t awake = crowd ? CreatureCrowd::_instance->AwakeCount() : 0;
        return std::make_pair(frames, awake);
    };
    const auto [alone, none] = play(false);
    const auto [crowded, awake] = play(true);
    ASSERT_EQ(alone.size(), crowded.size());
    int fled = 0;
    for (size_t f = 0; f < alone.size(); f++) {
        // Exact equality with no tolerance: a small difference in one step would change the later
        // distances and grow from frame to frame.
        ASSERT_EQ(alone[f].pos, crowded[f].pos) << "frame " << f;
        ASSERT_EQ(alone[f].anim, crowded[f].anim) << "frame " << f;
        for (size_t i = 0; i < alone[f].run.size(); i++) {
            // Only the flag of creature 5 is excused, and only from the frame in which it was
            // written. Its position and animation are still compared in each frame above.
            if (i != 5 || f < 400) {
                ASSERT_EQ(alone[f].run[i], crowded[f].run[i]) << "frame " << f << ", creature " << i;
            }
        }
        // Starts again for each frame, so after the loop it holds the number of creatures that
        // stand elsewhere in the last frame than in the first. Without this check two crowds that
        // never moved would pass as equal.
        fled = 0;
        for (size_t i = 0; i < alone[f].pos.size(); i++) fled += alone[f].pos[i] != alone[0].pos[i];
    }
    EXPECT_GT(fled, 20);    // the sweep moved many of them
    EXPECT_LT(awake, 20u);  // and the crowd steps only a few at the end
    (void)none;
}

TEST_F(WorldScene, WorldGoldPassTurnsEveryPieceAsItsOwnUpdateWould) {
    // The same pieces played twice, turning themselves and in the pass: the same bits each frame.
    // Pieces made before the pass and after it (those made before update first, joining the pass
    // that runs after them in the same frame: a piece must not turn twice in the frame it joins),
    // under an unturned, a turned, a spiralling holder and none; one switched off for a while, one
    // destroyed, one made late.
    auto play = [&](bool pass) {
        engine.reset();
        SetUp();
        // Ref, because the piece under holder 4 is destroyed along with its holder and its entry
        // must then read as empty. The holders are plain pointers, and holder 4 is not used after
        // its destruction.
        std::vector<Ref<Transform>> coins;
        std::vector<Transform*> holders;
        auto coin = [&](int i) {
            GameObject* holder = GameObject::Create("Gold");
            holder->transform->SetPosition(Vector3(static_cast<float>(i), 0.0f, 3.0f));
            // Pieces 1, 4 and 7 get a turned holder, so their own turn has to be combined with the
            // parent's rotation. Piece 4 is later destroyed and piece 7 is the late one.
            if (i % 3 == 1) holder->transform->SetEulerAngles(Vector3(10.0f, 30.0f * static_cast<float>(i), 0.0f));
            GameObject* c = GameObject::Create("Coin", holder->transform);
            c->transform->SetLocalEulerAngles(Vector3(0.0f, 7.0f * static_cast<float>(i), 0.0f));
            if (i == 6) c->transform->SetParent(nullptr);  // one with no holder at all
            c->AddComponent<GoldRot>();
            coins.emplace_back(c->transform);
            holders.push_back(holder->transform);
        };
        // Pieces 0 to 2 exist before the pass and 3 to 6 are made after it. Piece 7 follows at
        // frame 60, when the pass has long been running.
        for (int i = 0; i < 3; i++) coin(i);
        if (pass) GameObject::Create("map")->AddComponent<GoldSpin>();
        for (int i = 3; i < 7; i++) coin(i);
        std::vector<std::vector<Quaternion>> frames;
        for (int f = 0; f < 120; f++) {
            if (f == 20) coins[2]->gameObject->SetActive(false);
            if (f == 50) coins[2]->gameObject->SetActive(true);
            if (f == 30) Destroy(holders[4]->gameObject);
            if (f == 60) coin(7);
            // Forty frames of 3 degrees and 0.1 units: the holder turns 120 degrees about world z
            // and drifts 4 units before its rotation is reset. The piece has to follow a parent
            // that changes in each frame.
            if (f >= 40 && f < 80) {  // swallowed: it spirals, then stands again unturned
                holders[5]->Rotate(Vector3(0.0f, 0.0f, 3.0f), Space::World);
                holders[5]->Translate(Vector3(0.1f, 0.0f, 0.0f), Space::World);
            }
            if (f == 80) holders[5]->SetEulerAngles(Vector3(0.0f));
            engine->Frame();
            std::vector<Quaternion> now;
            // A destroyed piece is recorded as a zero quaternion, which no rotation can be. The
            // lists keep their order, and a piece that vanished at a different frame in one play
            // would show up as a difference.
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
    EXPECT_NE(std::memcmp(&alone[19][2], &alone[0][2], sizeof(Quaternion)), 0);  // they do turn
    // Piece 2 is off from frame 20 up to and including frame 49, so the two recorded rotations
    // must be the same to the bit. Frame 19, used above, is the last one before it is switched
    // off.
    EXPECT_EQ(std::memcmp(&alone[49][2], &alone[21][2], sizeof(Quaternion)), 0); // not while off
    EXPECT_EQ(inPass, 7u);  // all but the destroyed one, the late one included
    (void)none;
}

TEST_F(WorldScene, WorldControllersRunIdleAndStandByTheirParameter) {
    struct Case {
        std::shared_ptr<const AnimatorController> controller;
        int value;
        const char* state;
        const char* movingLimb;  // a limb the state swings, or "" for a still stand
    };
    // A value picks a state by name, and a value with no state of its own, such as 9, falls back
    // to Idle.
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
        // Each rig is posed at four times and its limb rotations are appended pose after pose. The
        // uneven gaps make it unlikely that a repeating swing is caught in the same position each
        // time.
        for (float t : {0.0f, 0.1f, 0.23f, 0.37f}) {
            a->Pose(t);
            // The list covers the limbs of all the kinds, and Find returns null for those a rig
            // lacks. The same ones are found in each pose, so a quarter of the list is one pose.
            for (const char* limb : {"Body", "Body/LegL", "Body/ArmL", "Body/ArmR", "Body/WingL", "Body/LegBR", "Body/Tail"})
                if (Transform* l = go->transform->Find(limb)) seen.push_back(l->localRotation());
        }
        const size_t perPose = seen.size() / 4;
        bool moved = false;
        // Compares each limb with itself in the first pose. The dot product of two rotations is
        // the cosine of half the angle between them, so 0.9999 corresponds to about 1.6 degrees.
        // The absolute value is needed because q and -q are the same rotation.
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
// Makes an engine of its own on the given backend and takes ownership of that backend, so the same
// scene can run headless and in a window. The engine dies on return; only copied values leave in
// the result.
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
    // Starts the run cycle through the value a fleeing creature gives its animator. No creature
    // component is present, so the rig stays in place and only its limbs can move.
    go->GetComponent<Animator>()->SetInteger("Peson", FleeingCreature::kFleeValue);
    RigRun run;
    std::vector<glm::mat4> before;
    for (int f = 0; f < 40; f++) {
        engine.Frame();
        // Read after the frame has ended, as game code would in the next one. A pose applied for
        // drawing must have been taken back by then to pass.
        for (const char* limb : {"Body", "Body/LegL", "Body/ArmR"}) run.limbs.push_back(go->transform->Find(limb)->localRotation());
        std::vector<glm::mat4> drawn;
        for (const render::DrawItem& item : engine.frameData().items) drawn.push_back(item.world);
        // Compares the world matrices of this frame's draw items with those of the frame before.
        // An empty earlier list does not count, or the first frame with anything drawn would pass
        // for movement.
        run.drawnMoving |= !before.empty() && drawn != before;
        before = std::move(drawn);
    }
    return run;
}

TEST(WorldPoses, LimbsAreDrawnPosedAndTheGameSeesThemAtRestInBothModes) {
    const RigRun headless = PlayRig(MakeNullBackend());
    // The first three entries are the first frame's limbs; later frames must repeat them exactly,
    // although the animator is in its run state.
    for (size_t i = 3; i < headless.limbs.size(); i++) ASSERT_EQ(headless.limbs[i], headless.limbs[i % 3]) << i;

    std::string error;
    auto window = MakeTestWindow(error);
    // On a machine that cannot open a window the test is skipped here, after the headless half has
    // already been checked.
    if (!window) GTEST_SKIP() << "no window: " << error;
    const RigRun windowed = PlayRig(std::move(window));
    EXPECT_TRUE(windowed.drawnMoving);  // the run cycle is on the screen ...
    EXPECT_EQ(windowed.limbs, headless.limbs);  // ... and never in the game's state
}

// ---- props ----------------------------------------------------------------------------------

TEST_F(WorldScene, WorldRotorsTurnByLevelAndDistance) {
    // degrees is the turn expected in one frame. The rows fit level × (level - distance / 25):
    // level 3 at 50 gives 3 × (3 - 2) = 3, and level 1 at 99 gives 1 - 3.96 = -2.96. Far from a
    // weak tornado the rotor therefore turns backwards.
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
    // Nothing assigned these parts in the test; each component has found its own child during the
    // first frame.
    ASSERT_EQ(aircraft->rotor.get(), rotor->transform);
    ASSERT_EQ(windmill->winPole.get(), sails->transform);
    ASSERT_EQ(radar->rotor.get(), dish->transform);
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " at " + std::to_string(c.d));
        player->windLevel = c.level;
        // Child 0 is the spinning part. Setting it to the identity means that its local rotation
        // after one frame is exactly that frame's turn, with nothing left over from the row
        // before.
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
        // The absolute value accepts q and -q, which are the same rotation. The sign of the turn
        // is still checked, since turning the other way gives a different quaternion.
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
    // The word class is needed because a function named Destroy is also in scope and hides the
    // component type of the same name.
    puff->AddComponent<class Destroy>()->lifetime = 0.5f;
    Ref<GameObject> puffRef = puff;
    engine->Frames(3);
    // The turn stands on the left of the start rotation, which applies it about the world axis; on
    // the right it would be about the wheel's own axis. Three frames at 10 degrees give 30, and
    // two more at speed 20 give 70.
    const Quaternion expected = glm::angleAxis(glm::radians(30.0f), Vector3(0, 0, 1)) * start;
    EXPECT_NEAR(std::fabs(glm::dot(wheel->transform->rotation(), expected)), 1.0f, 1e-5f);
    wheel->GetComponent<WinCanRot>()->speed = 20;  // a new speed takes at the next frame
    engine->Frames(2);
    const Quaternion faster = glm::angleAxis(glm::radians(70.0f), Vector3(0, 0, 1)) * start;
    EXPECT_NEAR(std::fabs(glm::dot(wheel->transform->rotation(), faster)), 1.0f, 1e-5f);
    // Both references were filled in by the component itself: the turret from among its children,
    // and the player from the scene.
    EXPECT_EQ(tc->tankHead.get(), turret->transform);
    EXPECT_EQ(tc->player.get(), playerGo->transform);
    EXPECT_TRUE(puffRef);
    engine->Frames(30);  // 0.55 s
    EXPECT_FALSE(puffRef);
}

TEST_F(WorldScene, WorldEveryMapHasHelicoptersAndTurningLanterns) {
    struct Case {
        int map;
        int helicopters;  // at least
        int lanterns;
    };
    // Helicopters are a minimum, so a map may gain more, but the number of lanterns must match
    // exactly. Only map 4 has one.
    for (const Case c : {Case{1, 3, 0}, Case{2, 2, 0}, Case{3, 5, 0}, Case{4, 2, 1}}) {
        SCOPED_TRACE("map" + std::to_string(c.map));
        GameObject* root = maps::BuildMap(maps::LoadMap(c.map), "map", nullptr);
        engine->Frame();
        std::vector<Aircraft_Control*> aircraft;
        std::vector<std::pair<Transform*, Quaternion>> lanterns;
        engine->world().ForEachObject([&](GameObject* go) {
            if (auto* a = go->GetComponent<Aircraft_Control>()) aircraft.push_back(a);
            // The start rotation is taken after the map's first frame, so the 60 frames that
            // follow are the whole turn being measured.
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
        // The map has to be gone before the next one is built, because the search goes through the
        // whole world and would count its helicopters and lanterns again.
        Destroy(root);
        engine->Frame();
    }
}

TEST_F(WorldScene, WorldTheResultNoticeGoesByItselfAfterTwoSeconds) {
    // Makes the notice's template known, so the Load below can find it.
    templates::RegisterTemplates();
    GameObject* canvas = GameObject::Create("Canvas");
    Ref<GameObject> notice = Instantiate(Resources::Load("UI/BuyResultImage"), canvas->transform);
    // At 60 frames a second this is about 1.92 seconds, and the ten frames below bring it to 2.08.
    // The two checks enclose the two-second mark without depending on the exact frame.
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
    // The car is already moving when the shake begins and has covered about 1 unit. If the shake
    // held it where it started to shake, it would end near x = 1 instead of 7.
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
    // Four seconds for the car and the crate, and 80 frames for the buoy. Offsets that added up
    // from frame to frame, instead of being taken from the moving place, would soon exceed the
    // limit.
    for (const Case& c : {Case{"car on a route", true, false, 240, 1e-3f},
                          Case{"bobbing buoy", false, true, 80, 0.02f}, Case{"standing crate", false, false, 240, 1e-4f}}) {
        SCOPED_TRACE(c.name);
        std::array<GameObject*, 2> pair{};
        for (size_t i = 0; i < pair.size(); i++) {
            GameObject* go = GameObject::Create(c.name);
            // The twins differ only by 20 units in z, which keeps them from touching and is
            // subtracted again in the comparison.
            go->transform->SetPosition(Vector3(0.0f, 0.5f, 20.0f * static_cast<float>(i)));
            if (c.route) {
                go->tag = "SplineMove";
                auto* mover = go->AddComponent<PathMover>();
                // The route begins where the object stands, so neither twin has to travel to its
                // first waypoint and the two stay in step.
                const Vector3 at = go->transform->position();
                mover->waypoints = {at, at + Vector3(100.0f, 0.0f, 0.0f)};
                mover->speed = 6.0f;
                mover->moveOnStart = true;
            }
            if (c.bob) go->AddComponent<ObjectFloat>();
            pair[i] = go;
        }
        engine->Frames(5);
        // Only the first of the pair shakes, and only after five frames of normal movement, so the
        // shake joins a movement already under way.
        pair[0]->AddComponent<ObjectShake>();
        for (int f = 0; f < c.frames; f++) {
            engine->Frame();
            // Moves the twin's place over to the shaken object's line; what remains is the jitter
            // alone.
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
    // Switched off before the component is added, so the manager does not run a match of its own.
    // For the same reason _instance and playerList are filled in by hand.
    m->SetActive(false);
    GoManage* manager = m->AddComponent<GoManage>();
    GoManage::_instance = manager;
    // The player goes in first and the rivals after it, all as transforms.
    manager->playerList.push_back(playerGo->transform);
    struct Rival {
        Enemy_Control* control;
        Image* badge;
        Text* level;
    };
    std::vector<Rival> rivals;
    for (int i = 0; i < 3; i++) {
        GameObject* r = GameObject::Create("Enemy");
        // A rival's tag is laid out as Canvas with NameText and LevelBadge below it, and the
        // level's Text below the badge. These names and this nesting matter, because the test
        // hands LevelBadges only the player's own label.
        GameObject* canvas = GameObject::Create("Canvas", r->transform);
        Text* name = GameObject::Create("NameText", canvas->transform)->AddComponent<Text>();
        GameObject* badge = GameObject::Create("LevelBadge", canvas->transform);
        Image* img = badge->AddComponent<Image>();
        Text* level = GameObject::Create("Text", badge->transform)->AddComponent<Text>();
        auto* ec = r->AddComponent<Enemy_Control>();
        // Keeps the rival from acting, so windLevel stays as each row writes it. The name label is
        // therefore connected by hand.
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
    // The second row shows all three meanings at once: to a player at level 3, rivals at 1, 3 and
    // 4 are prey, even and danger. Running the rows in one scene also checks that the colours
    // change back when the levels do.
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
            // The expected meaning is worked out here from the two levels and compared with
            // MeaningOf, and then both colours are checked against that meaning.
            const auto meaning = level > c.player   ? LevelBadges::Meaning::Danger
                                 : level < c.player ? LevelBadges::Meaning::Prey
                                                    : LevelBadges::Meaning::Even;
            EXPECT_EQ(LevelBadges::MeaningOf(level, c.player), meaning);
            EXPECT_EQ(r.level->text, "Lv" + std::to_string(level));
            EXPECT_EQ(r.badge->color, LevelBadges::BadgeColor(meaning));
            EXPECT_EQ(r.control->enemyName_Text->color, LevelBadges::NameColor(meaning));
        }
    }
    // The checks above compare colours with the functions that supply them and would pass if all
    // the meanings shared one colour. These two make sure that prey stands apart from both others.
    EXPECT_NE(LevelBadges::BadgeColor(LevelBadges::Meaning::Danger), LevelBadges::BadgeColor(LevelBadges::Meaning::Prey));
    EXPECT_NE(LevelBadges::BadgeColor(LevelBadges::Meaning::Even), LevelBadges::BadgeColor(LevelBadges::Meaning::Prey));
    // The static pointer outlives the fixture's engine. Left set, it would point to a destroyed
    // manager in the tests that follow.
    GoManage::_instance = nullptr;
}

}  // namespace
