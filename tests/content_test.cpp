// Content: the map files as the loader reads them, every template the game loads by path, and
// the match scene with the objects and references its behaviours look up.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "content/MapLoader.h"
#include "content/Models.h"
#include "match/hud/GameWinPanel.h"
#include "match/hud/UIManager.h"
#include "match/player/Object_Control.h"
#include "match/player/ParticlesSize.h"
#include "match/player/Player_Control.h"
#include "match/rivals/Enemy_Control.h"
#include "match/rivals/GoManage.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/core/Scenes.h"
#include "platform/device/FileSystem.h"
#include "platform/device/Log.h"
#include "platform/motion/PathMover.h"
#include "platform/physics/Collider.h"
#include "platform/render/Components.h"
#include "state/AllManager.h"

namespace {

// True if any line holds the text, wherever in the line it stands.
bool Logged(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// ---- maps -----------------------------------------------------------------------------------

// Counts per size class straight from the file, to hold the loader's reading against.
std::array<int, 5> RawClassCounts(int number) {
    // Starts as five zeros, which are also the answer when the file can't be read or has no
    // objects array. The test then fails on its counts instead of crashing here.
    std::array<int, 5> counts{};
    std::string text;
    if (!FileSystem::ReadText(maps::MapPath(number), text)) return counts;
    // The last argument turns exceptions off: broken text yields a discarded value, which the
    // is_object check below catches.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j["objects"].is_array()) return counts;
    for (const auto& o : j["objects"]) {
        // An entry without a class reads as -1 and is not counted. The loader's counts can
        // therefore only match if the map files state the class of each object it loads.
        int c = o.value("class", -1);
        if (c >= 0 && c <= 4) ++counts[static_cast<size_t>(c)];
    }
    return counts;
}

// Loads each numbered map and holds every object against the rules the match relies on: a class
// from 0 to 4, a place within reach and a known model. The class totals are then compared with a
// separate reading of the raw file, so an object the loader drops or reclassifies shows up as a
// difference.
TEST(ContentMaps, EachMapLoadsItsObjectsInsideTheRectangle) {
    for (int number = 1; number <= maps::kMapCount; ++number) {
        SCOPED_TRACE("map" + std::to_string(number));
        maps::MapData m = maps::LoadMap(number);
        ASSERT_TRUE(m.loaded);
        std::array<int, 5> counts{};
        for (const maps::MapObject& o : m.objects) {
            // These two are ASSERTs because cls indexes the five counters right after; a value
            // outside 0 to 4 would write past the array.
            ASSERT_GE(o.cls, 0);
            ASSERT_LE(o.cls, 4);
            ++counts[static_cast<size_t>(o.cls)];
            // Everything stands where a tornado can reach it, routes included.
            EXPECT_LE(std::abs(o.pos.x), 199.0f) << o.kind;
            EXPECT_LE(std::abs(o.pos.z), 111.5f) << o.kind;
            for (const Vector3& w : o.route) {
                EXPECT_LE(std::abs(w.x), 199.0f);
                EXPECT_LE(std::abs(w.z), 111.5f);
            }
            // An object that moves along a route needs at least two points, since a single one
            // gives no line to follow.
            if (o.tag == "SplineMove" || o.tag == "SelfSplineMove") {
                EXPECT_GE(o.route.size(), 2u) << o.kind;
            }
            const auto& kinds = models::Kinds();
            EXPECT_NE(std::find(kinds.begin(), kinds.end(), o.kind), kinds.end()) << "no model for " << o.kind;
        }
        // Compares all five counters at once; a mismatch in any class fails.
        EXPECT_EQ(counts, RawClassCounts(number));
        // Every class is there to be swallowed, so a tornado can grow through all five levels.
        for (int c = 0; c < 5; ++c) EXPECT_GT(counts[static_cast<size_t>(c)], 0) << "class " << c;
        EXPECT_GT(m.objects.size(), 1000u);
        EXPECT_GE(m.spawn.size(), 4u);
        EXPECT_FALSE(m.decor.empty());
    }
}

// kinds.json is the one table of the kinds' sizes and classes: every kind with a model is in it
// with both, and it names no kind the model builders do not know.
TEST(ContentKinds, TheTableAndTheModelBuildersNameTheSameKinds) {
    std::ifstream in(std::string(TORNADO_CONTENT_DIR) + "/maps/kinds.json");
    const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(table.is_object());
    const auto& kinds = models::Kinds();
    // Equal sizes together with every kind being found in the table below mean that the table
    // holds no extra names.
    EXPECT_EQ(table.size(), kinds.size());
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        // Checked before the lookup because operator[] on a const json object can't add a missing
        // key.
        ASSERT_TRUE(table.contains(kind));
        const nlohmann::json& e = table[kind];
        ASSERT_TRUE(e["size"].is_array() && e["size"].size() == 3u);
        // Compared without a tolerance: the builders must give the very numbers in the table, in
        // the order x, y, z.
        EXPECT_EQ(models::NaturalSize(kind), Vector3(e["size"][0].get<float>(), e["size"][1].get<float>(),
                                                      e["size"][2].get<float>()));
        ASSERT_TRUE(e["class"].is_number_integer());
        EXPECT_EQ(models::DefaultClass(kind), e["class"].get<int>());
    }
}

// Writes each case to a temporary file and loads it. A file that is missing, cut short or not an
// object at the top gives a map that is not loaded and logs an error; an empty object still counts
// as loaded. Inside a good file, bad entries are dropped one by one and the rest are kept.
TEST(ContentMaps, BadFilesGiveAnEmptyMapAndBadEntriesAreSkipped) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "tornado-content-test";
    fs::create_directories(dir);
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file at all
        bool loaded;
        size_t objects;
    };
    // The last case lists seven objects. Five are dropped: a kind that is a number, a position
    // holding a string, a missing position, a bare 5 and a null. The car and the bus remain, which
    // makes the expected 2.
    const Case cases[] = {
        {"missing", nullptr, false, 0},
        {"truncated", R"({"objects": [{"kind": "car", "pos": [1, 0)", false, 0},
        {"not an object", "[1, 2, 3]", false, 0},
        {"empty object", "{}", true, 0},
        {"bad entries", R"({"objects": [{"kind": "car", "pos": [1, 0, 2], "class": 1},
                                         {"kind": 7, "pos": [1, 0, 2]},
                                         {"kind": "car", "pos": [1, "x", 2]},
                                         {"kind": "car"}, 5, null,
                                         {"kind": "bus", "pos": [3, 0, 4], "scale": -2, "color": "red"}],
                            "decor": [{"pos": [0, 0, 0], "size": [1, -1, 1]}, "box"],
                            "spawn": [[0, 0, 0], [1, 2]]})",
         true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / (std::string(c.name) + ".json")).string();
        // Clears what an earlier run may have left, so that the missing case really has no file.
        // Removing a file that isn't there is no error.
        fs::remove(path);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the loader opens the file.
        if (c.text) std::ofstream(path) << c.text;
        Debug::SetEcho(false);
        // Throws away older lines so that the log taken after the load belongs to this case alone.
        Debug::TakeLines();
        maps::MapData m = maps::LoadMapFile(path);
        std::vector<std::string> log = Debug::TakeLines();
        // Echo is switched back on before the checks, so a failing one can't leave it off for
        // later tests.
        Debug::SetEcho(true);
        EXPECT_EQ(m.loaded, c.loaded);
        EXPECT_EQ(m.objects.size(), c.objects);
        if (!c.loaded) {
            EXPECT_TRUE(Logged(log, "error: map:"));
        }
        // Only the bad entries case expects two objects. The bus comes second, with a scale of -2
        // and no class, so it shows both fallbacks.
        if (c.objects == 2) {
            EXPECT_EQ(m.objects[1].scale, 1.0f);  // a scale that makes no sense falls back to 1
            EXPECT_EQ(m.objects[1].cls, models::DefaultClass("bus"));
            // Neither decor entry survives: the first has a negative size, the second is a string
            // instead of an object.
            EXPECT_TRUE(m.decor.empty());
            // The point [0, 0, 0] is kept, while [1, 2] lacks its third number and is dropped.
            EXPECT_EQ(m.spawn.size(), 1u);
            EXPECT_TRUE(Logged(log, "skipped"));
        }
    }
    fs::remove_all(dir);
}

