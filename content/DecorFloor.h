#pragma once
// The map's ground and its decor (roads, lane marks, pavements, fields, water: flat boxes lying on
// the ground and on each other) baked into one mesh of what can be seen of them from above.
#include <vector>
#include <glm/glm.hpp>
#include "content/MapLoader.h"
#include "platform/render/RenderList.h"

namespace maps {

/// The bare ground the decor lies on: an x-z rectangle at y 0 and its colour.
struct Ground {
    glm::vec2 lo{0.0f}, hi{0.0f};
    Color color{1.0f};
};

/// Sides that rise less than this above their neighbour are left out (the lane marks on a road,
/// 0.0145 above it): seen from the match camera they are never a quarter of a pixel tall.
inline constexpr float kUnseenRise = 0.016f;

/// One mesh for the ground and all of `decor` on it, drawn with the lit opaque shader and a white
/// material.
///
/// Boxes that stand on the ground square to the axes (turned by whole quarters) and the ground
/// become one layer: where several lie on top of each other only the highest top is kept (of
/// equal heights, the box listed first), its rectangles allowed to run on under higher tops so
/// that no seam opens between neighbours; of their sides only what rises above what stands next
/// to it by kUnseenRise at least (a lower top goes on under a side left out), in the colour of the
/// box whose side it is. No bottoms: the floor lies on the ground. Any other box is kept whole.
/// Seen from above it looks as the ground with the boxes on it did, in fewer triangles and without
/// the ground shaded under everything. When everything lies inside the ground's rectangle the mesh
/// says it covers its footprint (the renderer then spares what lies below it).
render::MeshData FloorMesh(const std::vector<DecorBox>& decor, const Ground& ground);

}  // namespace maps
