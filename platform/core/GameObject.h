#pragma once
// Scene objects: a name, a tag, a layer, an active flag, a transform and components.
// Objects are created through GameObject::Create (or Instantiate) and owned by their world,
// which they know; Destroy removes them at the end of the frame.
#include <type_traits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

class World;

class GameObject final : public Object {
public:
    /// Creates an object under `parent`, in the parent's world; without a parent, in the current
    /// world (World::Current()). In a template being built it becomes part of the template.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    /// The world this object lives in (templates included).
    World& world() const { return *world_; }

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    Transform* transform = nullptr;

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every parent active. Look-ups over the scene see only such objects.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    bool CompareTag(std::string_view t) const { return tag == t; }
    /// A template (from Resources) rather than a live object.
    bool isTemplate() const { return isTemplate_; }
    /// Marked for destruction at the end of this frame.
    bool isDestroying() const { return destroying_; }

    template <class T> T* AddComponent();
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    /// First match on this object or its descendants, depth first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    Component* GetComponentByTypeName(std::string_view type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// The first active object with that name, in hierarchy order, in the current world;
    /// nullptr if none.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

private:
    friend class World;
    GameObject(World& world, std::string n);
    Component* AddComponentInternal(std::unique_ptr<Component> c);
    template <class T, class F> void ForEachInChildren(bool includeInactive, F&& f) const;

    World* world_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool isTemplate_ = false;
    bool inWorld_ = false;     ///< OnWorldEnter ran for its components
    bool destroying_ = false;
    bool persistent_ = false;  ///< kept across scene loads
    size_t storeIndex_ = 0;
};

/// Destroys an object (and its children) or a component at the end of the frame, or after
/// `delay` seconds of game time.
void Destroy(GameObject* go, float delay = 0.0f);
void Destroy(Component* c, float delay = 0.0f);
/// Destroys at once (tests and tools; game code uses Destroy).
void DestroyImmediate(GameObject* go);
/// Keeps a root object alive across scene loads.
void DontDestroyOnLoad(GameObject* go);

/// Clones an object with its children and components. References inside the copied hierarchy
/// are pointed at the copies. The copy's name gets the suffix "(Clone)". With a parent and
/// worldPositionStays false the local placement is kept under the new parent.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// ---------------------------------------------------------------------------------------------

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(AddComponentInternal(std::make_unique<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
    if constexpr (std::is_final_v<T> && requires { T::StaticTypeTag(); }) {
        const void* tag = T::StaticTypeTag();
        for (const auto& c : components_)
            if (c->TypeTag() == tag) return static_cast<T*>(c.get());
    } else {
        for (const auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get())) return p;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    if constexpr (std::is_final_v<T> && requires { T::StaticTypeTag(); }) {
        const void* tag = T::StaticTypeTag();
        for (const auto& c : components_)
            if (c->TypeTag() == tag) out.push_back(static_cast<T*>(c.get()));
    } else {
        for (const auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    }
    return out;
}

template <class T, class F>
void GameObject::ForEachInChildren(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
        if (auto* p = dynamic_cast<T*>(c.get())) f(p);
    for (Transform* child : transform->children())
        child->gameObject->ForEachInChildren<T>(includeInactive, f);
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    ForEachInChildren<T>(includeInactive, [&](T* p) { out.push_back(p); });
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> all = GetComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

template <class T> T* Component::GetComponent() const { return gameObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return gameObject->GetComponentInChildren<T>(inc); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return gameObject->GetComponentsInChildren<T>(inc);
}

namespace fields {
template <class T>
Object* ResolveTarget(GameObject* go) {
    if constexpr (std::is_same_v<T, GameObject>) return go;
    else if constexpr (std::is_same_v<T, Transform>) return go->transform;
    else return go->GetComponent<T>();
}
} // namespace fields