// ---- templates and the scene ----------------------------------------------------------------

class ContentTest : public ::testing::Test {
protected:
    // The log is emptied before the content is registered, so whatever registration logs is still
    // there for the tests to read.
    void SetUp() override {
        AllManager::ResetToDefaults();
        Debug::SetEcho(false);
        Debug::TakeLines();
        RegisterContent(engine);
    }
    void TearDown() override { Debug::SetEcho(true); }

    // Built before SetUp runs and anew for each test, so no test sees another's scene. The null
    // backend lets these tests run without a window.
    Engine engine{MakeNullBackend(), 1};
};

// Loads each path once and expects a template for it. The log check at the end also covers what
// registering the content wrote, so an error there fails this test too.
TEST_F(ContentTest, EveryPathTheGameLoadsIsATemplate) {
    std::vector<std::string> paths = {"Model/Gold",          "Enemy/Enemy",       "UI/Minute_Text",
                                      "UI/StruckDown_Panel", "UI/BuyResultImage", "UI/Load_Panel",
                                      "ManagerClass",        "Audio/ButtonAudio", "Audio/UnlockAudio",
                                      "Audio/TearAudio",     "Audio/AddGoldAudio", "Audio/ScreanAudio",
                                      "Audio/AddSpeedAudio", "Audio/RoolAudio",   "Audio/WinAudio",
                                      "Audio/BeDefeateAudio"};
    for (int n = 1; n <= 8; ++n) paths.push_back("TornadoModel/Tornado/Effect_Tornado" + std::to_string(n));
    for (int n = 1; n <= 7; ++n) paths.push_back("TornadoModel/Pedestal/Pedestal_Effect" + std::to_string(n));
    for (const std::string& p : paths) EXPECT_NE(Resources::Load(p), nullptr) << p;
    EXPECT_FALSE(Logged(Debug::TakeLines(), "error"));
}

