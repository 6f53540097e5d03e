#pragma once
// Placement in the scene: local position, rotation and scale under a parent, and the world
// values derived from them. Euler angles are in degrees and applied in the order z, x, y
// (q = qy * qx * qz), as a scene editor shows them.
#include <string_view>
#include <vector>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include "platform/core/Component.h"

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Quaternion = glm::quat;
using Color = glm::vec4;

enum class Space { Self, World };

class Transform;
/// Hears that a transform's world placement or its object's activity may have changed, so that
/// what keeps placed things (the physics broad phase) looks only at what moved.
class TransformListener {
public:
    virtual void TransformChanged(Transform& t) = 0;

protected:
    ~TransformListener() = default;
};

/// Hears that a transform's own local position was set or its parent changed: not a holder's
/// move, a turn or a scale. What lays out UI elements looks only at the elements moved by hand.
class PositionWatcher {
public:
    virtual void PositionSet(Transform& t) = 0;

protected:
    ~PositionWatcher() = default;
};

namespace vec3 {
inline const Vector3 up{0, 1, 0};
inline const Vector3 forward{0, 0, 1};
inline const Vector3 right{1, 0, 0};
inline const Vector3 zero{0, 0, 0};
inline const Vector3 one{1, 1, 1};
/// Moves `current` towards `target` by at most `maxDelta` (lands exactly on target when close).
inline Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    const Vector3 d = target - current;
    const float dist = glm::length(d);
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}
inline float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
} // namespace vec3

Quaternion EulerToQuat(const Vector3& degrees);
Vector3 QuatToEuler(const Quaternion& q); ///< degrees, each in [0, 360)

class Transform final : public Component {
public:
    COMPONENT(Transform)
    Transform() = default;
    Transform(const Transform& o);
    void VisitFields(FieldVisitor& v) override;

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(EulerToQuat(e)); }

    Vector3 position() const {
        if (cached_ & kPosition) return worldPosition_;
        if (LocalIsWorld()) return localPosition_; // at the root or under an identity holder
        return WorkOutPosition();
    }
    Quaternion rotation() const {
        if (cached_ & kRotation) return worldRotation_;
        if (LocalIsWorld()) return localRotation_;
        return WorkOutRotation();
    }
    Vector3 eulerAngles() const { return QuatToEuler(rotation()); }
    Vector3 lossyScale() const { return (cached_ & kScale) ? worldScale_ : WorkOutScale(); }
    void SetPosition(const Vector3& p) {
        if (LocalIsWorld()) SetLocalPosition(p);
        else SetPositionUnder(p);
    }
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e) { SetRotation(EulerToQuat(e)); }
    /// World position and rotation and local scale in one change.
    void SetPlacement(const Vector3& worldPosition, const Quaternion& worldRotation, const Vector3& localScale);

    const glm::mat4& localToWorldMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 forward() const { return rotation() * vec3::forward; }
    Vector3 up() const { return rotation() * vec3::up; }
    Vector3 right() const { return rotation() * vec3::right; }

    /// Rotates by Euler angles (degrees) about the object's own axes or the world axes.
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    /// Rotates by the turn `q` (a unit quaternion, such as one frame's spin worked out once)
    /// about the object's own axes or the world axes.
    void Turn(const Quaternion& q, Space relativeTo = Space::Self);
    /// A turn about the world axes is the same turn of the local rotation: there is no parent,
    /// or the parent is not turned. It can change only when the parent or its version does.
    bool WorldTurnIsLocal() const;
    /// Rotates about `axis` through `point` (world space), moving and turning the object.
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    /// Turns so that forward points at `target` (world space).
    void LookAt(const Vector3& target, const Vector3& worldUp = vec3::up);
    void Translate(const Vector3& delta, Space relativeTo = Space::Self);

    Transform* parent() const { return parent_; }
    /// Re-parents. With worldPositionStays the world placement is kept, else the local values.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    /// The child at `index`, or nullptr when out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    /// A direct child by name, or a path "a/b/c" of child names; inactive children included.
    Transform* Find(std::string_view nameOrPath) const;
    Transform* root() const;
    bool IsChildOf(const Transform* other) const;

    /// Bumped whenever this transform's world placement may have changed.
    uint32_t version() const { return version_; }

    /// One listener per transform (nullptr: none). It hears once of the changes made until it
    /// calls ClearChangeNote(), so a transform that moves many times between two looks costs one
    /// note; a change of the parent's placement counts as a change of this one.
    void SetListener(TransformListener* l) {
        listener_ = l;
        changeNoted_ = false;
    }
    TransformListener* listener() const { return listener_; }
    void ClearChangeNote() { changeNoted_ = false; }
    /// Tells the listener without a change of placement (the object's activity changed).
    void NoteChange() {
        if (listener_ && !changeNoted_) {
            changeNoted_ = true;
            listener_->TransformChanged(*this);
        }
    }

    /// One watcher per transform (nullptr: none).
    void SetWatcher(PositionWatcher* w) { watcher_ = w; }
    PositionWatcher* watcher() const { return watcher_; }

private:
    friend class World;
    /// `turned`: the world rotation or scale may have changed too, not only the position.
    /// Inline: most transforms marked (a coin, a route mover's car) have no listener to tell
    /// and nothing below them.
    void MarkDirty(bool turned = true) {
        // A move leaves the world rotation and scale of this transform and those below as they were.
        cached_ &= turned ? 0 : static_cast<uint8_t>(kRotation | kScale);
        version_++;
        NoteChange();
        if (!children_.empty()) MarkChildrenDirty(turned);
    }
    void MarkChildrenDirty(bool turned);
    Vector3 localPosition_{0.0f};
    // World values, each worked out when first asked for after a change.
    enum : uint8_t { kMatrix = 1, kInverse = 2, kRotation = 4, kScale = 8, kPosition = 16 };
    mutable uint8_t cached_ = 0;
    mutable bool identity_ = false; ///< the world matrix is exactly the identity (valid with kMatrix)
    bool changeNoted_ = false;
    uint32_t version_ = 1;
    Transform* parent_ = nullptr;
    TransformListener* listener_ = nullptr;
    PositionWatcher* watcher_ = nullptr;
    std::vector<Transform*> children_;
    mutable Vector3 worldPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};
    mutable Quaternion worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vector3 worldScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 worldInverse_{1.0f};

    const glm::mat4& worldToLocal() const;
    void SetPositionUnder(const Vector3& p); ///< SetPosition below a parent that is not the identity
    Vector3 WorkOutPosition() const;
    Quaternion WorkOutRotation() const;
    Vector3 WorkOutScale() const;
    /// A holder at the origin, unturned and unscaled: what is below it has world = local values.
    bool IsIdentity() const {
        if (!(cached_ & kMatrix)) localToWorldMatrix();
        return identity_;
    }
    /// The parent's placement changes nothing (no parent, or one that is the identity).
    bool LocalIsWorld() const { return !parent_ || parent_->IsIdentity(); }
};
