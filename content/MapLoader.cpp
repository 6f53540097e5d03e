/*
 * Turns a map's JSON file into a MapData and a MapData into scene objects, as two separate steps.
 * LoadMapFile checks each entry through the Read functions, drops and counts the malformed ones,
 * and returns a map with loaded unset when the file can't be used at all. BuildMap then works from
 * the MapData alone, without touching the file, so a map read once can be built again for every
 * match. It lays the ground, sends each object through BuildObject for its model, collider and
 * behaviours, and adds the spawn points and checkpoints.
 */
#include "content/MapLoader.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include "content/Creatures.h"
#include "content/DecorFloor.h"
#include "content/Models.h"
#include "content/Palette.h"
#include "content/Props.h"
#include "match/player/Object_Control.h"
#include "platform/device/FileSystem.h"
#include "platform/device/Log.h"
#include "platform/motion/PathMover.h"
#include "platform/physics/Collider.h"
#include "platform/render/Components.h"
#include "platform/render/Meshes.h"
#include "platform/render/SceneMesh.h"

namespace maps {
namespace {

using json = nlohmann::json;

// Needed even though JSON has no infinity: a number such as 1e39 is valid as a double but too
// large for a float, where it turns infinite.
bool Finite(float v) { return std::isfinite(v); }

// Writes to out only when all three numbers are good, so a caller's default survives a failure.
// Elements after the third are ignored.
bool ReadVec3(const json& j, Vector3& out) {
    if (!j.is_array() || j.size() < 3) return false;
    for (int i = 0; i < 3; ++i)
        if (!j[i].is_number()) return false;
    Vector3 v(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    if (!Finite(v.x) || !Finite(v.y) || !Finite(v.z)) return false;
    out = v;
    return true;
}

// Takes three or four numbers; without a fourth, alpha stays 1. Out-of-range values are clamped
// and not refused: [2, 0.5, -1] becomes (1, 0.5, 0, 1). On failure out is left as it was.
bool ReadColor(const json& j, Color& out) {
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
    Color c(1.0f);
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        float v = j[i].get<float>();
        if (!Finite(v)) return false;
        c[static_cast<int>(i)] = std::clamp(v, 0.0f, 1.0f);
    }
    out = c;
    return true;
}

// Falls back when the key is missing, is not a number or doesn't fit a float. Zero and negative
// values pass, so callers that can't use them check for themselves.
float ReadFloat(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    float v = it->get<float>();
    return Finite(v) ? v : fallback;
}

std::string ReadString(const json& j, const char* key, const std::string& fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Only "kind" and a valid "pos" are required. Any other field that is missing or of the wrong type
// gets a default, and the object is kept.
bool ReadObject(const json& j, MapObject& o) {
    if (!j.is_object()) return false;
    auto kind = j.find("kind");
    auto pos = j.find("pos");
    if (kind == j.end() || !kind->is_string() || pos == j.end() || !ReadVec3(*pos, o.pos)) return false;
    o.kind = kind->get<std::string>();
    auto cls = j.find("class");
    // Clamped as a long long before it is narrowed, so 5000000000 becomes 1000 and doesn't wrap to
    // an arbitrary int. A value written as 2.0 is not an integer in JSON terms and gets the kind's
    // default class.
    o.cls = cls != j.end() && cls->is_number_integer() ? static_cast<int>(std::clamp<long long>(cls->get<long long>(), -1000, 1000))
                                                       : models::DefaultClass(o.kind);
    o.rotY = ReadFloat(j, "rotY", 0.0f);
    o.scale = ReadFloat(j, "scale", 1.0f);
    if (!(o.scale > 0.0f)) o.scale = 1.0f;
    auto color = j.find("color");
    if (color == j.end() || !ReadColor(*color, o.color)) o.color = Color(1.0f);
    o.tag = ReadString(j, "tag", "Untagged");
    // ReadString uses its fallback only for a missing or non-string value, so a tag present but
    // empty needs this second check.
    if (o.tag.empty()) o.tag = "Untagged";
    o.speed = ReadFloat(j, "speed", 5.0f);
    auto route = j.find("route");
    if (route != j.end() && route->is_array()) {
        // Bad waypoints are left out without being counted as skipped. If fewer than two remain,
        // BuildObject treats the object as standing still.
        for (const json& w : *route) {
            Vector3 p;
            if (ReadVec3(w, p)) o.route.push_back(p);
        }
    }
    return true;
}

// A missing "shape" counts as a box; any other shape is refused, as is a box with a side of zero
// or less. Unlike an object's scale, a bad size is not replaced by a default.
bool ReadDecor(const json& j, DecorBox& d) {
    if (!j.is_object()) return false;
    if (ReadString(j, "shape", "box") != "box") return false;
    auto pos = j.find("pos");
    auto size = j.find("size");
    if (pos == j.end() || size == j.end() || !ReadVec3(*pos, d.pos) || !ReadVec3(*size, d.size)) return false;
    if (d.size.x <= 0.0f || d.size.y <= 0.0f || d.size.z <= 0.0f) return false;
    d.rotY = ReadFloat(j, "rotY", 0.0f);
    auto color = j.find("color");
    if (color == j.end() || !ReadColor(*color, d.color)) d.color = Color(1.0f);
    return true;
}

// ---- building -------------------------------------------------------------------------------

std::string DisplayName(const std::string& kind) {
    if (kind.empty()) return "Object";
    std::string n = kind;
    // Changes plain a to z only, so a first byte belonging to a non-ASCII character is left
    // intact.
    if (n[0] >= 'a' && n[0] <= 'z') n[0] = static_cast<char>(n[0] - 'a' + 'A');
    return n;  // "Cow" is the name the chick behaviour knows a cow by
}

// The trigger collider that suits the kind's shape, in the kind's natural-size units.
void AddCollider(GameObject* go, const std::string& kind, Vector3 size) {
    // The centre is raised by half the height so that the capsule stands on the object's origin,
    // which is at ground level. Direction 1 is the y axis.
    auto capsule = [&](float radius, float height) {
        CapsuleCollider* c = go->AddComponent<CapsuleCollider>();
        c->radius = radius;
        c->height = height;
        c->direction = 1;
        c->center = {0.0f, height * 0.5f, 0.0f};
    };
    auto sphere = [&](float radius, float y) {
        SphereCollider* c = go->AddComponent<SphereCollider>();
        c->radius = radius;
        c->center = {0.0f, y, 0.0f};
    };
    // Round colliders take the wider side of the footprint: a size of 2 x 5 x 3 gives a radius of
    // 1.5, which reaches past the narrower side.
    const float half = std::max(size.x, size.z) * 0.5f;
    if (kind == "person" || kind == "soldier" || kind == "hydrant") {
        capsule(half, size.y);
    } else if (kind == "chick" || kind == "bush") {
        sphere(half, size.y * 0.5f);
    } else if (kind == "tree" || kind == "pine" || kind == "lighthouse" || kind == "watertower") {
        capsule(half, size.y);
    } else {
        // The fallback for every kind not named above, so a new kind gets a box unless it is added
        // to one of the lists.
        BoxCollider* c = go->AddComponent<BoxCollider>();
        c->size = size;
        c->center = {0.0f, size.y * 0.5f, 0.0f};
    }
}

void AddRenderer(GameObject* go, render::MeshId mesh, const Material& material, bool shadows) {
    MeshRenderer* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->materials = {material};
    r->castShadows = shadows;
}

// Builds one prop under the parent: body or rig, moving parts, collider, class, route and finally
// the behaviours of its kind, which are added once the rest is in place.
GameObject* BuildObject(const MapObject& o, Transform* parent, int index) {
    const models::Model& model = models::ModelOf(o.kind);
    GameObject* go = GameObject::Create(DisplayName(o.kind), parent);
    go->tag = o.tag;
    go->transform->SetLocalPosition(o.pos);
    go->transform->SetLocalEulerAngles({0.0f, o.rotY, 0.0f});
    go->transform->SetLocalScale(Vector3(o.scale));

    // Moving props and the landmarks the camera never fades are lit; the rest of the city is
    // drawn unlit, as the see-through step gives it back.
    const bool lit = o.tag == "SelfSplineMove" || o.tag == "StaticSelf";
    // The object's own colour is its texture tint: the see-through step changes only the colour.
    const Material material{lit ? "Standard" : "Unlit/Texture", Color(1.0f), 0, o.color};
    // Houses and up cast shadows; the small things would only add blurred blots.
    const bool shadows = o.cls >= 2;
    // Creatures get a rig in place of the single body mesh; the model's moving parts are added
    // below in either case.
    if (creatures::IsCreature(o.kind)) creatures::BuildRig(go, o.kind, material, shadows);
    else AddRenderer(go, model.body, material, shadows);
    for (const models::MovingPart& part : model.parts) {
        GameObject* child = GameObject::Create(part.name, go->transform);
        child->tag = o.tag;
        child->transform->SetLocalPosition(part.offset);
        AddRenderer(child, part.mesh, material, shadows);
    }

    AddCollider(go, o.kind, models::NaturalSize(o.kind));
    // The number from the file is cast straight to the enum, so the classes in the map files must
    // follow the numbering of GameObjectType.
    go->AddComponent<Object_Control>()->ObjectType = static_cast<GameObjectType>(o.cls);

    // A moving tag alone is not enough: with fewer than two waypoints the object gets neither a
    // mover nor a kinematic body.
    const bool onRoute = (o.tag == "SplineMove" || o.tag == "SelfSplineMove") && o.route.size() >= 2;
    if (onRoute) {
        PathMover* mover = go->AddComponent<PathMover>();
        mover->waypoints = o.route;
        // ReadFloat lets zero and negative speeds through, so they are replaced by 5 here.
        mover->speed = o.speed > 0.0f ? o.speed : 5.0f;
        mover->loop = true;
        mover->moveOnStart = true;
        // A body that moves but, like every prop, touches only the tornadoes (a car brushing a
        // bench is nothing to either of them).
        go->AddComponent<KinematicBody>();
    }
    props::AddKindBehaviours(go, o.kind, index, onRoute);
    return go;
}

}  // namespace

// Maps are numbered from 1, so MapPath(1) ends in "/maps/map1.json"; BuildMainScene passes i + 1
// for that reason.
std::string MapPath(int number) {
    return std::string(TORNADO_CONTENT_DIR) + "/maps/map" + std::to_string(number) + ".json";
}

MapData LoadMap(int number) { return LoadMapFile(MapPath(number)); }

MapData LoadMapFile(const std::string& path) {
    MapData map;
    std::string text, error;
    if (!FileSystem::ReadText(path, text, &error)) {
        Debug::LogError("map: cannot read " + path + ": " + error);
        return map;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line tests together with the type of the root.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Debug::LogError("map: " + path + " is not a JSON object");
        return map;
    }
    map.name = ReadString(j, "name", "");
    map.title = ReadString(j, "title", "");
    // The result is ignored on purpose: a bad colour leaves the default ground of MapData in
    // place.
    if (auto g = j.find("ground"); g != j.end()) ReadColor(*g, map.ground);
    // One count for decor, objects and spawn points together. A section that is missing or not an
    // array is passed over without adding to it.
    int skipped = 0;
    if (auto d = j.find("decor"); d != j.end() && d->is_array()) {
        map.decor.reserve(d->size());
        for (const json& e : *d) {
            DecorBox box;
            if (ReadDecor(e, box)) map.decor.push_back(box);
            else ++skipped;
        }
    }
    if (auto o = j.find("objects"); o != j.end() && o->is_array()) {
        map.objects.reserve(o->size());
        for (const json& e : *o) {
            MapObject obj;
            if (ReadObject(e, obj)) map.objects.push_back(std::move(obj));
            else ++skipped;
        }
    }
    if (auto s = j.find("spawn"); s != j.end() && s->is_array()) {
        for (const json& e : *s) {
            Vector3 p;
            if (ReadVec3(e, p)) map.spawn.push_back(p);
            else ++skipped;
        }
    }
    if (skipped > 0) Debug::LogWarning("map: " + path + ": skipped " + std::to_string(skipped) + " malformed entries");
    // Means that the file was read and its root is an object. It is set even when entries were
    // skipped or whole sections are absent.
    map.loaded = true;
    return map;
}

GameObject* BuildMap(const MapData& map, const std::string& name, Transform* parent) {
    GameObject* root = GameObject::Create(name, parent);
    root->tag = "Map";

    // The ground of the play area with the decor on it, in one mesh made for this build (it goes
    // with the scene); the sea and the shore around it belong to the whole scene.
    GameObject* ground = GameObject::Create("Ground", root->transform);
    // The play area is 400 by 224 units, centred on the map's origin. The ground and decor colours
    // go into the mesh, so the material below stays white.
    const render::MeshId floor = render::RegisterMesh(FloorMesh(map.decor, Ground{{-200.0f, -112.0f}, {200.0f, 112.0f}, map.ground}));
    ground->AddComponent<SceneMesh>()->mesh = floor;
    AddRenderer(ground, floor, Material{"Standard", Color(1.0f), 0}, false);

    props::AddMapBehaviours(root);
    GameObject* objects = GameObject::Create("Objects", root->transform);
    int index = 0;
    // The index counts the objects that were kept, so a malformed entry in the file lowers the
    // index of those after it by one.
    for (const MapObject& o : map.objects) BuildObject(o, objects->transform, index++);

    // Where the player starts: this map's spawn points (the centre of the map when it has none).
    GameObject* points = GameObject::Create("PlayerPoint", root->transform);
    // A copy, because the map is const and may be built again. The fallback point also ensures
    // that the division for the centre below is never by zero.
    std::vector<Vector3> spawn = map.spawn;
    if (spawn.empty()) spawn.push_back(Vector3(0.0f));
    for (size_t i = 0; i < spawn.size(); ++i) {
        GameObject* p = GameObject::Create("Point" + std::to_string(i + 1), points->transform);
        p->transform->SetLocalPosition(spawn[i]);
    }

    // Three small checkpoints on the way out of the spawn area, north of it.
    Vector3 centre(0.0f);
    for (const Vector3& p : spawn) centre += p;
    centre /= static_cast<float>(spawn.size());
    for (int i = 1; i <= 3; ++i) {
        GameObject* t = GameObject::Create("Trigger" + std::to_string(i), root->transform);
        // Spawns at (0, 0, 0) and (10, 0, 4) have their centre at x = 5, z = 2, which puts the
        // checkpoints at x = 5 and z = 10, 18 and 26. The height is fixed at 1.5, half the box's
        // 3, so the box reaches from 0 to 3 whatever the height of the spawn points.
        t->transform->SetLocalPosition({centre.x, 1.5f, centre.z + 8.0f * static_cast<float>(i)});
        BoxCollider* box = t->AddComponent<BoxCollider>();
        box->size = {10.0f, 3.0f, 3.0f};
    }
    return root;
}

}  // namespace maps
