// Work that is kept instead of done again (the turn a route follower took, the leaderboard's
// labels), against the same work done afresh: the same bits every frame, also when something
// else turns, renames or copies them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "match/player/Player_Control.h"
#include "match/rivals/Enemy_Control.h"
#include "match/rivals/GoManage.h"
#include "platform/backend/Backend.h"
#include "platform/engine/Engine.h"
#include "platform/core/Time.h"
#include "platform/device/Log.h"
#include "platform/motion/PathMover.h"
#include "platform/ui/UI.h"

namespace {

// Compares raw bytes instead of values, so 0.0f and -0.0f differ here although == calls them
// equal. T must be plain data without padding, since padding bytes would be compared too.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

/// The route follower with the rotation read at every step.
class PlainMover final : public Behaviour {
public:
    std::vector<Vector3> waypoints;
    float speed = 5.0f;
    size_t next = 1;
    // The largest size_t matches no waypoint index, so the first step with a horizontal direction
    // turns the object whatever rotation it has.
    size_t facing = static_cast<size_t>(-1);
    Quaternion turned{0.0f, 0.0f, 0.0f, 0.0f};
    bool moveOnStart = true;
    COMPONENT(PlainMover)

protected:
    void Start() override {
        // With moveOnStart off, the position, next and facing stay as they are, which lets a copy
        // drive on from the middle of a leg.
        if (!moveOnStart) return;
        transform->SetPosition(waypoints.front());
        next = 1;
        facing = static_cast<size_t>(-1);
    }
    void Update() override {
        float budget = speed * Time::deltaTime();
        // One frame may cross several waypoints: with a budget of 5 and a target 2 away, it
        // arrives and spends the other 3 on the next leg. The limit of 8 ends the loop when
        // waypoints coincide, because a leg of length 0 uses up no budget.
        for (int guard = 0; guard < 8 && budget > 0.0f; guard++) {
            Vector3 pos = transform->position();
            Vector3 target = waypoints[next];
            float d = vec3::Distance(pos, target);
            if (d > 1e-4f) {
                Vector3 dir = (target - pos) / d;
                const Vector3 flat(dir.x, 0.0f, dir.z);
                // A purely vertical leg has no heading and leaves the rotation alone. Otherwise it
                // turns for a new target, or when the rotation is no longer the one read back
                // after the last LookAt, meaning something else turned the object.
                if ((flat.x != 0.0f || flat.z != 0.0f) && (next != facing || transform->rotation() != turned)) {
                    transform->LookAt(pos + flat);
                    facing = next;
                    turned = transform->rotation();
                }
            }
            // Budget is above 0 here, so d is too and the division below cannot be by zero.
            if (d > budget) {
                transform->SetPosition(pos + (target - pos) / d * budget);
                return;
            }
            transform->SetPosition(target);
            budget -= d;
            next = (next + 1) % waypoints.size();
        }
    }
};

class KeptWorkTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine;
    void SetUp() override {
        Debug::SetEcho(false);
        engine = std::make_unique<Engine>(MakeNullBackend(), 1);
    }
    void TearDown() override { engine.reset(); }
};

