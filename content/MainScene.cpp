#include "content/MainScene.h"

#include <array>
#include <string>
#include "content/Hud.h"
#include "content/MapLoader.h"
#include "content/Models.h"
#include "content/Palette.h"
#include "content/UiKit.h"
#include "match/hud/UIManager.h"
#include "match/player/MainCameraManage.h"
#include "match/player/Player_Control.h"
#include "match/rivals/GoManage.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scenes.h"
#include "platform/physics/Collider.h"
#include "platform/render/Components.h"

namespace scenes {
namespace {

using namespace palette;

// The four maps, read once per process.
const std::array<maps::MapData, maps::kMapCount>& Maps() {
    static const std::array<maps::MapData, maps::kMapCount> all = [] {
        std::array<maps::MapData, maps::kMapCount> m;
        for (int i = 0; i < maps::kMapCount; ++i) m[static_cast<size_t>(i)] = maps::LoadMap(i + 1);
        return m;
    }();
    return all;
}

void Renderer(GameObject* go, render::MeshId mesh, Color color, const char* shader = "Standard", bool shadows = false) {
    MeshRenderer* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->materials = {Material{shader, color, 0}};
    r->castShadows = shadows;
}

// Child 0 of "map": what surrounds every map (the shore, the sea and a few islands).
GameObject* Surroundings(Transform* parent) {
    GameObject* env = GameObject::Create("Environment", parent);
    GameObject* sea = GameObject::Create("Sea", env->transform);
    sea->transform->SetLocalPosition({0.0f, -0.6f, 0.0f});
    sea->transform->SetLocalScale({1800.0f, 1.0f, 1400.0f});
    Renderer(sea, models::UnitPlaneMesh(), kSea);
    GameObject* shore = GameObject::Create("Shore", env->transform);
    shore->transform->SetLocalPosition({0.0f, -0.05f, 0.0f});
    shore->transform->SetLocalScale({440.0f, 1.0f, 264.0f});
    Renderer(shore, models::UnitPlaneMesh(), kSand);
    struct Isle { float x, z, size, yaw; };
    const Isle isles[] = {{-290, 150, 60, 0},  {250, 190, 44, 70},   {340, -40, 52, 140}, {-330, -120, 48, 200},
                          {60, -230, 40, 30},  {-120, 240, 36, 300}, {300, -190, 34, 90}, {-260, 20, 30, 250}};
    for (const Isle& i : isles) {
        GameObject* isle = GameObject::Create("Island", env->transform);
        isle->transform->SetLocalPosition({i.x, -0.6f, i.z});
        isle->transform->SetLocalEulerAngles({0.0f, i.yaw, 0.0f});
        isle->transform->SetLocalScale({i.size, i.size * 0.35f, i.size});
        Renderer(isle, models::IslandMesh(), kWhite, "Standard", true);
    }
    return env;
}

// The player's tornado: the ray point as child 0, the tornado effect as child 1.
struct PlayerParts {
    GameObject* player;
    Player_Control* control;
    Transform* rayPoint;
};

PlayerParts Player(Vector3 at) {
    PlayerParts p{};
    p.player = GameObject::Create("Player");
    p.player->tag = "Player";
    p.player->transform->SetLocalPosition(at);
    BoxCollider* box = p.player->AddComponent<BoxCollider>();
    box->center = {0.0f, 1.5f, 0.0f};
    box->size = {2.0f, 3.0f, 2.0f};
    p.player->AddComponent<MovingBody>();
    p.control = p.player->AddComponent<Player_Control>();

    GameObject* ray = GameObject::Create("rayPoint", p.player->transform);
    ray->transform->SetLocalPosition({0.0f, 1.5f, 0.0f});
    p.rayPoint = ray->transform;

    GameObject* effect = Instantiate(Resources::Load("TornadoModel/Tornado/Effect_Tornado1"), p.player->transform);
    effect->name = "Effect_Tornado1";
    return p;
}

// The camera pivot follows the player; the camera hangs behind and above it, looking down.
// The player's name label rides on the pivot too: it stays over the tornado without turning
// with it, and keeps its size as the tornado grows, as the rivals' labels do.
Transform* CameraRig(Vector3 at, Player_Control* pc) {
    GameObject* pivot = GameObject::Create("CameraPoint");
    pivot->transform->SetLocalPosition(at);
    pivot->AddComponent<MainCameraManage>();

    GameObject* label = ui::Node("PlayerCanvas", pivot->transform, ui::kCenter, {0.0f, 0.0f}, {400.0f, 200.0f});
    label->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    label->transform->SetLocalPosition(Vector3(0.0f));
    label->transform->SetLocalScale(Vector3(0.05f));
    label->transform->SetLocalEulerAngles({kCameraPitch, 0.0f, 0.0f});
    GameObject* msg = ui::Node("playerMsgPanel", label->transform, ui::kCenter, {0.0f, 0.0f}, {400.0f, 80.0f});
    msg->transform->SetLocalPosition({0.0f, 90.0f, 0.0f});  // the label's height at level 1
    Text* name = ui::Label("NameText", msg->transform, ui::kCenter, {0.0f, 8.0f}, {400.0f, 50.0f}, "", 30, kTextGold);
    ui::Label("Arrow", msg->transform, ui::kCenter, {0.0f, -24.0f}, {40.0f, 24.0f}, "▼", 20, kTextGold);
    pc->playerMsgPanel = msg;
    pc->playerName_Text = name;

    GameObject* cam = GameObject::Create("Main Camera", pivot->transform);
    cam->tag = "MainCamera";
    cam->transform->SetLocalPosition({0.0f, 18.0f, -10.0f});
    cam->transform->SetLocalEulerAngles({kCameraPitch, 0.0f, 0.0f});
    Camera* c = cam->AddComponent<Camera>();
    c->fieldOfView = 60.0f;
    c->nearClipPlane = 0.5f;
    c->farClipPlane = 900.0f;
    cam->AddComponent<AudioListener>();
    return cam->transform;
}

// The manager object kept across scenes carries the sound services: a match that is the first
// scene of the process makes its own.
void EnsureManagerClass() {
    if (GameObject::Find("ManagerClass")) return;
    GameObject* tmpl = Resources::Load("ManagerClass");
    if (!tmpl) return;
    GameObject* m = Instantiate(tmpl);
    m->name = "ManagerClass";
    DontDestroyOnLoad(m);
}

}  // namespace

void BuildMainScene() {
    const auto& all = Maps();
    const Vector3 start = all[0].spawn.empty() ? Vector3(0.0f) : all[0].spawn.front();

    // The HUD first: "Canvas" is looked up by name and must be the first object of that name.
    hud::Hud h = hud::BuildHud();
    PlayerParts player = Player(start);
    VirtualJoystick* joystick = hud::BuildControls(player.player->transform);
    Transform* camera = CameraRig(start, player.control);

    Player_Control* pc = player.control;
    pc->camera = camera;
    pc->rayPoint = player.rayPoint;
    pc->canvas = h.canvas->transform;
    pc->etc = joystick;
    pc->SliderValueImage = h.expBar;
    pc->beatCount_Text = h.beatCount;
    pc->invincible_Panel = h.invincible;
    h.manager->playerCs = pc;

    // The match manager comes before the map, so that it shows the chosen variant before the
    // objects of the others wake up. The map: child 0 the surroundings, then the four variants
    // in map order, then the holders of the gold and the rivals.
    GameObject* manager = GameObject::Create("GoManage");
    GoManage* gm = manager->AddComponent<GoManage>();
    GameObject* map = GameObject::Create("map");
    gm->map = map;
    gm->rankPanel = h.rankPanel;
    gm->playerRankName_Text = h.playerRank;
    gm->selfName_Text = h.selfName;

    Surroundings(map->transform);
    for (int i = 0; i < maps::kMapCount; ++i) {
        GameObject* variant = maps::BuildMap(all[static_cast<size_t>(i)], "map" + std::to_string(i + 1), map->transform);
        variant->SetActive(i == 0);
    }
    GameObject::Create("Gold", map->transform);
    GameObject* enemies = GameObject::Create("EnemyList", map->transform);
    h.manager->enemyList = enemies;

    EnsureManagerClass();
}

}  // namespace scenes
