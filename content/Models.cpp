// The table of the map's kinds: for each, its drawing (the builders in ModelBuilders.h, one file
// a family), the size that drawing is made at and its moving part; the kinds' sizes and classes
// read once from content/maps/kinds.json (the one table of them, which the map generator reads
// too); and each kind's model, built on first use and stretched to the kind's size.
#include "content/Models.h"

#include <cmath>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include "content/ModelBuilders.h"
#include "platform/device/FileSystem.h"
#include "platform/device/Log.h"
#include "platform/render/Meshes.h"

namespace models {
namespace {

using namespace builders;

struct KindDef {
    const char* name;
    Vector3 drawn;     ///< the size the builder's drawing is made at (not the kind's size)
    void (*build)(Kit&);
    void (*buildPart)(Kit&) = nullptr;
    const char* partName = nullptr;
    Vector3 partOffset{0.0f};
};

const std::vector<KindDef>& Defs() {
    static const std::vector<KindDef> defs = {
        {"person", {0.5f, 1.7f, 0.5f}, Person},
        {"soldier", {0.55f, 1.75f, 0.55f}, Soldier},
        {"chick", {0.4f, 0.4f, 0.5f}, Chick},
        {"cone", {0.5f, 0.75f, 0.5f}, TrafficCone},
        {"bench", {1.0f, 0.55f, 0.45f}, Bench},
        {"hydrant", {0.4f, 0.75f, 0.4f}, Hydrant},
        {"crate", {0.9f, 0.9f, 0.9f}, Crate},
        {"sign", {0.8f, 1.8f, 0.15f}, Sign},
        {"pinwheel", {0.6f, 2.3f, 0.3f}, PinwheelStick, PinwheelWheel, "Wheel", {0.0f, 1.95f, 0.1f}},
        {"buoy", {1.0f, 1.6f, 1.0f}, Buoy},
        {"car", {1.8f, 1.4f, 3.8f}, Car},
        {"taxi", {1.8f, 1.5f, 3.8f}, Taxi},
        {"jeep", {1.9f, 1.7f, 3.4f}, Jeep},
        {"tree", {2.6f, 5.0f, 2.6f}, Tree},
        {"pine", {2.2f, 6.0f, 2.2f}, Pine},
        {"bush", {1.6f, 1.1f, 1.6f}, Bush},
        {"cow", {1.0f, 1.5f, 2.2f}, Cow},
        {"lamp", {0.5f, 5.0f, 1.6f}, Lamp},
        {"tractor", {2.0f, 2.4f, 3.4f}, Tractor},
        {"forklift", {1.4f, 2.2f, 2.6f}, Forklift},
        {"tank", {3.2f, 2.3f, 5.6f}, TankHull, TankTurret, "turret", {0.0f, 1.45f, -0.3f}},
        {"boat", {3.0f, 2.6f, 7.0f}, Boat},
        {"house", {6.0f, 5.5f, 6.0f}, House},
        {"kiosk", {5.0f, 3.5f, 4.0f}, Kiosk},
        {"bus", {2.6f, 3.2f, 9.0f}, Bus},
        {"barn", {8.0f, 7.0f, 10.0f}, Barn},
        {"container", {2.6f, 2.8f, 7.5f}, Container},
        {"radar", {6.0f, 8.0f, 6.0f}, RadarBase, RadarTurret, "radar_turret", {0.0f, 4.6f, 0.0f}},
        {"helicopter", {4.0f, 3.3f, 10.0f}, Helicopter, RotorMain, "rotor_main", {0.0f, 3.1f, 1.2f}},
        {"windmill", {8.0f, 16.0f, 8.0f}, WindmillBody, WindmillSails, "Sails", {0.0f, 11.0f, 2.6f}},
        {"apartment", {12.0f, 20.0f, 12.0f}, Apartment},
        {"tower", {11.0f, 28.0f, 11.0f}, Tower},
        {"hangar", {16.0f, 13.0f, 20.0f}, Hangar},
        {"warehouse", {14.0f, 10.0f, 20.0f}, Warehouse},
        {"watertower", {8.0f, 18.0f, 8.0f}, WaterTower},
        {"lighthouse", {7.0f, 26.0f, 7.0f}, Lighthouse, LighthouseBeacon, "Beacon", {0.0f, 22.0f, 0.0f}},
        {"skyscraper", {20.0f, 55.0f, 20.0f}, Skyscraper},
        {"stadium", {30.0f, 16.0f, 28.0f}, Stadium},
        {"crane", {16.0f, 46.0f, 22.0f}, Crane},
    };
    return defs;
}

const KindDef* FindDef(const std::string& kind) {
    for (const KindDef& d : Defs())
        if (kind == d.name) return &d;
    return nullptr;
}

// Sizes and classes of the kinds, read once from content/maps/kinds.json: the one table of them,
// which the map generator reads too. A kind the file doesn't list (or a file missing or damaged)
// is logged; its model is then drawn at the builder's own size, of class 0.
struct KindTable {
    std::map<std::string, Vector3> size;
    std::map<std::string, int> cls;
};

const KindTable& Table() {
    static const KindTable table = [] {
        KindTable t;
        const std::string path = std::string(TORNADO_CONTENT_DIR) + "/maps/kinds.json";
        std::string text, error;
        if (!FileSystem::ReadText(path, text, &error)) {
            Debug::LogError("kinds: cannot read " + path + ": " + error);
            return t;
        }
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (!j.is_object()) {
            Debug::LogError("kinds: " + path + " is not a JSON object");
            return t;
        }
        for (auto& [name, entry] : j.items()) {
            if (!entry.is_object()) continue;
            auto s = entry.find("size");
            if (s != entry.end() && s->is_array() && s->size() == 3 && (*s)[0].is_number() &&
                (*s)[1].is_number() && (*s)[2].is_number()) {
                Vector3 v((*s)[0].get<float>(), (*s)[1].get<float>(), (*s)[2].get<float>());
                if (v.x > 0.0f && v.y > 0.0f && v.z > 0.0f && std::isfinite(v.x + v.y + v.z)) t.size[name] = v;
            }
            auto c = entry.find("class");
            if (c != entry.end() && c->is_number_integer()) t.cls[name] = c->get<int>();
        }
        for (const KindDef& d : Defs())
            if (!t.size.count(d.name) || !t.cls.count(d.name))
                Debug::LogError(std::string("kinds: ") + path + " gives no size or class of " + d.name);
        return t;
    }();
    return table;
}

std::mutex& CacheMutex() { static std::mutex m; return m; }

}  // namespace

const std::vector<std::string>& Kinds() {
    static const std::vector<std::string> kinds = [] {
        std::vector<std::string> v;
        for (const KindDef& d : Defs()) v.push_back(d.name);
        return v;
    }();
    return kinds;
}

Vector3 NaturalSize(const std::string& kind) {
    const KindTable& t = Table();
    auto it = t.size.find(kind);
    if (it != t.size.end()) return it->second;
    const KindDef* def = FindDef(kind);
    return def ? def->drawn : Vector3(1.0f);
}

int DefaultClass(const std::string& kind) {
    const KindTable& t = Table();
    auto it = t.cls.find(kind);
    return it == t.cls.end() ? 0 : it->second;
}

namespace {

Model MakeModel(const std::string& kind) {
    Model model;
    const KindDef* def = FindDef(kind);
    if (!def) {
        Kit k;
        k.Box({0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, kBody);
        model.body = render::RegisterMesh(k.Build());
        return model;
    }
    const Vector3 stretch = NaturalSize(kind) / def->drawn;
    Kit body;
    def->build(body);
    model.body = render::RegisterMesh(body.Build(stretch));
    if (def->buildPart) {
        Kit part;
        def->buildPart(part);
        model.parts.push_back(
            MovingPart{def->partName, render::RegisterMesh(part.Build(stretch)), def->partOffset * stretch});
    }
    return model;
}

}  // namespace

const Model& ModelOf(const std::string& kind) {
    std::lock_guard<std::mutex> lock(CacheMutex());
    static std::map<std::string, Model> cache;
    auto it = cache.find(kind);
    if (it == cache.end()) it = cache.emplace(kind, MakeModel(kind)).first;
    return it->second;
}

}  // namespace models
