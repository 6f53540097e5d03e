// The match manager and the leaderboard: the map variant, the player's placement with skin and
// pedestal, the gold, the rivals with their nicknames, and the points ranking. The scene and the
// templates are small stand-ins built here; the last tests run the content's own "MainScene".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/Content.h"
#include "match/hud/UIManager.h"
#include "match/player/Object_Control.h"
#include "match/player/ParticlesSize.h"
#include "match/player/Player_Control.h"
#include "match/rivals/Enemy_Control.h"
#include "match/rivals/GoManage.h"
#include "platform/backend/Backend.h"
#include "platform/engine/Engine.h"
#include "platform/core/Scenes.h"
#include "platform/device/Log.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/physics/Collider.h"
#include "platform/render/Components.h"
#include "platform/ui/UI.h"
#include "state/AllManager.h"

namespace {

// Allows for float rounding after a position has gone through parent transforms; the distance must
// stay below eps.
bool Near(const Vector3& a, const Vector3& b, float eps = 1e-4f) { return glm::length(a - b) < eps; }

// Looks at direct children only and skips those marked for destruction, which can remain in the
// child list until the frame ends.
bool HasChild(Transform* t, const std::string& name) {
    for (Transform* c : t->children())
        if (c->gameObject->name == name && !c->gameObject->isDestroying()) return true;
    return false;
}

// Builds the parts the tests look for in a tornado effect: ParticlesSize on the root, a particle
// child, and a plain "pedestal" child that must give way when another pedestal is chosen.
GameObject* EffectTemplate(const std::string& name) {
    GameObject* fx = GameObject::Create(name);
    fx->AddComponent<ParticlesSize>();
    GameObject::Create("Mag1", fx->transform)->AddComponent<ParticleSystem>();
    GameObject::Create("pedestal", fx->transform);
    return fx;
}

void RegisterTemplates() {
    Resources::Register("Model/Gold", [] {
        GameObject* g = GameObject::Create("Gold");
        g->tag = "Gold";
        return g;
    });
    Resources::Register("Enemy/Enemy", [] {
        GameObject* e = GameObject::Create("Enemy");
        e->tag = "Enemy";
        GameObject* label = GameObject::Create("Canvas", e->transform);
        Text* name = GameObject::Create("Name", label->transform)->AddComponent<Text>();
        auto* ec = e->AddComponent<Enemy_Control>();
        ec->enemyName_Text = name;
        ec->SetEnabled(false);  // the rivals stand still in these tests
        return e;
    });
    // The builders capture name by value because they run long after this loop's string is gone.
    // Eight tornado effects and seven pedestals are registered; pedestal 0 means the effect's own
    // one and needs no entry.
    for (int n = 1; n <= 8; n++) {
        const std::string name = "Effect_Tornado" + std::to_string(n);
        Resources::Register("TornadoModel/Tornado/" + name, [name] { return EffectTemplate(name); });
    }
    for (int n = 1; n <= 7; n++) {
        const std::string name = "Pedestal_Effect" + std::to_string(n);
        Resources::Register("TornadoModel/Pedestal/" + name, [name] { return GameObject::Create(name); });
    }
}

/// A match scene: map with variants, "Gold" and "EnemyList", spawn points, the player, the
/// leaderboard with `rows` rows plus the player's own row, and the manager.
struct MatchStandIn {
    GoManage* manager = nullptr;
    Player_Control* player = nullptr;
    Transform* map = nullptr;
    Transform* spawnPoints = nullptr;

