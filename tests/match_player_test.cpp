// The player's tornado: levels and experience, the map clamp, revival and shield, the growth
// visuals and the follow camera with its see-through buildings.
#include "tests/MatchPlayerFixture.h"

namespace {
using namespace matchplayertest;

// ---- levels and experience ------------------------------------------------------------------

TEST_F(MatchPlayerScene, MatchPlayerLevelTableByLevelUp) {
    struct Row {
        int level;
        float scalSize;
        float magLength;
        Vector3 cameraTarget;
        float scale;
        float labelHeight;
        int exp;
        bool logs;
    };
    // The rows must run in this order, because each UpgradeFill builds on the level before it. The
    // scale is multiplied rather than set: 1.75 at level 2, 3.0625 at level 3, about 5.05 at level
    // 4 and 8.085 at level 5.
    const Row rows[] = {
        {2, 2.02f, 5.0f, {0, 19, -10.5f}, 1.75f, 110, 60, false},
        {3, 1.95f, 4.0f, {0, 24, -11}, 1.75f * 1.75f, 130, 180, true},
        {4, 1.7f, 3.0f, {0, 34, -14}, 1.75f * 1.75f * 1.65f, 150, 300, true},
        {5, 1.4f, 2.0f, {0, 40, -18}, 1.75f * 1.75f * 1.65f * 1.6f, 170, 450, true},
    };
    Transform* effect = player->transform->GetChild(1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        // Leftover experience, so that the zero expected below proves the level-up cleared it.
        player->currentExp = 7;
        player->UpgradeFill();
        // Collected right after the call, so a line found here belongs to this row's level-up.
        auto lines = Debug::TakeLines();
        EXPECT_EQ(player->windLevel, r.level);
        EXPECT_FLOAT_EQ(player->particlesSize->ScalSize, r.scalSize);
        EXPECT_FLOAT_EQ(effect->Find("Mag1")->GetComponent<ParticleSystem>()->shape.length, r.magLength);
        EXPECT_TRUE(Near(player->newCameraPos, r.cameraTarget));
        EXPECT_TRUE(player->isUpdateCmaeraPos);
        EXPECT_NEAR(player->transform->localScale().x, r.scale, 1e-4f);
        EXPECT_NEAR(player->transform->localScale().z, r.scale, 1e-4f);
        EXPECT_TRUE(Near(player->playerMsgPanel->transform->localPosition(), Vector3(0, r.labelHeight, 0)));
        EXPECT_EQ(player->exp, r.exp);
        EXPECT_EQ(player->currentExp, 0);
        // Compares presence with the row's flag, so level 2 fails if the line does appear, and the
        // later levels fail if it is missing.
        EXPECT_EQ(Logged(lines, "升级：当前所需经验值" + std::to_string(r.exp)), r.logs);
    }
    // Level 5 is the top: nothing changes any more.
    const Vector3 scale = player->transform->localScale();
    player->UpgradeFill();
    EXPECT_EQ(player->windLevel, 5);
    EXPECT_EQ(player->exp, 450);
    EXPECT_TRUE(Near(player->transform->localScale(), scale));
}

// AddExp compares the sum of old and new experience with what the level needs. Reaching it empties
// the bar and carries nothing over, so a single call never climbs two levels.
TEST_F(MatchPlayerScene, MatchPlayerExperienceDropsWhatIsBeyondTheBar) {
    struct Case {
        int level, expNeeded, before, gain;
        int levelAfter, expAfter, currentAfter;
        float fillAfter;
    };
    const Case cases[] = {
        {1, 10, 8, 5, 2, 60, 0, 0.0f},     // 13 of 10: one level, the 3 beyond are dropped
        {1, 10, 3, 4, 1, 10, 7, 0.4f},     // bar grows by 4 / 10
        {1, 10, 0, 500, 2, 60, 0, 0.0f},   // a huge gain still raises one level only
        {5, 450, 440, 20, 5, 450, 0, 0.0f} // at the top the bar just empties
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before + c.gain);
        // Level, need and experience are set afresh because an earlier case may have levelled the
        // player up.
        player->windLevel = c.level;
        player->exp = c.expNeeded;
        player->currentExp = c.before;
        // The bar starts empty even where experience does not. In the second case that separates
        // the two: experience goes from 3 to 7, yet the fill ends at 4 / 10 and not 7 / 10, since
        // the gain is added to whatever fill is there.
        player->SliderValueImage->SetFillAmount(0.0f);
        player->AddExp(c.gain);
        EXPECT_EQ(player->windLevel, c.levelAfter);
        EXPECT_EQ(player->exp, c.expAfter);
        EXPECT_EQ(player->currentExp, c.currentAfter);
        EXPECT_NEAR(player->SliderValueImage->fillAmount(), c.fillAfter, 1e-5f);
    }
}

