/*
 * Connects game objects, components and behaviours to the World that holds them. The methods here
 * mostly keep an object's own flags and component list, and pass anything with wider effects, such
 * as activation, destruction, cloning, timed calls and routines, to that world. Calls that start
 * from an existing object use its own world, while searches and parentless creation use the
 * current one. The awaiters at the end only note in a routine's promise when it should resume.
 */
#include "platform/core/GameObject.h"
#include <stdexcept>
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace {
World& CurrentWorld() {
    World* w = World::Current();
    if (!w) throw std::logic_error("no world exists");
    return *w;
}
} // namespace

// The Transform is made here, so it is the first component, and its own `transform` points to
// itself. Unlike components added later, it is not announced through OnAdded.
GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world) {
    auto t = std::make_unique<Transform>();
    t->gameObject = this;
    t->transform = t.get();
    transform = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

// A parent decides the world, even when another world is current. Without one a current world must
// exist, or CurrentWorld throws.
GameObject* GameObject::Create(std::string name, Transform* parent) {
    World& w = parent && parent->gameObject ? parent->gameObject->world() : CurrentWorld();
    return w.CreateObject(std::move(name), parent);
}

// The flag changes before the world is told, so the world sees the new state. Setting the same
// value again does nothing, which avoids repeated notices.
void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    world_->OnActiveChanged(this);
}

// The back pointers are set and ownership taken before OnAdded, so whatever the world does there
// finds a component that is already attached. The returned pointer is not owning.
Component* GameObject::AddComponentInternal(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject = this;
    raw->transform = transform;
    components_.push_back(std::move(c));
    world_->OnAdded(this, raw);
    return raw;
}

// Matches the exact type name only, so asking for a base class does not find a derived component.
// With several of one type, the earliest added wins.
Component* GameObject::GetComponentByTypeName(std::string_view type) const {
    for (const auto& c : components_)
        if (type == c->TypeName()) return c.get();
    return nullptr;
}

namespace {
// The first active object, in hierarchy order, that `match` accepts.
template <class Match>
GameObject* FindFirst(Match&& match) {
    GameObject* found = nullptr;
    // Returning false from the callback ends the walk at the first match; the last argument keeps
    // inactive objects out.
    CurrentWorld().ForEachObject(
        [&](GameObject* go) {
            if (!match(go)) return true;
            found = go;
            return false;
        },
        false);
    return found;
}
} // namespace

GameObject* GameObject::Find(std::string_view n) {
    return FindFirst([n](GameObject* go) { return go->name == n; });
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    return FindFirst([t](GameObject* go) { return go->tag == t; });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    CurrentWorld().ForEachObject(
        [&](GameObject* go) {
            if (go->tag == t) out.push_back(go);
            return true;
        },
        false);
    return out;
}

// Only marks the object, so it can still be reached for now; Engine::Frame flushes destroyed
// objects at the end of the frame. Null is ignored.
void Destroy(GameObject* go, float delay) {
    if (go) go->world().MarkForDestroy(go, delay);
}
void Destroy(Component* c, float delay) {
    if (c && c->gameObject) c->gameObject->world().MarkForDestroy(c, delay);
}
void DestroyImmediate(GameObject* go) {
    if (go) go->world().DestroyNow(go);
}
void DontDestroyOnLoad(GameObject* go) {
    if (go) go->world().MakePersistent(go);
}

// Unlike Destroy, this throws on null, since there would be no object to return. The copy is made
// in the original's world, whichever world is current.
GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) throw MissingReference("Instantiate of a missing object");
    return original->world().Clone(original, parent, worldPositionStays);
}

// The pose is set after cloning, so it replaces whatever the copy took from the original.
GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    GameObject* go = Instantiate(original, parent, true);
    go->transform->SetPosition(position);
    go->transform->SetRotation(rotation);
    return go;
}

// ---- Component / Behaviour -------------------------------------------------------------------

const std::string& Component::name() const { return gameObject->name; }
const std::string& Component::tag() const { return gameObject->tag; }
// Gives false on a component with no object, whereas name() and tag() need one.
bool Component::CompareTag(std::string_view t) const { return gameObject && gameObject->tag == t; }

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject && gameObject->activeInHierarchy(); }

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (gameObject) gameObject->world().OnBehaviourEnabledChanged(this);
}

// Does nothing unless the behaviour is marked idle for fixed updates, so repeated calls cost
// little.
void Behaviour::WakeFixedUpdate() {
    if ((asleep_ & kIdleFixed) && gameObject) gameObject->world().WakeFixed(this);
}

void Behaviour::Invoke(std::string_view n, float delay) { gameObject->world().AddTimedCall(this, std::string(n), delay, 0.0f); }
// A rate of 0 means a single call, and negative rates are turned into 0: InvokeRepeating("Tick",
// 2, -1) equals Invoke("Tick", 2).
void Behaviour::InvokeRepeating(std::string_view n, float delay, float rate) {
    gameObject->world().AddTimedCall(this, std::string(n), delay, rate > 0 ? rate : 0.0f);
}
void Behaviour::CancelInvoke() { gameObject->world().CancelTimedCalls(this, "", true); }
void Behaviour::CancelInvoke(std::string_view n) { gameObject->world().CancelTimedCalls(this, n, false); }
bool Behaviour::IsInvoking(std::string_view n) const { return gameObject->world().HasTimedCall(this, n); }

// The name is looked up through the behaviour's ROUTINES list, and an unknown one throws here
// rather than being silently ignored. The other overload takes a routine already made, with the
// name StopCoroutine can find it by.
void Behaviour::StartCoroutine(std::string_view n) {
    Routine r;
    if (!MakeRoutine(n, r)) throw std::runtime_error("no routine named " + std::string(n) + " on " + TypeName());
    gameObject->world().AddRoutine(this, std::string(n), std::move(r));
}
void Behaviour::StartCoroutine(Routine routine, std::string n) {
    gameObject->world().AddRoutine(this, std::move(n), std::move(routine));
}
void Behaviour::StopCoroutine(std::string_view n) { gameObject->world().StopRoutines(this, n, false); }
void Behaviour::StopAllCoroutines() { gameObject->world().StopRoutines(this, "", true); }

// ---- routine awaiters ----------------------------------------------------------------------------

void WaitForSeconds::await_suspend(Routine::handle_type h) const noexcept {
    h.promise().wait = Routine::Wait::Seconds;
    // Counts on the scaled clock: a wait of 0.5 begun at time 10 is due at 10.5, which takes twice
    // as long at half speed and never comes while the scale is 0.
    h.promise().resumeAt = Time::time() + seconds;
}

void NextFrame::await_suspend(Routine::handle_type h) const noexcept {
    h.promise().wait = Routine::Wait::Frame;
    // Started between frames, the next frame is the one to resume in.
    const Clock& clock = CurrentWorld().clock;
    // Frame raises frameCount before it clears inFrame. A wait begun inside frame 7 resumes in 8;
    // one begun after that frame already reads 8 and adds nothing.
    h.promise().resumeFrame = clock.frameCount + (clock.inFrame ? 1 : 0);
}