    explicit MatchStandIn(int rows = 10) {
        GameObject* m = GameObject::Create("Map");
        map = m->transform;
        // The base is child 0 and variants 1 to 3 follow, so a map number equals the child index.
        // "Gold" and "EnemyList" must therefore come after them.
        GameObject* base = GameObject::Create("Base", map);
        base->tag = "Map";
        for (int i = 1; i <= 3; i++) {
            GameObject* v = GameObject::Create("Map" + std::to_string(i), map);
            v->tag = "Map";
            // Variants start at x = 100, 200 and 300, so the chosen one has to be moved to reach
            // the origin.
            v->transform->SetPosition(Vector3(100.0f * i, 0, 0));
        }
        GameObject::Create("Gold", map);
        GameObject::Create("EnemyList", map);

        GameObject* points = GameObject::Create("PlayerPoint");
        spawnPoints = points->transform;
        for (Vector3 at : {Vector3(10, 0, 10), Vector3(-50, 0, 20), Vector3(100, 0, -60)})
            GameObject::Create("Point", spawnPoints)->transform->SetPosition(at);

        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* p = GameObject::Create("Player");
        p->tag = "Player";
        GameObject* label = GameObject::Create("PlayerMsg", p->transform);
        Text* name = GameObject::Create("Name", label->transform)->AddComponent<Text>();
        // The label was added first, so the effect is child 1. After the manager has replaced the
        // effect and the old one is gone, the new one takes index 1 again, which the tests rely
        // on.
        EffectTemplate("Effect_Tornado1")->transform->SetParent(p->transform, false);
        GameObject* cam = GameObject::Create("Main Camera");
        // Differs from the offset (0, 18, -10) expected after the start, so a camera that nobody
        // moved would be noticed.
        cam->transform->SetLocalPosition(Vector3(0, 40, -18));
        player = p->AddComponent<Player_Control>();
        player->camera = cam->transform;
        player->playerName_Text = name;
        player->beatCount_Text = GameObject::Create("Beat", canvas->transform)->AddComponent<Text>();
        player->SliderValueImage = GameObject::Create("Bar", canvas->transform)->AddComponent<Image>();
        player->etc = p->AddComponent<VirtualJoystick>();
        player->playerMsgPanel = label;

        GameObject* panel = GameObject::Create("RankPanel", canvas->transform);
        // The <= makes one row more than asked: with 10 rows, indexes 0 to 9 are the ranking and
        // index 10 is the player's own. The name sits on the row itself and the points on its
        // first child.
        for (int i = 0; i <= rows; i++) {
            GameObject* row = GameObject::Create(i == rows ? "Own" : "Row" + std::to_string(i), panel->transform);
            row->AddComponent<Text>();
            GameObject::Create("Points", row->transform)->AddComponent<Text>();
        }

        GameObject* g = GameObject::Create("GoManage");
        // The manager does its first setup when its object becomes active, so it is kept inactive
        // until its fields are filled and then switched on.
        g->SetActive(false);
        manager = g->AddComponent<GoManage>();
        manager->map = m;
        manager->rankPanel = panel->transform;
        manager->playerRankName_Text = GameObject::Create("Rank", canvas->transform)->AddComponent<Text>();
        manager->selfName_Text = GameObject::Create("SelfName", canvas->transform)->AddComponent<Text>();
        g->SetActive(true);
    }

    // Returns a copy of the child list, which stays usable when the scene's own list changes
    // during a loop.
    std::vector<Transform*> Rivals() const { return map->Find("EnemyList")->children(); }
    Text* RowName(int k) const { return manager->rankPanel->GetChild(k)->GetComponent<Text>(); }
    Text* RowPoints(int k) const { return manager->rankPanel->GetChild(k)->GetChild(0)->GetComponent<Text>(); }
};

class MatchManagerTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine;
    void SetUp() override {
        // The choices in AllManager are static and outlive an engine, so a skin or name list set
        // by one test would otherwise carry over into the next.
        AllManager::ResetToDefaults();
        Debug::SetEcho(false);
        // The second argument is the random seed; keeping it fixed makes the spawn points,
        // nicknames and rival types repeat from run to run.
        engine = std::make_unique<Engine>(MakeNullBackend(), 1);
        RegisterTemplates();
    }
    void TearDown() override { engine.reset(); }
};

TEST_F(MatchManagerTest, MatchManagerShowsOnlyTheChosenMapVariant) {
    // Map 4 has no variant here, so in that round all three must end up hidden and unmoved.
    for (int mapId : {1, 2, 3, 4}) {
        SCOPED_TRACE(mapId);
        AllManager::mapId = mapId;
        GameObject* m = GameObject::Create("Map");
        GameObject* base = GameObject::Create("Base", m->transform);
        base->tag = "Map";
        // Inactive and away from the origin, the base would show it if the manager treated it like
        // the variants, with which it shares the tag.
        base->SetActive(false);
        base->transform->SetPosition(Vector3(5, 0, 5));
        for (int i = 1; i <= 3; i++) {
            GameObject* v = GameObject::Create("Map" + std::to_string(i), m->transform);
            v->tag = "Map";
            v->transform->SetPosition(Vector3(50, 0, 50));
        }
        GameObject* other = GameObject::Create("Gold", m->transform);
        GameObject* g = GameObject::Create("GoManage");
        g->SetActive(false);
        // Only the map is set, since no frame runs in this test and just the work done on
        // activation is looked at.
        g->AddComponent<GoManage>()->map = m;
        g->SetActive(true);  // the variant is chosen when the manager is created

        for (int i = 1; i <= 3; i++) {
            Transform* v = m->transform->GetChild(i);
            EXPECT_EQ(v->gameObject->activeSelf(), i == mapId) << i;
            // Only the chosen variant is moved to the origin; the hidden ones keep their place.
            EXPECT_TRUE(Near(v->position(), i == mapId ? Vector3(0) : Vector3(50, 0, 50))) << i;
        }
        EXPECT_FALSE(base->activeSelf());  // child 0 keeps its scene state
        EXPECT_TRUE(Near(base->transform->position(), Vector3(5, 0, 5)));
        EXPECT_TRUE(other->activeSelf());
        DestroyImmediate(g);
        DestroyImmediate(m);
    }
}

