/*
 * Holds local placement as the source of truth and derives world values from it on demand. Each
 * setter writes local values and calls MarkDirty, which drops the cached world values here and
 * below, bumps versions and notes the change to listeners; the next read works the value out again
 * through the parent chain and caches it. World setters first convert into the parent's space. An
 * exactly identity parent is skipped, since local and world values are then equal.
 */
#include "platform/core/Transform.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

// QuatToEuler undoes exactly this order, so the two must change together.
Quaternion EulerToQuat(const Vector3& e) {
    Vector3 r = glm::radians(e);
    Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
    return qy * qx * qz;
}

// fmod keeps the sign, so -450 gives -90 and then 270. A tiny negative such as -0.000001 rounds to
// 360 when 360 is added, which the last test turns into 0.
static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

Vector3 QuatToEuler(const Quaternion& qIn) {
    // Inverse of q = qy * qx * qz (rotation matrix R = Ry Rx Rz).
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // glm is column major: m[col][row]
    float sx = -m[2][1]; // R[1][2] = -sin(x)
    // Rounding can push the value just past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]); // R[0][2], R[2][2]
        z = std::atan2(m[0][1], m[1][1]); // R[1][0], R[1][1]
    } else {
        // Looking almost straight up or down, y and z turn about the same axis and only their
        // combination is known. z is set to 0 and y takes it all: (90, 30, 10) comes back as about
        // (90, 20, 0), the same rotation.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return Vector3(Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z)));
}

// Copies the local values only. The copy starts with no parent, children, listener or watcher and
// with empty caches, so it must be attached by SetParent.
Transform::Transform(const Transform& o)
    : Component(o), localPosition_(o.localPosition_), localRotation_(o.localRotation_), localScale_(o.localScale_) {}

namespace {
// Fields of a transform as the driver sees them: position, localPosition, localScale, eulerAngles.
template <class G, class S>
class PropertyAccess final : public FieldAccess {
public:
    PropertyAccess(G g, S s) : get_(g), set_(s) {}
    json Get() const override { return fields::ToJson(get_()); }
    bool Set(const json& v, std::string& err) override {
        Vector3 x;
        // Parsed into a temporary first, so a bad value leaves the transform as it was.
        if (!fields::FromJson(v, x, err)) return false;
        set_(x);
        return true;
    }

private:
    G get_;
    S set_;
};
template <class G, class S> PropertyAccess<G, S> Prop(G g, S s) { return PropertyAccess<G, S>(g, s); }
} // namespace

// Writes go through the setters, so caches, listeners and the watcher follow as for any other
// change.
void Transform::VisitFields(FieldVisitor& v) {
    auto p = Prop([this] { return position(); }, [this](Vector3 x) { SetPosition(x); });
    v.OnField("position", p);
    auto lp = Prop([this] { return localPosition(); }, [this](Vector3 x) { SetLocalPosition(x); });
    v.OnField("localPosition", lp);
    auto ls = Prop([this] { return localScale(); }, [this](Vector3 x) { SetLocalScale(x); });
    v.OnField("localScale", ls);
    auto e = Prop([this] { return eulerAngles(); }, [this](Vector3 x) { SetEulerAngles(x); });
    v.OnField("eulerAngles", e);
}

// MarkDirty calls this again for each child, so the whole subtree is reached. With `turned` false
// the descendants keep their cached rotation and scale.
void Transform::MarkChildrenDirty(bool turned) {
    for (Transform* c : children_) c->MarkDirty(turned);
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    // Marked before the watcher is told, so that a watcher asking for the world position gets the
    // new one.
    MarkDirty(false);
    if (watcher_) watcher_->PositionSet(*this);
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalizing here keeps rounding errors from building up over many small turns.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (!(cached_ & kMatrix)) {
        // translate * rotate * scale, built directly
        const glm::mat3 r = glm::mat3_cast(localRotation_);
        glm::mat4 local(1.0f);
        local[0] = glm::vec4(r[0] * localScale_.x, 0.0f);
        local[1] = glm::vec4(r[1] * localScale_.y, 0.0f);
        local[2] = glm::vec4(r[2] * localScale_.z, 0.0f);
        local[3] = glm::vec4(localPosition_, 1.0f);
        world_ = LocalIsWorld() ? local : parent_->localToWorldMatrix() * local;
        // An exact comparison, because children of an identity parent take their local values as
        // world values without any multiplication.
        identity_ = world_ == glm::mat4(1.0f);
        cached_ |= kMatrix;
    }
    return world_;
}

const glm::mat4& Transform::worldToLocal() const {
    if (!(cached_ & kInverse)) {
        worldInverse_ = glm::inverse(localToWorldMatrix());
        cached_ |= kInverse;
    }
    return worldInverse_;
}

Vector3 Transform::WorkOutPosition() const {
    // Under a holder that is the identity, or at the root, the local value is the world one;
    // otherwise the parent's matrix on the local position (no need to build this one's own).
    if (LocalIsWorld()) worldPosition_ = localPosition_;
    else if (cached_ & kMatrix) worldPosition_ = Vector3(world_[3]);
    else worldPosition_ = Vector3(parent_->localToWorldMatrix() * glm::vec4(localPosition_, 1.0f));
    cached_ |= kPosition;
    return worldPosition_;
}

Quaternion Transform::WorkOutRotation() const {
    // The local turn applies first and the parent's after it, so the factors can't be swapped.
    worldRotation_ = LocalIsWorld() ? localRotation_ : parent_->rotation() * localRotation_;
    cached_ |= kRotation;
    return worldRotation_;
}

