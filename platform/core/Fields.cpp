#include "platform/core/Fields.h"
#include "platform/core/World.h"

std::string ObjectPath(const Object* o) {
    const GameObject* go = dynamic_cast<const GameObject*>(o);
    if (!go) {
        auto* c = dynamic_cast<const Component*>(o);
        if (!c) return "";
        go = c->gameObject;
    }
    if (!go) return "";
    std::string path = go->name;
    for (Transform* p = go->transform->parent(); p; p = p->parent()) path = p->gameObject->name + "/" + path;
    return path;
}

GameObject* FindByPath(std::string_view path) {
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    World* world = World::Current();
    if (!world) return nullptr;
    for (GameObject* r : world->Roots()) {
        if (r->name != rootName) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform->Find(path.substr(slash + 1))) return t->gameObject;
    }
    return nullptr;
}

Component* FindComponentByTypeName(GameObject* go, std::string_view type) {
    return go ? go->GetComponentByTypeName(type) : nullptr;
}