TEST_F(MatchManagerTest, MatchManagerStartPlacesPlayerGoldAndRivals) {
    AllManager::playerName = "龙卷风大王";
    MatchStandIn s;
    engine->Frame();
    GoManage* gm = s.manager;
    Player_Control* pc = s.player;

    // The player: at a spawn point, level 1, no points, camera at its start offset, a fresh effect.
    bool atSpawn = false;
    // The spawn point is drawn at random, so the check accepts a match with any of them.
    for (Transform* p : s.spawnPoints->children()) atSpawn = atSpawn || Near(pc->transform->position(), p->position());
    EXPECT_TRUE(atSpawn);
    EXPECT_EQ(pc->windLevel, 1);
    EXPECT_EQ(pc->minute, 0);
    EXPECT_TRUE(Near(pc->camera->localPosition(), Vector3(0, 18, -10)));
    ASSERT_EQ(pc->transform->childCount(), 2);  // the scene's effect is gone at the end of the frame
    Transform* effect = pc->transform->GetChild(1);
    EXPECT_EQ(effect->gameObject->name, "Effect_Tornado1");
    // The reference must lead to the new effect; the old one in the scene had a ParticlesSize of
    // its own.
    EXPECT_EQ(pc->particlesSize.get(), effect->GetComponent<ParticlesSize>());

    // 150 gold pieces at whole-number points of the map rectangle, one unit up.
    Transform* gold = s.map->Find("Gold");
    ASSERT_EQ(gold->childCount(), 150);
    for (Transform* g : gold->children()) {
        const Vector3 p = g->position();
        // A float survives the trip to int and back unchanged only if it is whole: 12.5 would come
        // back as 12.
        EXPECT_EQ(p.x, static_cast<float>(static_cast<int>(p.x)));
        EXPECT_EQ(p.z, static_cast<float>(static_cast<int>(p.z)));
        EXPECT_GE(p.x, -197.0f);
        EXPECT_LE(p.x, 197.0f);
        EXPECT_GE(p.z, -109.0f);
        EXPECT_LE(p.z, 108.0f);
        EXPECT_EQ(p.y, 1.0f);
    }

    // Nine rivals named in spawn order, at least 30 units from the player, with type and radius.
    const std::vector<Transform*> rivals = s.Rivals();
    ASSERT_EQ(rivals.size(), 9u);
    // Indexed by characterNum, which runs from 1 to 4, so entry 0 is only a filler. Type 2, for
    // example, must have radius 10.
    const int radius[5] = {0, 4, 10, 7, 5};
    std::set<std::string> nicknames;
    for (size_t i = 0; i < rivals.size(); i++) {
        Transform* r = rivals[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(r->gameObject->name, "Enemy" + std::to_string(i + 1));
        EXPECT_GE(vec3::Distance(r->position(), pc->transform->position()), 30.0f);
        EXPECT_EQ(r->position().y, 0.0f);
        auto* ec = r->GetComponent<Enemy_Control>();
        ASSERT_GE(ec->characterNum, 1);
        ASSERT_LE(ec->characterNum, 4);
        EXPECT_EQ(ec->radius, radius[ec->characterNum]);
        // Child 0 is the label canvas and child 1 the effect.
        ASSERT_EQ(r->childCount(), 2);
        const std::string fx = r->GetChild(1)->gameObject->name;
        // rfind with position 0 tests for a prefix. The number after it varies with the drawn
        // skin, but the "(Clone)" ending of a copied object must have been taken off.
        EXPECT_EQ(fx.rfind("Effect_Tornado", 0), 0u) << fx;
        EXPECT_EQ(fx.find("(Clone)"), std::string::npos);
        // Collects the full names, not the shortened labels, as two different names may look alike
        // once cut. A set drops repeats, so nine entries at the end prove nine different names.
        nicknames.insert(gm->enemyNameList[i]);
        EXPECT_EQ(ec->enemyName_Text->text, GoManage::ShortName(gm->enemyNameList[i]));
        EXPECT_NE(gm->enemyNameList[i], AllManager::enemyNameArray.back());
    }
    EXPECT_EQ(nicknames.size(), 9u);

    // The tornado list: the player first, the rivals in spawn order; nobody has points yet.
    ASSERT_EQ(gm->playerList.size(), 10u);
    EXPECT_EQ(gm->playerList[0].get(), pc->transform);
    for (size_t i = 0; i < rivals.size(); i++) EXPECT_EQ(gm->playerList[i + 1].get(), rivals[i]);
    // Everyone has 0 points and equal points keep the list order, so the player, entered first,
    // ranks first and the rivals fill the rows in spawn order.
    EXPECT_EQ(gm->playerRankName_Text->text, "1");
    EXPECT_EQ(s.RowName(0)->text, "龙卷风大王");
    EXPECT_EQ(s.RowName(1)->text, rivals[0]->GetComponent<Enemy_Control>()->enemyName_Text->text);
    EXPECT_EQ(s.RowPoints(9)->text, "0");
    EXPECT_EQ(s.RowName(10)->text, "龙卷风大王");  // the player's own row
    EXPECT_EQ(gm->selfName_Text->text, "龙卷风大王");
    // Ten rows are ranked although the panel has eleven: the player's own row is not part of the
    // list.
    EXPECT_EQ(gm->rankNameText_List.size(), 10u);
}

TEST_F(MatchManagerTest, MatchManagerSkinAndPedestalOfThePlayer) {
    struct Case {
        int skin, pedestal;
        const char* effect;
    };
    const Case cases[] = {{1, 0, "Effect_Tornado1"}, {4, 3, "Effect_Tornado4"}, {8, 7, "Effect_Tornado8"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        // The reset comes first because assignment alone would build the new engine while the old
        // one still lives. A new engine also gives each case an empty scene.
        engine.reset();
        engine = std::make_unique<Engine>(MakeNullBackend(), 1);
        RegisterTemplates();
        AllManager::tornadoNum = c.skin;
        AllManager::pedNum = c.pedestal;
        MatchStandIn s(3);
        engine->Frame();
        Transform* fx = s.player->transform->GetChild(1);
        EXPECT_EQ(fx->gameObject->name, c.effect);
        // Pedestal 0 keeps the effect's own base; a chosen pedestal replaces it, and the old one
        // must be gone or marked for destruction.
        EXPECT_EQ(HasChild(fx, "pedestal"), c.pedestal == 0);
        if (c.pedestal) {
            Transform* ped = fx->Find("Pedestal_Effect" + std::to_string(c.pedestal));
            ASSERT_NE(ped, nullptr);
            EXPECT_TRUE(Near(ped->localPosition(), Vector3(0)));
        }
    }
}

TEST_F(MatchManagerTest, MatchManagerRivalSkinsCarryOneBase) {
    MatchStandIn s;
    engine->Frame();
    for (Transform* r : s.Rivals()) {
        Transform* fx = r->GetChild(1);
        int pedestals = 0;
        for (Transform* c : fx->children())
            if (c->gameObject->name.rfind("Pedestal_Effect", 0) == 0) pedestals++;
        // Two booleans that differ mean exactly one of them holds. The own base plus one added
        // pedestal gives true and true and fails; no base at all, or two added ones, gives false
        // and false and fails as well.
        EXPECT_NE(HasChild(fx, "pedestal"), pedestals == 1) << r->gameObject->name;
        EXPECT_TRUE(Near(fx->localPosition(), Vector3(0)));
    }
}

TEST_F(MatchManagerTest, MatchManagerNicknamesNeverTheLastNeverTwice) {
    // The last name is never handed out, so ten remain for nine rivals. With even draws, the
    // chance of nine in a row without a repeat is below half a percent, and the fixed seed keeps
    // the outcome the same each run.
    AllManager::enemyNameArray = {"a1", "b2", "c3", "大王叫我来巡山", "e5", "f6", "g7", "h8", "i9", "j10", "LAST"};
    MatchStandIn s;
    engine->Frame();
    auto lines = Debug::TakeLines();
    const std::vector<std::string>& given = s.manager->enemyNameList;
    ASSERT_EQ(given.size(), 9u);
    EXPECT_EQ(std::set<std::string>(given.begin(), given.end()).size(), 9u);
    EXPECT_EQ(std::find(given.begin(), given.end(), "LAST"), given.end());
    // Drawing 9 of 10 names, some draws hit names already given.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "重复"), lines.end());
    for (Transform* r : s.Rivals()) {
        // The label holds the shortened name while enemyNameList keeps the full one, so the
        // seven-character name may appear only in its cut form.
        const std::string shown = r->GetComponent<Enemy_Control>()->enemyName_Text->text;
        EXPECT_NE(shown, "大王叫我来巡山");
        if (shown.rfind("大王", 0) == 0) {
            EXPECT_EQ(shown, "大王叫我来...");
        }
    }
}

TEST_F(MatchManagerTest, MatchManagerStopsSpawningWhenNicknamesRunOut) {
    // Without the last entry five names remain, and "b" is there twice, so four rivals can be
    // named. Spawning must then end instead of drawing forever, and the list holds those four plus
    // the player.
    AllManager::enemyNameArray = {"a", "b", "b", "c", "d", "LAST"};
    MatchStandIn s;
    engine->Frame();
    EXPECT_EQ(s.Rivals().size(), 4u);
    EXPECT_EQ(s.manager->playerList.size(), 5u);
}

TEST(MatchManagerNames, MatchManagerShortNameCountsTextUnits) {
    struct Case {
        const char* name;
        const char* shown;
    };
    // The limit is five UTF-16 units before the dots. "ab", the emoji and "c" make 2 + 2 + 1 = 5,
    // so "d" is cut. After "abcd" one unit is left, too little for an emoji, which is dropped
    // whole. The emoji literal is split before "cd" because c and d are hex digits and would be
    // read as part of the last escape.
    const Case cases[] = {
        {"", ""},
        {"abcde", "abcde"},
        {"abcdef", "abcde..."},
        {"大王叫我来巡山", "大王叫我来..."},
        {"香肠大熊熊", "香肠大熊熊"},
        {"ab\xF0\x9F\x98\x80" "cd", "ab\xF0\x9F\x98\x80" "c..."},  // the emoji is two units
        {"abcd\xF0\x9F\x98\x80", "abcd..."},                       // never half a pair
        {"大王叫我来...", "大王叫我来..."},                          // cutting again changes nothing
    };
    for (const Case& c : cases) EXPECT_EQ(GoManage::ShortName(c.name), c.shown) << c.name;
}

TEST_F(MatchManagerTest, MatchManagerRevivalStartsTheTornadoOver) {
    AllManager::pedNum = 2;
    MatchStandIn s;
    engine->Frame();
    Player_Control* pc = s.player;
    pc->windLevel = 4;
    pc->minute = 88;
    pc->goldCount = 6;
    pc->beatCount = 2;
    pc->isDie = true;
    pc->isUpdateCmaeraPos = true;
    // A grown tornado has a large scale. An effect attached so as to keep its world size would get
    // a local scale of 1 / 5.05, about 0.2, which the last check would catch.
    pc->transform->SetLocalScale(Vector3(5.05f));
    pc->camera->SetLocalPosition(Vector3(0, 34, -14));
    pc->SliderValueImage->SetFillAmount(0.5f);
    // Kept only to compare addresses; the effect is destroyed by the revival and must not be used
    // through this pointer.
    Transform* oldEffect = pc->transform->GetChild(1);

    s.manager->PlayerResurgenece();
    // The frame lets the old effect leave the child list, so that two children remain.
    engine->Frame();
    EXPECT_EQ(pc->windLevel, 1);
    EXPECT_EQ(pc->minute, 0);
    // A revival resets level, points and bar, but gold and the count of beaten rivals belong to
    // the whole match and stay.
    EXPECT_EQ(pc->goldCount, 6);
    EXPECT_EQ(pc->beatCount, 2);
    EXPECT_FALSE(pc->isDie);
    EXPECT_FALSE(pc->isUpdateCmaeraPos);
    EXPECT_TRUE(Near(pc->transform->localScale(), Vector3(1)));
    EXPECT_TRUE(Near(pc->camera->localPosition(), Vector3(0, 18, -10)));
    EXPECT_EQ(pc->SliderValueImage->fillAmount(), 0.0f);
    ASSERT_EQ(pc->transform->childCount(), 2);
    EXPECT_NE(pc->transform->GetChild(1), oldEffect);
    EXPECT_TRUE(HasChild(pc->transform->GetChild(1), "Pedestal_Effect2"));
    EXPECT_TRUE(Near(pc->transform->GetChild(1)->localScale(), Vector3(1)));  // not shrunk by the old scale
}

TEST_F(MatchManagerTest, MatchManagerDelayCallShowsTheNewestObject) {
    MatchStandIn s(2);
    engine->Frame();
    GameObject* a = GameObject::Create("First");
    GameObject* b = GameObject::Create("Second");
    a->SetActive(false);
    b->SetActive(false);
    // The two calls are one second apart. At the check the first is 305 frames old and has
    // returned, while the second is 245 frames old and still waits. Yet it is b that is active, so
    // a return shows the object passed last, not its own.
    s.manager->DelayCall(a);
    engine->Frames(60);
    s.manager->DelayCall(b);
    engine->Frames(60 * 4 + 5);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    auto lines = Debug::TakeLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Second"), 1);
    // The first call's pending return shows the newer object too.
    engine->Frames(60);
    // TakeLines removed the earlier entries, so this counts only the second call's return: again
    // one, not two.
    lines = Debug::TakeLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Second"), 1);
}

// ---- the leaderboard ------------------------------------------------------------------------

class MatchRankTest : public MatchManagerTest {
protected:
    GoManage* manager = nullptr;
    Text* rank = nullptr;
    std::vector<Text*> names, points;

    /// A manager holding tornadoes with `pts` points; the one at `playerAt` is the player.
    void Build(const std::vector<std::pair<std::string, int>>& entries, int playerAt, int rows) {
        // The manager stays inactive, so the list and the rows are just what this method fills in.
        // Names and points are appended to, so a test that builds more than once clears them
        // first.
        GameObject* g = GameObject::Create("GoManage");
        g->SetActive(false);
        manager = g->AddComponent<GoManage>();
        rank = GameObject::Create("Rank")->AddComponent<Text>();
        manager->playerRankName_Text = rank;
        for (int k = 0; k < rows; k++) {
            names.push_back(GameObject::Create("Name")->AddComponent<Text>());
            points.push_back(GameObject::Create("Points")->AddComponent<Text>());
            manager->rankNameText_List.emplace_back(names.back());
            manager->rankMinuteText_List.emplace_back(points.back());
        }
        for (int i = 0; i < static_cast<int>(entries.size()); i++) {
            GameObject* t = GameObject::Create(entries[i].first);
            Text* label = GameObject::Create("Label", t->transform)->AddComponent<Text>();
            label->text = entries[i].first;
            if (i == playerAt) {
                // The player's points live in Player_Control and a rival's in Enemy_Control, so a
                // ranking has to read both kinds. Both are disabled to keep the tornadoes still.
                auto* pc = t->AddComponent<Player_Control>();
                pc->SetEnabled(false);
                pc->playerName_Text = label;
                pc->minute = entries[i].second;
            } else {
                auto* ec = t->AddComponent<Enemy_Control>();
                ec->SetEnabled(false);
                ec->enemyName_Text = label;
                ec->minute = entries[i].second;
            }
            // The order of entries matters, as it decides who stays ahead on equal points.
            manager->playerList.emplace_back(t->transform);
        }
    }
    // Reads the names of the objects, not the row labels, so the order is checked apart from what
    // is shown. It needs a list without empty entries.
    std::vector<std::string> Order() const {
        std::vector<std::string> out;
        for (const auto& t : manager->playerList) out.push_back(t->gameObject->name);
        return out;
    }
};

TEST_F(MatchRankTest, MatchRankSelectionSortKeepsEqualPointsInPlace) {
    struct Case {
        std::vector<std::pair<std::string, int>> entries;
        int playerAt;
        std::vector<std::string> order;
        std::string rank;
    };
    // In the first case A and C tie at 5 and A, listed first, stays ahead; B with 3 is the player
    // and ranks third. The third and fourth cases have four tornadoes for three rows, so the last
    // one gets no row but still counts in the order.
    const Case cases[] = {
        {{{"A", 5}, {"B", 3}, {"C", 5}}, 1, {"A", "C", "B"}, "3"},
        {{{"P", 0}, {"R1", 0}, {"R2", 0}}, 0, {"P", "R1", "R2"}, "1"},
        {{{"A", 1}, {"B", 2}, {"C", 3}, {"D", 3}}, 3, {"C", "D", "B", "A"}, "2"},
        {{{"A", 2}, {"B", 9}, {"C", 2}, {"D", 2}}, 0, {"B", "A", "C", "D"}, "2"},
    };
    for (const Case& c : cases) {
        names.clear();
        points.clear();
        Build(c.entries, c.playerAt, 3);
        manager->MinuteRank();
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(rank->text, c.rank);
        for (int k = 0; k < 3; k++) {
            // The names in these cases are short enough not to be cut, so they can be compared
            // directly.
            EXPECT_EQ(names[k]->text, c.order[k]);
            const auto it = std::find_if(c.entries.begin(), c.entries.end(),
                                         [&](const auto& e) { return e.first == c.order[k]; });
            EXPECT_EQ(points[k]->text, std::to_string(it->second));
        }
    }
}

TEST_F(MatchRankTest, MatchRankCutsLongNamesAndSurvivesMissingEntries) {
    Build({{"风之子龙卷风王", 4}, {"Rival", 9}}, 0, 3);  // more rows than tornadoes
    // The empty entry must be passed over without taking a rank or a row from the two real
    // tornadoes.
    manager->playerList.emplace_back(nullptr);         // a tornado that is gone
    manager->MinuteRank();
    EXPECT_EQ(names[0]->text, "Rival");
    EXPECT_EQ(names[1]->text, "风之子龙卷...");
    EXPECT_EQ(points[1]->text, "4");
    EXPECT_EQ(rank->text, "2");
}

TEST_F(MatchRankTest, MatchRankEatenRivalDropsDown) {
    Build({{"P", 3}, {"R1", 12}, {"R2", 6}}, 0, 3);
    manager->MinuteRank();
    EXPECT_EQ(Order(), (std::vector<std::string>{"R1", "R2", "P"}));
    // Ranking reorders playerList itself, so index 0 is now R1 and no longer the player. With R1
    // at 0 points, R2 leads with 6 and the player moves from third to second with 3.
    manager->playerList[0]->GetComponent<Enemy_Control>()->minute = 0;  // R1 was eaten
    manager->MinuteRank();
    EXPECT_EQ(Order(), (std::vector<std::string>{"R2", "P", "R1"}));
    EXPECT_EQ(rank->text, "2");
    // Each row's labels follow the tornado that moved into it.
    const char* shown[] = {"R2", "P", "R1"};
    for (int k = 0; k < 3; k++) EXPECT_EQ(names[k]->text, shown[k]) << "row " << k;
    EXPECT_EQ(points[2]->text, "0");
}

// ---- the content's match scene --------------------------------------------------------------

TEST_F(MatchManagerTest, MatchSceneStartsWithTenTornadoesAndGold) {
    engine.reset();
    engine = std::make_unique<Engine>(MakeNullBackend(), 7);
    RegisterContent(*engine);
    if (!engine->scenes().Has("MainScene")) GTEST_SKIP() << "no MainScene registered";
    engine->scenes().LoadNow("MainScene");
    engine->Frames(2);
    // Checked with ASSERT because the pointer is used right after; going on with an empty one
    // would crash the test program instead of failing one test.
    ASSERT_TRUE(GoManage::_instance);
    GoManage* gm = GoManage::_instance.get();
    EXPECT_EQ(gm->playerList.size(), 10u);
    EXPECT_EQ(gm->goldBase->childCount(), 150);
    EXPECT_EQ(gm->enemys->childCount(), 9);
    EXPECT_EQ(gm->playerRankName_Text->text, "1");
    ASSERT_TRUE(Player_Control::_instance);
    EXPECT_EQ(Player_Control::_instance->windLevel, 1);
}

// Whole seeded matches (3 and 7 found the faults below): the player steers a wide loop, is eaten
// now and then and revived by an advertisement 2 s later. After every frame: an alive player is on
// the map; an eaten one gains nothing and cannot move; a revived one is at a clean level 1; a
// rival back at level 1 shows its label at its normal size; every object whose collider a contact
// switched off is being swallowed or hidden.
TEST_F(MatchManagerTest, MatchSeededMatchesKeepTheRulesEveryFrame) {
    for (uint64_t seed : {3u, 7u}) {
        SCOPED_TRACE(seed);
        // The old scene goes before the static choices are reset, so each seed starts from the
        // same state.
        engine.reset();
        AllManager::ResetToDefaults();
        engine = std::make_unique<Engine>(MakeNullBackend(), seed);
        RegisterContent(*engine);
        if (!engine->scenes().Has("MainScene")) GTEST_SKIP() << "no MainScene registered";
        engine->scenes().LoadNow("MainScene");
        engine->Frames(2);
        Player_Control* pc = Player_Control::_instance.get();
        UIManager* hud = UIManager::_instance.get();
        ASSERT_TRUE(pc && hud && pc->etc);
        std::vector<Enemy_Control*> rivals;
        for (Transform* t : GoManage::_instance->playerList)
            if (auto* ec = t->GetComponent<Enemy_Control>()) rivals.push_back(ec);
        ASSERT_EQ(rivals.size(), 9u);
        // Taken at the start of the match as the normal size. lossyScale includes the parents'
        // scales, so a label not adjusted back after its rival shrank would show up.
        const float labelScale = rivals[0]->canvas->lossyScale().x;
        // The argument true includes inactive objects, so things that are hidden at the start are
        // watched as well.
        std::vector<Object_Control*> things = GameObject::Find("map")->GetComponentsInChildren<Object_Control>(true);
        // Judges by the first collider found in the order box, capsule, sphere, mesh. A thing
        // without any collider counts as not switched off.
        auto colliderOff = [](Object_Control* o) {
            for (Collider* c : std::initializer_list<Collider*>{o->GetComponent<BoxCollider>(), o->GetComponent<CapsuleCollider>(),
                                                                o->GetComponent<SphereCollider>(), o->GetComponent<MeshCollider>()})
                if (c) return !c->isEnabled();
            return false;
        };

        int deaths = 0, deadFrames = 0, levelAtDeath = 0, checkedReturns = 0;
        std::set<Object_Control*> unmarked;
        for (int f = 0; f < 178 * 60; f++) {
            // The integer division keeps the heading for 220 frames, then turns it by 2.1 radians,
            // about 120 degrees. Three turns make 6.3, just over a full circle, so the loop also
            // drifts slowly.
            if (f % 220 == 0) {
                const float a = static_cast<float>(f / 220) * 2.1f;
                pc->etc->SetScriptDirection(Vector2(std::cos(a), std::sin(a)));
            }
            engine->Frame();
            const Vector3 p = pc->transform->position();
            if (!pc->isDie) {
                ASSERT_LE(std::fabs(p.x), 199.0f) << "frame " << f;
                ASSERT_LE(std::fabs(p.z), 111.5f) << "frame " << f;
                deadFrames = 0;
            } else {
                // The counter is compared before it is raised, so this branch runs once per death,
                // in its first frame, and records the level that must hold until revival.
                if (deadFrames++ == 0) {
                    deaths++;
                    levelAtDeath = pc->windLevel;
                }
                ASSERT_EQ(pc->windLevel, levelAtDeath) << "frame " << f;
                ASSERT_EQ(pc->currentExp, 0) << "frame " << f;
                ASSERT_EQ(pc->exp, 10) << "frame " << f;
                ASSERT_EQ(pc->etc->speed, 0.0f) << "frame " << f;
                // 120 frames are 2 s. The level and bar must be reset by the call itself, as they
                // are checked before another frame runs.
                if (deadFrames == 120) {
                    hud->AdRsurgenceCallBack();
                    ASSERT_EQ(pc->windLevel, 1);
                    ASSERT_EQ(pc->exp, 10);
                    ASSERT_EQ(pc->currentExp, 0);
                }
            }
            for (Enemy_Control* r : rivals) {
                // Skips rivals that have grown, wait for their return or are hidden below the
                // ground, because the normal label size is promised only for level 1 rivals in
                // play.
                if (r->windLevel != 1 || r->isWaitingReturn() || r->transform->position().y < -1.0f) continue;
                ASSERT_NEAR(r->canvas->lossyScale().x, labelScale, 1e-4f) << r->gameObject->name << " frame " << f;
                checkedReturns++;
            }
            // Takes a sample in the last frame of each second: frames 59, 119 and so on. A thing
            // may be caught once in passing; it fails only when two samples in a row contain it.
            if (f % 60 == 59) {
                // Off, unmarked and in its place a whole second long: left behind for good.
                std::set<Object_Control*> now;
                for (Object_Control* o : things)
                    if (colliderOff(o) && !o->isRoolUp && o->transform->position().y > -900.0f) now.insert(o);
                for (Object_Control* o : now) ASSERT_FALSE(unmarked.count(o)) << o->gameObject->name << " frame " << f;
                // This second's set becomes the one the next sample is compared with; the older
                // set is dropped.
                unmarked.swap(now);
            }
        }
        // These make sure the rules were put to use: a match with too few deaths, or no label ever
        // compared, would pass the loop without proving much.
        EXPECT_GT(deaths, 2);
        EXPECT_GT(checkedReturns, 0);
        // Empties the log so that one match's lines do not pile up on the next one's.
        Debug::TakeLines();
    }
}

}  // namespace