TEST_F(KeptWorkTest, RouteFollowerTurnsAsWhenReadingItsRotationEveryStep) {
    // The legs are about 10, 7, 13.9 and 3.6 long, the last one closing the loop. At 6 units a
    // second a lap takes under 6 s, so 600 frames also cover the wrap back to waypoint 0.
    const std::vector<Vector3> route = {{0, 0, 0}, {10, 0, 0}, {10, 0, 7}, {-3, 0, 2}};
    GameObject* kept = GameObject::Create("Kept");
    GameObject* plain = GameObject::Create("Plain");
    auto* mover = kept->AddComponent<PathMover>();
    mover->waypoints = route;
    mover->speed = 6.0f;
    auto* reference = plain->AddComponent<PlainMover>();
    reference->waypoints = route;
    reference->speed = 6.0f;
    GameObject* keptCopy = nullptr;
    GameObject* plainCopy = nullptr;
    for (int f = 0; f < 600; f++) {
        // Frame 40 falls within the first leg, so next does not change and only a look at the
        // rotation itself can reveal the outside turn.
        if (f == 40 || f == 41) {  // turned by something else, twice the same way, then back
            for (GameObject* g : {kept, plain}) g->transform->SetRotation(EulerToQuat(Vector3(0, 30, 0)));
        }
        // moveOnStart is cleared before copying, so that Start does not send the copies back to
        // the first waypoint. Both pairs are copied before the same frame and stay comparable.
        if (f == 200) {  // copies that drive on from where they are
            mover->moveOnStart = false;
            reference->moveOnStart = false;
            keptCopy = Instantiate(kept);
            plainCopy = Instantiate(plain);
        }
        if (f == 260) {  // and are turned by something else
            for (GameObject* g : {keptCopy, plainCopy}) g->transform->SetRotation(EulerToQuat(Vector3(0, 80, 0)));
        }
        engine->Frame();
        // ASSERT stops at the first frame that differs, since later frames would build on that
        // difference.
        ASSERT_TRUE(SameBits(kept->transform->position(), plain->transform->position())) << "frame " << f;
        ASSERT_TRUE(SameBits(kept->transform->rotation(), plain->transform->rotation())) << "frame " << f;
        if (keptCopy) {
            ASSERT_TRUE(SameBits(keptCopy->transform->position(), plainCopy->transform->position())) << "frame " << f;
            ASSERT_TRUE(SameBits(keptCopy->transform->rotation(), plainCopy->transform->rotation())) << "frame " << f;
        }
    }
}

TEST_F(KeptWorkTest, LeaderboardRowsFollowRenamesAndNewOrder) {
    GameObject* g = GameObject::Create("GoManage");
    // The object stays inactive, so the manager does not set itself up; the lists are filled by
    // hand and MinuteRank is called directly.
    g->SetActive(false);
    auto* manager = g->AddComponent<GoManage>();
    std::vector<Text*> names, points;
    for (int k = 0; k < 3; k++) {
        names.push_back(GameObject::Create("Name")->AddComponent<Text>());
        points.push_back(GameObject::Create("Points")->AddComponent<Text>());
        manager->rankNameText_List.emplace_back(names.back());
        manager->rankMinuteText_List.emplace_back(points.back());
    }
    std::vector<Enemy_Control*> rivals;
    const char* nicknames[] = {"Alpha", "Brisk", "Cyclone"};
    for (int i = 0; i < 3; i++) {
        GameObject* t = GameObject::Create(nicknames[i]);
        auto* ec = t->AddComponent<Enemy_Control>();
        ec->SetEnabled(false);
        ec->enemyName_Text = GameObject::Create("Label", t->transform)->AddComponent<Text>();
        ec->enemyName_Text->text = nicknames[i];
        // Points of 10, 20 and 30 make the first ranking reverse the list.
        ec->minute = 10 * (i + 1);
        manager->playerList.emplace_back(t->transform);
        rivals.push_back(ec);
    }
    // Row k is compared with whichever tornado stands at k after ranking, so this checks that
    // labels match the list, not that the list is in the right order.
    auto expectRows = [&] {
        for (int k = 0; k < 3; k++) {
            auto* ec = manager->playerList[static_cast<size_t>(k)]->GetComponent<Enemy_Control>();
            EXPECT_EQ(names[static_cast<size_t>(k)]->text, GoManage::ShortName(ec->enemyName_Text->text)) << k;
            EXPECT_EQ(points[static_cast<size_t>(k)]->text, std::to_string(ec->minute)) << k;
        }
    };
    manager->MinuteRank();
    expectRows();
    rivals[2]->enemyName_Text->text = "Cyclone Queen";  // renamed in its row
    // With 99 points Alpha moves from the last row to the first, and the renamed rival slides from
    // row 0 to row 1.
    rivals[0]->minute = 99;                             // and a new leader
    manager->MinuteRank();
    expectRows();
    EXPECT_EQ(names[0]->text, "Alpha");
    // No name, points or order change before this ranking, so remembering those alone would not
    // restore the label; its current text matters too.
    names[1]->text = "scribbled";  // a row label changed by hand comes back
    manager->MinuteRank();
    expectRows();
}

}  // namespace
