#pragma once
// The mesh registry and the procedural primitives the toy city is built from.
//
// Every primitive has unit size and is centred at the origin (it fits the box -0.5..0.5 on each
// axis), with flat faces where the shape has edges, outward normals and triangles wound
// counter-clockwise seen from outside in the left-handed world. Content scales and places them
// with the item's world matrix, or bakes several into one mesh with MakeMerged.
#include <vector>
#include <glm/glm.hpp>
#include "platform/render/RenderList.h"

namespace render {

/// Stores a mesh (bounds recomputed from its vertices) and returns its id, never 0. A mesh with
/// an index out of range or a partial triangle is refused: 0, with a warning in the log.
MeshId RegisterMesh(MeshData mesh);
/// The registered mesh, or nullptr for 0, unknown and released ids. The pointer stays valid until
/// the mesh is released.
const MeshData* GetMesh(MeshId id);
/// Number of meshes registered so far.
size_t MeshCount();

/// Frees a mesh nobody draws any more (made for one build of a scene, which has gone). Its id is
/// never handed out again. 0, unknown and already released ids are ignored.
void ReleaseMesh(MeshId id);
/// The ids released since `cursor`, which moves past them: how a renderer finds the copies it
/// should drop. Start with a cursor of 0.
std::vector<MeshId> ReleasedMeshesSince(size_t& cursor);
/// Meshes registered and not released.
size_t LiveMeshCount();

/// Sets boundsMin / boundsMax to the box around the vertices (both zero for an empty mesh).
void ComputeBounds(MeshData& mesh);

MeshData MakeBox();                                   ///< cube of side 1
MeshData MakePlane();                                 ///< 1 x 1 square in the XZ plane, facing +y
MeshData MakeCylinder(int segments = 16);             ///< diameter 1, height 1, smooth side, capped
MeshData MakeCone(int segments = 12);                 ///< base diameter 1 at y -0.5, tip at y 0.5, faceted
MeshData MakeSphere(int segments = 12, int rings = 8); ///< diameter 1, smooth
MeshData MakePyramid();                               ///< square base at y -0.5, tip at y 0.5
MeshData MakeRoofPrism();                             ///< gable roof: ridge along x at y 0.5, eaves at z ±0.5

/// One piece of a merged mesh: a primitive, where it goes and its colour.
struct MeshPart {
    MeshData mesh;
    glm::mat4 transform{1.0f};
    glm::vec4 color{1.0f};
};
/// Bakes the parts into one mesh: positions and normals transformed (mirroring transforms keep
/// the winding right), part colour multiplied into the vertex colours, bounds computed.
MeshData MakeMerged(const std::vector<MeshPart>& parts);

/// What a mesh can be drawn as when it covers a few pixels: the box of its bounds, each face in
/// the mean colour (by area) of the mesh's triangles facing most that way, or of the whole mesh
/// where none does. Its uv are the box's own: only for untextured drawing.
MeshData MakeStandIn(const MeshData& mesh);

}  // namespace render