// Checks the parts of each template that game code reaches by component, child name, child index
// or tag. Renaming or reordering children in a template can break that code without any compile
// error, which is what these checks are there to catch.
TEST_F(ContentTest, TemplatesCarryWhatTheGameReadsFromThem) {
    GameObject* gold = Resources::Load("Model/Gold");
    EXPECT_EQ(gold->tag, "Gold");
    ASSERT_NE(gold->GetComponent<Object_Control>(), nullptr);
    EXPECT_EQ(gold->GetComponent<Object_Control>()->ObjectType, GameObjectType::pinhead);
    EXPECT_NE(gold->GetComponent<SphereCollider>(), nullptr);

    // The rival: its label canvas is its only child, and the references point into the template.
    GameObject* enemy = Resources::Load("Enemy/Enemy");
    EXPECT_EQ(enemy->tag, "Enemy");
    EXPECT_NE(enemy->GetComponent<BoxCollider>(), nullptr);
    EXPECT_NE(enemy->GetComponent<MovingBody>(), nullptr);
    // Asserted before GetChild(0), and exact: a second child would break the rule that the label
    // canvas stands alone.
    ASSERT_EQ(enemy->transform->childCount(), 1);
    Transform* label = enemy->transform->GetChild(0);
    EXPECT_EQ(label->gameObject->name, "Canvas");
    Enemy_Control* ec = enemy->GetComponent<Enemy_Control>();
    ASSERT_NE(ec, nullptr);
    // The three references have different types; casting each to Object* lets one loop check them
    // all.
    for (Object* o : {static_cast<Object*>(ec->enemyName_Text.get()), static_cast<Object*>(ec->SliderValueImage.get()),
                      static_cast<Object*>(ec->invincible_Panel.get())}) {
        ASSERT_NE(o, nullptr);
        // A GameObject and a Component each have their own transform member, so the cast finds out
        // which of the two this is before reading it.
        const Transform* t = dynamic_cast<GameObject*>(o) ? dynamic_cast<GameObject*>(o)->transform
                                                          : dynamic_cast<Component*>(o)->transform;
        // A reference that leads outside this canvas would point at some other object than the
        // rival's own label.
        EXPECT_TRUE(t->IsChildOf(label));
    }
    // The panel starts hidden, so a new rival doesn't look invincible until something switches the
    // panel on.
    EXPECT_FALSE(ec->invincible_Panel->activeSelf());

    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        GameObject* fx = Resources::Load("TornadoModel/Tornado/Effect_Tornado" + std::to_string(n));
        EXPECT_EQ(fx->name, "Effect_Tornado" + std::to_string(n));
        ASSERT_NE(fx->GetComponent<ParticlesSize>(), nullptr);
        EXPECT_EQ(fx->GetComponent<ParticlesSize>()->ScalSize, 1.0f);
        Transform* mag = fx->transform->Find("Mag1");
        ASSERT_NE(mag, nullptr);
        EXPECT_NE(mag->GetComponent<ParticleSystem>(), nullptr);
        // The funnel is a body of translucent, turning layers that fade near the camera, not a
        // cloud of particles.
        Transform* funnel = fx->transform->Find("Funnel");
        ASSERT_NE(funnel, nullptr);
        // Passing true takes in inactive children as well, so a layer that is switched off is
        // checked like the others.
        const auto layers = funnel->gameObject->GetComponentsInChildren<MeshRenderer>(true);
        EXPECT_GE(layers.size(), 2u);
        for (MeshRenderer* layer : layers) {
            EXPECT_EQ(render::ShaderFromName(layer->material()->shader), render::ShaderKind::TransparentDiffuse);
            EXPECT_TRUE(layer->material()->boundedFill);
            // A zero scroll would leave the layer's texture standing still, and the funnel would
            // not seem to turn.
            EXPECT_NE(layer->material()->uvScroll, Vector2(0.0f));
        }
        // Counts the whole effect, the Mag1 system included, and so keeps the number of particle
        // systems per tornado low.
        EXPECT_LE(fx->GetComponentsInChildren<ParticleSystem>(true).size(), 4u);
        // The pedestal must be the last child, whatever number of children comes before it.
        EXPECT_EQ(fx->transform->GetChild(fx->transform->childCount() - 1)->gameObject->name, "pedestal");
    }
    for (int n = 1; n <= 7; ++n) {
        GameObject* ped = Resources::Load("TornadoModel/Pedestal/Pedestal_Effect" + std::to_string(n));
        // The built-in name "pedestal" has 8 characters, so a length of 10 or more can't be
        // mistaken for it.
        EXPECT_GE(ped->name.size(), 10u);  // a returning rival tells it from the built-in "pedestal"
        EXPECT_FALSE(ped->GetComponentsInChildren<MeshRenderer>(true).empty()) << n;
    }

    GameObject* pop = Resources::Load("UI/Minute_Text");
    EXPECT_NE(pop->GetComponent<Text>(), nullptr);
    ASSERT_NE(pop->transform->Find("GoldImage"), nullptr);
    // Find returns the image although it is inactive, so its state can be read here.
    EXPECT_FALSE(pop->transform->Find("GoldImage")->gameObject->activeSelf());

    GameObject* struck = Resources::Load("UI/StruckDown_Panel");
    EXPECT_EQ(struck->tag, "Stuck");
    for (const char* child : {"WinText", "DieText"}) {
        ASSERT_NE(struck->transform->Find(child), nullptr) << child;
        EXPECT_NE(struck->transform->Find(child)->GetComponent<Text>(), nullptr);
    }
    EXPECT_NE(Resources::Load("UI/BuyResultImage")->transform->GetChild(0)->GetComponent<Text>(), nullptr);
    // The slash walks down two levels, from LoadBg to its child LoadValue.
    Transform* bar = Resources::Load("UI/Load_Panel")->transform->Find("LoadBg/LoadValue");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetComponent<Image>(), nullptr);
    EXPECT_EQ(bar->GetComponent<Image>()->type, Image::Type::Filled);
    // The bar starts empty, so loading can only fill it up.
    EXPECT_EQ(bar->GetComponent<Image>()->fillAmount(), 0.0f);

    // Every cue plays its own file once; the manager loops the background.
    const std::pair<const char*, const char*> cues[] = {
        {"Audio/ButtonAudio", "ButtonAudio"},     {"Audio/UnlockAudio", "UnlockAudio"},
        {"Audio/TearAudio", "TearAudio"},         {"Audio/AddGoldAudio", "AddGoldAudio"},
        {"Audio/ScreanAudio", "ScreanAudio"},     {"Audio/AddSpeedAudio", "AddSpeedAudio"},
        {"Audio/RoolAudio", "RoolAudio"},         {"Audio/WinAudio", "WinAudio"},
        {"Audio/BeDefeateAudio", "BeDefeateAudio"}};
    // The clip name is built from the second entry: ButtonAudio must give audio/ButtonAudio.wav,
    // and that file must exist in the content folder.
    for (auto [path, file] : cues) {
        AudioSource* s = Resources::Load(path)->GetComponent<AudioSource>();
        ASSERT_NE(s, nullptr) << path;
        EXPECT_EQ(s->clip, std::string("audio/") + file + ".wav");
        EXPECT_TRUE(s->playOnAwake);
        EXPECT_FALSE(s->loop);
        EXPECT_TRUE(FileSystem::Exists(std::string(TORNADO_CONTENT_DIR) + "/" + s->clip)) << s->clip;
    }
    // The manager's source is the one that loops; the cues above must not.
    AudioSource* bg = Resources::Load("ManagerClass")->GetComponent<AudioSource>();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->clip, "audio/Background.wav");
    EXPECT_TRUE(bg->loop);
}

