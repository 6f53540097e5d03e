#pragma once
// Low-poly models of the toy city, one merged mesh per kind of map object.
//
// Every model stands on the ground (its base at y = 0), centred on x and z, its front along +z,
// at the natural size of its kind. Its body is white in the vertex colours, so the material
// tint paints it (a red car, a yellow taxi); details carry their own colours, which the tint
// tints too. Faces are lightly shaded in the vertex colours by their direction, so
// models keep their shape under the unlit shader too.
//
// Meshes are built and registered once per process and shared: every car draws the same mesh.
#include <string>
#include <vector>
#include "platform/core/Transform.h"
#include "platform/render/RenderList.h"

namespace models {

/// A moving part of a model: a separate mesh on a child object (a radar dish, windmill sails,
/// a tank turret) that a behaviour turns.
struct MovingPart {
    std::string name;      ///< the child's name, as the behaviour looks it up
    render::MeshId mesh = 0;
    Vector3 offset{0.0f};  ///< the child's local position, in natural-size units
};

/// The meshes of one kind.
struct Model {
    render::MeshId body = 0;
    std::vector<MovingPart> parts;
};

/// Every kind a map may use, in a fixed order.
const std::vector<std::string>& Kinds();
/// Natural size of a kind (width x, height y, depth z) as content/maps/kinds.json gives it (the
/// map generator reads the same table); (1, 1, 1) for an unknown kind.
Vector3 NaturalSize(const std::string& kind);
/// The size class a kind has by default, from kinds.json; 0 for an unknown kind.
int DefaultClass(const std::string& kind);

/// The model of a kind, built on first use. An unknown kind gets a plain white box of unit size.
const Model& ModelOf(const std::string& kind);

// Meshes of things that are not map objects.
render::MeshId GoldCoinMesh();    ///< a coin standing upright, diameter 1.2, centred at the origin
render::MeshId UnitBoxMesh();     ///< cube of side 1 centred at the origin (decor, volumes)
render::MeshId UnitPlaneMesh();   ///< 1 x 1 square in the XZ plane facing +y
render::MeshId DiscMesh();        ///< flat cylinder, diameter 1, height 1, 24 segments
render::MeshId StarPlateMesh();   ///< a flat five-pointed star, diameter 1, height 1
render::MeshId IslandMesh();      ///< a low rocky island with a beach and trees, diameter 1 x height 1
render::MeshId CloudMesh();       ///< a puffy cloud, about 1 x 0.4 x 0.6

// Pedestal pieces, each about 1 across and flat, centred at the origin.
render::MeshId CrystalPlateMesh();  ///< a hexagonal plate ringed by six crystal spikes
render::MeshId LotusMesh();         ///< eight petals around a round heart
render::MeshId RainbowDiscMesh();   ///< six stacked concentric discs in rainbow colours
render::MeshId FlameCrownMesh();    ///< a ring of flame tongues

}  // namespace models
