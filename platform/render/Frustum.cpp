/*
 * Builds left-handed camera matrices and culls boxes against planes read out of a view-projection
 * matrix. The plane extraction relies on the -w to w clip depth that the projection here produces,
 * so the two must change together.
 */
#include "platform/render/Frustum.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace render {

Aabb TransformAabb(const Aabb& local, const glm::mat4& world) {
    // Centre and half extents: the world half extent along each axis is |M| * extent.
    glm::vec3 centre = 0.5f * (local.min + local.max);
    glm::vec3 extent = 0.5f * (local.max - local.min);
    glm::vec3 c = glm::vec3(world * glm::vec4(centre, 1.0f));
    glm::vec3 e(0.0f);
    // Absolute values keep the extents from cancelling: turned 45 degrees about y, a unit cube's x
    // half extent is 0.354 + 0.354 = 0.707.
    for (int col = 0; col < 3; ++col) e += glm::abs(glm::vec3(world[col])) * extent[col];
    return Aabb{c - e, c + e};
}

glm::mat4 ProjectionMatrix(const Camera& camera, float aspect) {
    float fov = glm::radians(std::clamp(camera.fovYDegrees, 1.0f, 179.0f));
    float nearPlane = std::max(camera.nearPlane, 1e-4f);
    float farPlane = std::max(camera.farPlane, nearPlane * 1.001f);
    if (!(aspect > 1e-6f) || !std::isfinite(aspect)) aspect = 1.0f;
    return glm::perspectiveLH_NO(fov, aspect, nearPlane, farPlane);
}

glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation) {
    // The conjugate undoes the rotation only for a unit quaternion. The translation applies first,
    // moving the camera to the origin.
    return glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(glm::mat4(1.0f), -position);
}

glm::mat4 LookAtView(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
    return glm::lookAtLH(eye, target, up);
}

Frustum Frustum::FromMatrix(const glm::mat4& m) {
    // Rows of the matrix; plane i is row3 ± row(i / 2).
    glm::vec4 row[4];
    // glm stores columns, so row r gathers element r of each column.
    for (int r = 0; r < 4; ++r) row[r] = glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
    Frustum f{};
    for (int i = 0; i < 6; ++i) {
        glm::vec4 p = (i % 2 == 0) ? row[3] + row[i / 2] : row[3] - row[i / 2];
        float len = glm::length(glm::vec3(p));
        // A unit normal leaves the sign test unchanged; a zero normal is kept to avoid dividing by
        // zero.
        f.planes[i] = len > 0.0f ? p / len : p;
    }
    return f;
}

bool Frustum::Intersects(const Aabb& box) const {
    for (const glm::vec4& p : planes) {
        // The box corner furthest along the plane normal.
        glm::vec3 v(p.x >= 0.0f ? box.max.x : box.min.x, p.y >= 0.0f ? box.max.y : box.min.y,
                    p.z >= 0.0f ? box.max.z : box.min.z);
        if (glm::dot(glm::vec3(p), v) + p.w < 0.0f) return false;
    }
    return true;
}

}  // namespace render
