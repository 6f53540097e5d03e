#pragma once
// Building blocks of the low-poly models: primitives made once, and a kit that places them by
// centre, size and rotation and bakes them into one mesh shaded by face direction.
#include <algorithm>
#include <vector>
#include <glm/gtc/matrix_transform.hpp>
#include "content/Palette.h"
#include "platform/core/Transform.h"
#include "platform/render/Meshes.h"

namespace models {

using render::MeshData;
using render::MeshPart;

// ---------------------------------------------------------------------------------------------
// Primitives, made once.

inline const MeshData& BoxPrim() { static const MeshData m = render::MakeBox(); return m; }
inline const MeshData& CylPrim() { static const MeshData m = render::MakeCylinder(10); return m; }
inline const MeshData& CylFinePrim() { static const MeshData m = render::MakeCylinder(18); return m; }
inline const MeshData& HexPrim() { static const MeshData m = render::MakeCylinder(6); return m; }
inline const MeshData& ConePrim() { static const MeshData m = render::MakeCone(8); return m; }
inline const MeshData& BallPrim() { static const MeshData m = render::MakeSphere(8, 6); return m; }
inline const MeshData& PyramidPrim() { static const MeshData m = render::MakePyramid(); return m; }
inline const MeshData& RoofPrim() { static const MeshData m = render::MakeRoofPrism(); return m; }

// A model under construction: primitives placed by centre, size and rotation (degrees).
class Kit {
public:
    void Part(const MeshData& prim, Vector3 centre, Vector3 size, Color c, Vector3 euler = Vector3(0.0f)) {
        glm::mat4 m = glm::translate(glm::mat4(1.0f), centre) * glm::mat4_cast(EulerToQuat(euler)) *
                      glm::scale(glm::mat4(1.0f), size);
        parts_.push_back(MeshPart{prim, m, c});
    }
    void Box(Vector3 c, Vector3 s, Color col, Vector3 e = Vector3(0.0f)) { Part(BoxPrim(), c, s, col, e); }
    void Cyl(Vector3 c, Vector3 s, Color col, Vector3 e = Vector3(0.0f)) { Part(CylPrim(), c, s, col, e); }
    void CylFine(Vector3 c, Vector3 s, Color col, Vector3 e = Vector3(0.0f)) { Part(CylFinePrim(), c, s, col, e); }
    void Hex(Vector3 c, Vector3 s, Color col, Vector3 e = Vector3(0.0f)) { Part(HexPrim(), c, s, col, e); }
    void Cone(Vector3 c, Vector3 s, Color col, Vector3 e = Vector3(0.0f)) { Part(ConePrim(), c, s, col, e); }
    void Ball(Vector3 c, Vector3 s, Color col, Vector3 e = Vector3(0.0f)) { Part(BallPrim(), c, s, col, e); }
    void Pyramid(Vector3 c, Vector3 s, Color col, Vector3 e = Vector3(0.0f)) { Part(PyramidPrim(), c, s, col, e); }
    void Roof(Vector3 c, Vector3 s, Color col, Vector3 e = Vector3(0.0f)) { Part(RoofPrim(), c, s, col, e); }

    /// A wheel: a cylinder lying along x.
    void Wheel(Vector3 c, float diameter, float width, Color col = palette::kTyre) {
        Cyl(c, {diameter, width, diameter}, col, {0.0f, 0.0f, 90.0f});
    }

    /// Bakes the parts into one mesh scaled by `scale` and shaded by face direction.
    MeshData Build(Vector3 scale = Vector3(1.0f)) const {
        MeshData m = render::MakeMerged(parts_);
        for (render::Vertex& v : m.vertices) {
            v.position *= scale;
            glm::vec3 n = v.normal;
            // Light from above and the sun side; undersides darker.
            float shade = 0.80f + 0.20f * n.y + 0.07f * n.x - 0.05f * n.z;
            if (n.y < 0.0f) shade = 0.80f + 0.12f * n.y;
            shade = std::clamp(shade, 0.62f, 1.0f);
            v.color = Color(glm::vec3(v.color) * shade, v.color.a);
        }
        render::ComputeBounds(m);
        return m;
    }

private:
    std::vector<MeshPart> parts_;
};

}  // namespace models