Vector3 Transform::WorkOutScale() const {
    // Multiplied per axis, ignoring any rotation between the two: a parent of (2, 1, 1) and a
    // local (1, 3, 1) give (2, 3, 1).
    worldScale_ = LocalIsWorld() ? localScale_ : parent_->lossyScale() * localScale_;
    cached_ |= kScale;
    return worldScale_;
}

// Needs a parent; SetPosition calls it only when LocalIsWorld() is false, which ensures one.
void Transform::SetPositionUnder(const Vector3& p) {
    SetLocalPosition(Vector3(parent_->worldToLocal() * glm::vec4(p, 1.0f)));
}

void Transform::SetPlacement(const Vector3& p, const Quaternion& q, const Vector3& s) {
    if (!LocalIsWorld()) {
        localPosition_ = Vector3(parent_->worldToLocal() * glm::vec4(p, 1.0f));
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    localScale_ = s;
    // One mark for all three values, so the subtree is walked once rather than three times.
    MarkDirty();
    if (watcher_) watcher_->PositionSet(*this);
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent times local, so the parent's part is taken off on the left: under a
    // parent turned 90 about y, a world turn of 120 about y becomes a local 30.
    SetLocalRotation(LocalIsWorld() ? q : glm::inverse(parent_->rotation()) * q);
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocal() * glm::vec4(p, 1.0f));
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }

namespace {
/// Exactly no turn: under a parent turned by this, a child's world rotation is its local one
/// (multiplying by it, or by its inverse, gives back the same numbers, but for the sign of a zero).
/// Read as bits: w is 1 and x, y, z are zeros of either sign (the float compares, NaN-safe, cost
/// three times as much in a call made for every spinning coin every frame).
bool Unturned(const Quaternion& q) {
    // memcpy rather than std::bit_cast: the browser build's library has no bit_cast yet.
    const auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    // The mask drops the sign bit, so -0.0 counts as zero. A w of -1 is the same rotation but is
    // not accepted; it merely takes the longer path.
    return bits(q.w) == bits(1.0f) && ((bits(q.x) | bits(q.y) | bits(q.z)) & 0x7fffffffu) == 0;
}
} // namespace

void Transform::Rotate(const Vector3& euler, Space relativeTo) { Turn(EulerToQuat(euler), relativeTo); }

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    // An axis of length zero can't be normalized and would put NaN into the rotation.
    if (glm::length(axis) == 0.0f) return;
    Turn(glm::angleAxis(glm::radians(degrees), glm::normalize(axis)), relativeTo);
}

void Transform::Turn(const Quaternion& q, Space relativeTo) {
    // Multiplying on the right turns about the object's own axes, on the left about the outer
    // ones.
    if (relativeTo == Space::Self) return SetLocalRotation(localRotation_ * q);
    // Where the parent is not turned the world turn is the local one, with no round trip
    // through the world rotation.
    if (WorldTurnIsLocal()) return SetLocalRotation(q * localRotation_);
    SetRotation(q * rotation());
}

bool Transform::WorldTurnIsLocal() const { return LocalIsWorld() || Unturned(parent_->rotation()); }

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    if (glm::length(axis) == 0.0f) return;
    Quaternion q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    Vector3 pos = position();
    // The offset from the point is turned, then added back: about the origin and the y axis, 90
    // degrees takes (1, 0, 0) to (0, 0, -1).
    SetPosition(point + q * (pos - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 dir = target - position();
    // With the target at the object's own position there is no direction to face, so the rotation
    // stays.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    Vector3 up = worldUp;
    // Looking along the up vector would make the cross product below vanish; with the default up,
    // +z stands in for it.
    if (std::fabs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = Vector3(0, 0, 1);
    // Left-handed look rotation: forward = +z, up = +y, right = up x forward.
    Vector3 right = glm::normalize(glm::cross(up, dir));
    Vector3 newUp = glm::cross(dir, right);
    glm::mat3 m(right, newUp, dir);
    SetRotation(glm::quat_cast(m));
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    // Self uses the object's rotation but not its scale: turned 90 about y, (0, 0, 2) moves it 2
    // along world x.
    SetPosition(position() + (relativeTo == Space::Self ? rotation() * delta : delta));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    if (newParent && newParent->IsChildOf(this)) return; // would make a cycle
    // World values are read before relinking, since they are worked out through the old parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = Vector3(parent_->worldToLocal() * glm::vec4(wp, 1.0f));
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
            Vector3 ps = parent_->lossyScale();
            // Divides out the new parent's scale: a world scale of 6 under a parent of 2 becomes
            // 3. Where the parent's scale is 0 the world value is kept, avoiding a division by
            // zero.
            localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                  ps.z != 0 ? ws.z / ps.z : ws.z);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    MarkDirty();
    if (watcher_) watcher_->PositionSet(*this);
    // Told last, when the child lists and the local placement already match the new parent.
    if (gameObject) gameObject->world().OnParentChanged(gameObject);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& c = parent_->children_;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    // The index counts the siblings without this one: in A, B, C, D, moving A to 2 gives B, C, A,
    // D.
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
}

// Any index past the end is clamped to the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Takes one path part per round and follows the first child of that name, without trying a later
// namesake if the rest of the path fails. An empty path gives nullptr, and "a/" finds the same
// child as "a".
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject && c->gameObject->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// Counts a transform as a child of itself, and gives false for a null `other`. SetParent relies on
// this walk to refuse cycles.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}
