#include "platform/core/Fields.h"
#include <charconv>
#include "platform/core/World.h"

namespace {

// One step of a path: the name of the object and, among siblings of that name, its place
// ("Name" is the first, "Name[1]" the second, ...).
std::string Segment(const GameObject* go, const std::vector<Transform*>& siblings) {
    int before = 0;
    for (Transform* s : siblings) {
        if (s->gameObject == go) break;
        if (s->gameObject && s->gameObject->name == go->name) ++before;
    }
    return before == 0 ? go->name : go->name + "[" + std::to_string(before) + "]";
}

// Splits "Name[2]" into "Name" and 2; a segment without a well-formed index is all name.
std::string_view SplitIndex(std::string_view part, int& index) {
    index = 0;
    if (part.size() < 4 || part.back() != ']') return part;
    const size_t open = part.rfind('[');
    if (open == std::string_view::npos || open == 0 || open + 2 > part.size() - 1) return part;
    const char* first = part.data() + open + 1;
    const char* last = part.data() + part.size() - 1;
    int n = 0;
    auto [end, ec] = std::from_chars(first, last, n);
    if (ec != std::errc() || end != last || n < 0) return part;
    index = n;
    return part.substr(0, open);
}

// The object named by one segment among `candidates`: an exact name first (names may hold
// brackets), else the index-th object of the bare name.
template <class List, class Get>
GameObject* Pick(const List& candidates, std::string_view part, Get get) {
    for (auto* c : candidates)
        if (GameObject* go = get(c); go && go->name == part) return go;
    int index = 0;
    std::string_view name = SplitIndex(part, index);
    if (name.size() == part.size()) return nullptr;
    for (auto* c : candidates)
        if (GameObject* go = get(c); go && go->name == name && index-- == 0) return go;
    return nullptr;
}

} // namespace

std::string ObjectPath(const Object* o) {
    const GameObject* go = dynamic_cast<const GameObject*>(o);
    if (!go) {
        auto* c = dynamic_cast<const Component*>(o);
        if (!c) return "";
        go = c->gameObject;
    }
    if (!go) return "";
    std::string path;
    for (const GameObject* cur = go; cur;) {
        Transform* parent = cur->transform->parent();
        std::string seg;
        if (parent) {
            seg = Segment(cur, parent->children());
        } else {
            std::vector<Transform*> roots;
            if (World* world = World::Current(); world && !cur->isTemplate())
                for (GameObject* r : world->Roots()) roots.push_back(r->transform);
            seg = roots.empty() ? cur->name : Segment(cur, roots);
        }
        path = path.empty() ? seg : seg + "/" + path;
        cur = parent ? parent->gameObject : nullptr;
    }
    return path;
}

GameObject* FindByPath(std::string_view path) {
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    World* world = World::Current();
    if (!world) return nullptr;
    GameObject* cur = Pick(world->Roots(), path.substr(0, slash), [](GameObject* g) { return g; });
    while (cur && slash != std::string_view::npos) {
        path = path.substr(slash + 1);
        slash = path.find('/');
        cur = Pick(cur->transform->children(), path.substr(0, slash),
                   [](Transform* t) { return t->gameObject; });
    }
    return cur;
}

Component* FindComponentByTypeName(GameObject* go, std::string_view type) {
    return go ? go->GetComponentByTypeName(type) : nullptr;
}
