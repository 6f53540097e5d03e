#pragma once
// The match maps as data: content/maps/mapN.json (written by tools/gen_maps.py, whose header
// describes the format) read into plain structures, and the map variant built from them.
#include <string>
#include <vector>
#include "platform/core/GameObject.h"

namespace maps {

constexpr int kMapCount = 4;

/// A swallowable object of the map.
struct MapObject {
    std::string kind;
    int cls = 0;                        ///< size class 0..4
    Vector3 pos{0.0f};                  ///< centre of the footprint on the ground
    float rotY = 0.0f;                  ///< degrees about +y; 0 faces +z
    float scale = 1.0f;                 ///< uniform, times the kind's natural size
    Color color{1.0f};
    std::string tag = "Untagged";
    std::vector<Vector3> route;         ///< closed loop of waypoints (route tags only)
    float speed = 0.0f;                 ///< route speed, units per second
};

/// A flat box that is drawn and never touched (roads, sidewalks, fields, water).
struct DecorBox {
    Vector3 pos{0.0f};
    Vector3 size{1.0f};
    float rotY = 0.0f;
    Color color{1.0f};
};

struct MapData {
    std::string name;                   ///< "downtown", ...
    std::string title;                  ///< Chinese title
    Color ground{0.5f, 0.76f, 0.4f, 1.0f};
    std::vector<DecorBox> decor;
    std::vector<MapObject> objects;
    std::vector<Vector3> spawn;
    bool loaded = false;                ///< the file was read and parsed
};

/// Reads a map file. A missing or damaged file logs an error and gives an empty map; entries that
/// don't fit the format are skipped (with one warning per file).
MapData LoadMapFile(const std::string& path);
/// The file of map `number` (1..4) in the content folder.
std::string MapPath(int number);
/// LoadMapFile(MapPath(number)).
MapData LoadMap(int number);

/// Builds a map variant under `parent`: an object `name` tagged "Map" holding the ground, the
/// decor, every object (renderer, trigger collider, Object_Control, routes and the creatures'
/// and props' behaviours), the spawn points "PlayerPoint" and the hint checkpoints "Trigger1".."3".
GameObject* BuildMap(const MapData& map, const std::string& name, Transform* parent);

}  // namespace maps
