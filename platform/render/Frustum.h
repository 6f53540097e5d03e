#pragma once
// Camera matrices and view-frustum tests, on the CPU. The renderer uses them to cull; game code
// may use the same matrices to turn screen points into rays.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include "platform/render/RenderList.h"

namespace render {

/// An axis-aligned box.
struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

/// The world-space box around `local` carried by `world` (exact for the box's corners).
Aabb TransformAabb(const Aabb& local, const glm::mat4& world);

/// Left-handed perspective projection of the camera for a viewport of the given aspect (w / h),
/// GL clip space (z from -w to w).
glm::mat4 ProjectionMatrix(const Camera& camera, float aspect);
/// World -> view matrix of a camera standing at `position` with orientation `rotation`
/// (identity looks along +z with +y up).
glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation);
/// World -> view matrix of a camera at `eye` looking at `target`.
glm::mat4 LookAtView(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up = {0, 1, 0});

/// The six planes of a view-projection matrix (GL clip space), pointing inwards.
struct Frustum {
    glm::vec4 planes[6];

    static Frustum FromMatrix(const glm::mat4& viewProjection);
    /// False only when the box is wholly outside one plane (a box near a corner may pass).
    bool Intersects(const Aabb& box) const;
};

}  // namespace render