// Loads the match scene without running a frame, so the checks see it as the load leaves it. Paths
// are tried first, then the references held by the player, the map manager and the HUD, which must
// all be set before the behaviours use them.
TEST_F(ContentTest, MainSceneHoldsWhatTheBehavioursLookUp) {
    engine.scenes().LoadNow("MainScene");
    // Paths the match behaviours find by name or path, and the content they expect there.
    const char* paths[] = {
        "Canvas/Text",
        "Canvas/GameOverPanel/Box/Js",
        "Canvas/GameOverPanel/Box/GoldRsurgenceButton",
        "Canvas/GameOverPanel/Box/AdRsurgenceButton",
        "Canvas/GameOverPanel/Box/ReturnButton",
        "Canvas/GameWinPanel/GBImage/RankS/RankValueNum",
        "Canvas/GameWinPanel/GBImage/RankS/TeatEnemyValueNum",
        "Canvas/GameWinPanel/GBImage/RankS/GoldValueText",
        "Canvas/GameWinPanel/GBImage/RankS/MinuteValueText",
        "Canvas/GameWinPanel/GBImage/RankS/RankText",
        "Canvas/GameWinPanel/GBImage/RankS/TeatEnemyText",
        "Canvas/GameWinPanel/GBImage/RankS/GoldImage",
        "Canvas/GameWinPanel/GBImage/RankS/MinuteText",
        "BriskoControlsCanvas",
        "Player/rayPoint",
        "Player/Effect_Tornado1/Mag1",
        "CameraPoint/Main Camera",
        "map/Gold",
        "map/EnemyList",
        "map/map1/PlayerPoint",
        "map/map1/Trigger1",
        "map/map1/Trigger2",
        "map/map1/Trigger3",
    };
    // EXPECT rather than ASSERT, so one run lists every path that is missing.
    for (const char* p : paths) EXPECT_NE(FindByPath(p), nullptr) << p;

    GameObject* canvas = GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->tag, "Untagged");
    EXPECT_NE(canvas->GetComponent<UIManager>(), nullptr);
    // The object is found through its parent although it is inactive.
    EXPECT_FALSE(canvas->transform->Find("Text")->gameObject->activeSelf());

    GameObject* player = GameObject::Find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->tag, "Player");
    EXPECT_NE(player->GetComponent<BoxCollider>(), nullptr);
    EXPECT_NE(player->GetComponent<MovingBody>(), nullptr);
    // Exactly two children, because the effect is then taken by index: child 1 must be the one
    // that carries ParticlesSize.
    ASSERT_EQ(player->transform->childCount(), 2);
    EXPECT_NE(player->transform->GetChild(1)->GetComponent<ParticlesSize>(), nullptr);
    Player_Control* pc = player->GetComponent<Player_Control>();
    ASSERT_NE(pc, nullptr);
    // Each reference counts as true when it is set. If this fails, the message doesn't say which
    // one is empty.
    EXPECT_TRUE(pc->camera && pc->rayPoint && pc->canvas && pc->etc && pc->SliderValueImage && pc->beatCount_Text &&
                pc->playerMsgPanel && pc->playerName_Text && pc->invincible_Panel);
    EXPECT_EQ(pc->camera->gameObject->tag, "MainCamera");
    EXPECT_NE(Camera::main(), nullptr);

    // The map: child 0 untouched, the variants in map order, then the holders.
    GoManage* gm = GameObject::Find("GoManage")->GetComponent<GoManage>();
    ASSERT_TRUE(gm->map && gm->rankPanel && gm->playerRankName_Text && gm->selfName_Text);
    Transform* map = gm->map->transform;
    // Child 0 is not a map, so the variants start at 1 and a map's number is also its child index.
    EXPECT_NE(map->GetChild(0)->gameObject->tag, "Map");
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(map->GetChild(i)->gameObject->tag, "Map");
        EXPECT_EQ(map->GetChild(i)->gameObject->name, "map" + std::to_string(i));
    }
    // Leaderboard: ten rows and the player's own, each a name text with the points text first.
    ASSERT_EQ(gm->rankPanel->childCount(), 11);
    for (Transform* row : gm->rankPanel->children()) {
        EXPECT_NE(row->GetComponent<Text>(), nullptr);
        // Asserted first because the next line takes child 0, the points text, by index.
        ASSERT_GT(row->childCount(), 0);
        EXPECT_NE(row->GetChild(0)->GetComponent<Text>(), nullptr);
    }

    UIManager* ui = canvas->GetComponent<UIManager>();
    EXPECT_TRUE(ui->addSpeedButton && ui->addSpeedImageEf && ui->timeMinute_Text && ui->timeSScond_Text &&
                ui->timeSecond_Text && ui->GameWinPanel && ui->GameOverPanel && ui->minute_Text &&
                ui->GoldCountText_Text && ui->canvas && ui->adFreeRusButton && ui->playerCs && ui->enemyList);
    // The clock is spread over three texts. Joined in this order, with a colon after the minutes,
    // they must read 3:00, the length of a match.
    EXPECT_EQ(ui->timeMinute_Text->text + ":" + ui->timeSScond_Text->text + ui->timeSecond_Text->text, "3:00");
    Image* charge = ui->addSpeedButton->gameObject->GetComponent<Image>();
    ASSERT_NE(charge, nullptr);
    EXPECT_EQ(charge->fillMethod, Image::FillMethod::Radial360);
    EXPECT_EQ(ui->addSpeedButton->gameObject->GetComponent<Animator>()->clip, "pulse");
    // The countdown is reached here through child 0, while the path list above finds it by the
    // name Box. Both must lead to it, so Box has to stay the first child.
    ASSERT_GT(ui->GameOverPanel->childCount(), 0);
    EXPECT_NE(ui->GameOverPanel->GetChild(0)->Find("Js"), nullptr);  // the death panel's countdown
    GameWinPanel* results = ui->GameWinPanel->gameObject->GetComponent<GameWinPanel>();
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->rank_Text && results->defeat_Text && results->goldText && results->minuteText);

    // A match that is the first scene makes its own persistent manager object.
    EXPECT_NE(GameObject::Find("ManagerClass"), nullptr);
}