// x is held within ±199 and z within ±111.5, each axis by itself, while y passes through
// untouched, even when negative. The fifth case leaves by a corner and the last one lies just
// inside, where nothing may move.
TEST_F(MatchPlayerScene, MatchPlayerMapClampHoldsEdgesAndHeight) {
    struct Case {
        Vector3 at, held;
    };
    const Case cases[] = {
        {{-250, 3, 0}, {-199, 3, 0}},      {{250, 0, 20}, {199, 0, 20}},
        {{10, 0, -120}, {10, 0, -111.5f}}, {{10, -2, 130}, {10, -2, 111.5f}},
        {{300, 1, -300}, {199, 1, -111.5f}}, {{198.9f, 0, 111.4f}, {198.9f, 0, 111.4f}},
    };
    for (const Case& c : cases) {
        player->transform->SetPosition(c.at);
        engine->Frame();
        EXPECT_TRUE(Near(player->transform->position(), c.held)) << c.at.x << "," << c.at.z;
    }
}

TEST_F(MatchPlayerScene, MatchPlayerNoFrameEndsOffTheMapWhateverMovesItLast) {
    // A joystick whose update comes after the player's, as the match's HUD controls do.
    auto* late = GameObject::Create("Controls")->AddComponent<VirtualJoystick>();
    late->controlled = player->transform;
    late->speed = 10.0f;
    struct Case {
        Vector3 from;
        Vector2 stick;
    };
    // Each start is 0.1 inside an edge with the stick pushing outwards, so the tornado soon
    // presses against the limit. The last case pushes at two edges at once.
    const Case cases[] = {{{198.9f, 0, 0}, {1, 0}}, {{-198.9f, 0, 0}, {-1, 0}},
                          {{0, 0, 111.4f}, {0, 1}}, {{198.9f, 0, -111.4f}, {1, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.x + c.from.z);
        player->transform->SetPosition(c.from);
        late->SetScriptDirection(c.stick);
        for (int f = 0; f < 20; f++) {
            engine->Frame();
            // Checked after every frame, not once after the loop: a clamp that ran before the
            // joystick's move would let a frame end outside and pull the tornado back in the next
            // one.
            const Vector3 p = player->transform->position();
            ASSERT_LE(std::fabs(p.x), 199.0f) << "frame " << f;
            ASSERT_LE(std::fabs(p.z), 111.5f) << "frame " << f;
        }
    }
    late->SetScriptDirection(Vector2(0.0f));
}

// Revival has to undo everything four level-ups changed: level, experience need, scale, label
// height and the pending camera move.
TEST_F(MatchPlayerScene, MatchPlayerRevivalStartsFromACleanLevelOne) {
    manager->playerCs = player;
    // Read before growing, because each level-up moves the label; by level 5 it stands at height
    // 170.
    const Vector3 label = player->playerMsgPanel->transform->localPosition();
    for (int i = 0; i < 4; i++) player->UpgradeFill();
    player->currentExp = 120;
    player->isDie = true;
    manager->PlayerResurgenece();
    EXPECT_FALSE(player->isDie);
    EXPECT_EQ(player->windLevel, 1);
    EXPECT_EQ(player->exp, 10);
    EXPECT_EQ(player->currentExp, 0);
    EXPECT_TRUE(Near(player->transform->localScale(), Vector3(1)));
    EXPECT_TRUE(Near(player->playerMsgPanel->transform->localPosition(), label));
    // No frame has run since the level-ups asked for the camera move, so it cannot have finished
    // by itself; the revival must have cancelled it.
    EXPECT_FALSE(player->isUpdateCmaeraPos);
}

TEST_F(MatchPlayerScene, MatchPlayerShieldLastsFiveSeconds) {
    player->StartInvincible();
    EXPECT_TRUE(player->isInvincible);
    EXPECT_TRUE(player->invincible_Panel->activeSelf());
    // At 60 frames a second the shield lasts 300 frames. The checks fall at 298 and 301, leaving
    // room for the timer to end a frame early or late.
    engine->Frames(60 * 5 - 2);
    EXPECT_TRUE(player->isInvincible);
    engine->Frames(3);
    EXPECT_FALSE(player->isInvincible);
    EXPECT_FALSE(player->invincible_Panel->activeSelf());
}

TEST_F(MatchPlayerScene, MatchPlayerOwnRowShowsPoints) {
    player->minute = 42;
    engine->Frame();
    EXPECT_EQ(manager->rankPanel->GetChild(0)->GetChild(0)->GetComponent<Text>()->text, "42");
}

// ---- growth visuals -------------------------------------------------------------------------

TEST_F(MatchPlayerScene, MatchParticlesRescaleAccumulatesPerTornado) {
    // Builds an effect with one active and one inactive particle system below it. The factor is
    // set before the first frame, so it counts as the authored one. Both systems are returned so
    // the tests can read what the rescale did to them.
    auto makeFx = [&](float authored) {
        GameObject* root = GameObject::Create("Fx");
        auto* ps = root->AddComponent<ParticlesSize>();
        ps->ScalSize = authored;
        GameObject* child = GameObject::Create("Sparks", root->transform);
        auto* sys = child->AddComponent<ParticleSystem>();
        sys->main.startSize = MinMaxCurve::Between(1.0f, 2.0f);
        sys->main.startSpeed = 4.0f;
        sys->main.startRotation = 0.5f;
        sys->main.gravityModifier = 1.0f;
        GameObject* off = GameObject::Create("Off", root->transform);
        auto* hidden = off->AddComponent<ParticleSystem>();
        hidden->main.startSpeed = 1.0f;
        off->SetActive(false);
        return std::pair{ps, std::pair{sys, hidden}};
    };
    auto [a, aSys] = makeFx(1.5f);
    auto [b, bSys] = makeFx(1.0f);
    engine->Frame();
    EXPECT_FLOAT_EQ(aSys.first->main.startSize.upper(), 3.0f);   // authored factor applied once
    EXPECT_FLOAT_EQ(aSys.second->main.startSpeed, 1.5f);         // inactive ones too
    EXPECT_FLOAT_EQ(bSys.first->main.startSpeed, 4.0f);

    // Factors multiply with those already applied: 1.5 × 2 = 3 takes the speed from 4 to 12 and
    // the size range from 1–2 to 3–6. Gravity takes the square of each factor. The second effect
    // reaches the same total by 1 × 3, which would go wrong if the two shared their state.
    a->ScalSize = 2.0f;
    b->ScalSize = 3.0f;  // both in the same frame
    engine->Frame();
    EXPECT_FLOAT_EQ(aSys.first->main.startSize.lower(), 3.0f);
    EXPECT_FLOAT_EQ(aSys.first->main.startSize.upper(), 6.0f);
    EXPECT_FLOAT_EQ(aSys.first->main.startSpeed, 12.0f);
    EXPECT_FLOAT_EQ(aSys.first->main.startRotation, 1.5f);
    EXPECT_FLOAT_EQ(aSys.first->main.gravityModifier, 9.0f);  // 1.5² × 2²
    EXPECT_FLOAT_EQ(bSys.first->main.startSpeed, 12.0f);
    EXPECT_FLOAT_EQ(bSys.first->main.gravityModifier, 9.0f);

    engine->Frames(3);  // the same factor again changes nothing
    EXPECT_FLOAT_EQ(aSys.first->main.startSpeed, 12.0f);

    // An effect without particle systems is left alone.
    GameObject* empty = GameObject::Create("Empty");
    empty->AddComponent<ParticlesSize>()->ScalSize = 2.0f;
    engine->Frames(2);
    EXPECT_FLOAT_EQ(aSys.first->main.startSpeed, 12.0f);
}

// Goes the whole way from experience to particles: 8 + 5 passes the 10 needed, the level-up sets
// the factor 2.02, and the next frame applies it to the systems.
TEST_F(MatchPlayerScene, MatchParticlesLevelUpRescalesThePlayersEffect) {
    auto* mag = player->transform->GetChild(1)->Find("Mag1")->GetComponent<ParticleSystem>();
    player->windLevel = 1;
    player->currentExp = 8;
    player->AddExp(5);
    engine->Frame();
    EXPECT_FLOAT_EQ(mag->main.startSpeed, 2.0f * 2.02f);
    EXPECT_FLOAT_EQ(mag->main.startSize.upper(), 2.02f);
}

// ---- the follow camera ----------------------------------------------------------------------

TEST_F(MatchPlayerScene, MatchCameraPullBackFrames) {
    struct Case {
        int fromLevel;
        Vector3 from;
        int frames;
    };
    // Each start is the camera place of the level being left. The first move is about 1.12 units
    // long and the second about 7.21, hence the different frame counts.
    const Case cases[] = {{1, {0, 18, -10}, 4}, {4, {0, 34, -14}, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromLevel);
        player->windLevel = c.fromLevel;
        camera->SetLocalPosition(c.from);
        player->UpgradeFill();
        // Read after the level-up, which is what sets the new target.
        const Vector3 target = player->newCameraPos;
        engine->Frames(c.frames - 1);
        EXPECT_TRUE(player->isUpdateCmaeraPos);
        // Compared exactly, not with Near: the camera must land on the target itself, in the same
        // frame as the flag drops, and not merely come close to it.
        EXPECT_FALSE(camera->localPosition() == target);
        engine->Frame();
        EXPECT_FALSE(player->isUpdateCmaeraPos);
        EXPECT_TRUE(camera->localPosition() == target);
    }
}

TEST_F(MatchPlayerScene, MatchCameraPivotFollowsPlayer) {
    player->transform->SetPosition(Vector3(12, 0, -7));
    engine->Frame();
    EXPECT_TRUE(Near(GameObject::Find("CameraPoint")->transform->position(), Vector3(12, 0, -7)));
}

// Sets up buildings on and off the line from camera to tornado. The player's ray finds them by
// their collider, and the tests read the shader names to see which state a building is in.
class MatchSeeThrough : public MatchPlayerScene {
protected:
    /// A building of `type` standing in the camera's line of sight (or `off` beside it).
    Object_Control* Building(int type, const std::string& tag, Vector3 at) {
        GameObject* b = GameObject::Create("Tower" + std::to_string(type));
        b->tag = tag;
        b->AddComponent<BoxCollider>()->size = Vector3(3.0f);
        b->AddComponent<MeshRenderer>();
        // A child with its own renderer, to show that the change reaches the parts of a building
        // and not just its root.
        GameObject* part = GameObject::Create("Roof", b->transform);
        part->AddComponent<MeshRenderer>();
        auto* oc = b->AddComponent<Object_Control>();
        oc->ObjectType = static_cast<GameObjectType>(type);
        b->transform->SetPosition(at);
        return oc;
    }
    static std::string Shader(Object_Control* o) { return o->GetComponent<MeshRenderer>()->material()->shader; }
    static std::string RoofShader(Object_Control* o) {
        return o->transform->Find("Roof")->GetComponent<MeshRenderer>()->material()->shader;
    }
    const Vector3 inSight{0, 9.5f, -5};  // halfway between the camera and the tornado
    // The collider is 3 wide, so here it spans x from 28.5 to 31.5, well clear of the line of
    // sight at x = 0.
    const Vector3 aside{30, 9.5f, -5};
};

TEST_F(MatchSeeThrough, MatchCameraTallBuildingTurnsSeeThroughAndBack) {
    Object_Control* tower = Building(3, "Untagged", inSight);
    engine->Frame();
    EXPECT_EQ(Shader(tower), "Legacy Shaders/Transparent/Diffuse");
    EXPECT_EQ(RoofShader(tower), "Legacy Shaders/Transparent/Diffuse");
    EXPECT_NEAR(tower->GetComponent<MeshRenderer>()->material()->color.a, 60.0f / 255.0f, 1e-6f);
    EXPECT_EQ(player->rayGameObject.get(), tower->transform);
    tower->transform->SetPosition(aside);
    engine->Frame();
    // An untagged building does not get back the "Standard" shader it started with; it comes back
    // as "Unlit/Texture". The "SelfSplineMove" building in the next test returns to "Standard".
    EXPECT_EQ(Shader(tower), "Unlit/Texture");
    EXPECT_EQ(player->rayGameObject.get(), nullptr);
}

TEST_F(MatchSeeThrough, MatchCameraMovingOntoAnotherBuildingRestoresInTheSameFrame) {
    Object_Control* first = Building(4, "SelfSplineMove", inSight);
    Object_Control* second = Building(2, "Untagged", aside);
    engine->Frame();
    ASSERT_EQ(Shader(first), "Legacy Shaders/Transparent/Diffuse");
    // Placed 20 further out than the spot the second building is leaving. Both moves happen before
    // one frame, so the ray goes straight from one building to the other with no empty frame
    // between to do the restoring.
    first->transform->SetPosition(aside + Vector3(20, 0, 0));
    second->transform->SetPosition(inSight);
    engine->Frame();
    EXPECT_EQ(Shader(first), "Standard");
    EXPECT_EQ(Shader(second), "Legacy Shaders/Transparent/Diffuse");
    EXPECT_EQ(player->rayGameObject.get(), second->transform);
}

TEST_F(MatchSeeThrough, MatchCameraSmallOrStaticBuildingsStayOpaque) {
    struct Case {
        int type, level;
        const char* tag;
    };
    // A building turns see-through when its type is above the player's level, so type 1 at level 1
    // and type 3 at level 3 stay opaque. Type 4 at level 1 would qualify, but its "StaticSelf" tag
    // keeps it out.
    const Case cases[] = {{1, 1, "Untagged"}, {3, 3, "Untagged"}, {4, 1, "StaticSelf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 10 + c.level);
        player->windLevel = c.level;
        Object_Control* b = Building(c.type, c.tag, inSight);
        engine->Frame();
        EXPECT_EQ(Shader(b), "Standard");
        EXPECT_EQ(player->rayGameObject.get(), nullptr);
        // Removed at once, or it would still stand in the ray when the next case puts its building
        // in the same place.
        DestroyImmediate(b->gameObject);
    }
}

TEST_F(MatchSeeThrough, MatchCameraStaysSeeThroughAfterLevelUpUntilTheRayLeaves) {
    Object_Control* tower = Building(2, "Untagged", inSight);
    engine->Frame();
    ASSERT_EQ(Shader(tower), "Legacy Shaders/Transparent/Diffuse");
    // Type 2 is no longer above level 2, so a building met now would stay opaque. The one already
    // held by the ray keeps its state, and is restored when the ray leaves it, not when the level
    // changes.
    player->windLevel = 2;
    engine->Frame();
    EXPECT_EQ(Shader(tower), "Legacy Shaders/Transparent/Diffuse");
    tower->transform->SetPosition(aside);
    engine->Frame();
    EXPECT_EQ(Shader(tower), "Unlit/Texture");
}

}  // namespace