// Plays the start of a match on all four maps in one engine, loading the scene again each time.
// Besides checking each map, this shows that nothing from the previous match stays behind and that
// the manager object lives through the reloads.
TEST_F(ContentTest, AMatchStartsOnEveryMap) {
    for (int id = 1; id <= 4; ++id) {
        SCOPED_TRACE("map" + std::to_string(id));
        // Set before the load, so the scene is built for this map.
        AllManager::mapId = id;
        engine.scenes().LoadNow("MainScene");
        // A few frames give the behaviours time to start and to fill the map with rivals and gold.
        engine.Frames(3);
        // Taking the lines also empties the log, so an error is reported under the map that caused
        // it.
        std::vector<std::string> log = Debug::TakeLines();
        for (const std::string& l : log) EXPECT_EQ(l.find("error"), std::string::npos) << l;
        // Of the four variants in the scene only the chosen one may still be found by its tag.
        EXPECT_EQ(GameObject::FindGameObjectsWithTag("Map").size(), 1u);
        EXPECT_TRUE(FindByPath("map/map" + std::to_string(id))->activeSelf());
        // The player stands on one of this map's spawn points.
        Transform* points = GameObject::Find("PlayerPoint")->transform;
        EXPECT_TRUE(points->IsChildOf(FindByPath("map/map" + std::to_string(id))->transform));
        // Exact counts, so leftovers would show: rivals kept from an earlier match would make this
        // 18 instead of 9.
        EXPECT_EQ(FindByPath("map/EnemyList")->transform->childCount(), 9);
        EXPECT_EQ(FindByPath("map/Gold")->transform->childCount(), 150);
    }
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
    // The manager object made by the first match is kept, never duplicated.
    int managers = 0;
    // Adds 1 for each object with that name. A search by name returns a single object and would
    // not reveal a second one.
    engine.world().ForEachObject([&](GameObject* go) { managers += go->name == "ManagerClass"; return true; }, true);
    EXPECT_EQ(managers, 1);
}

}  // namespace
