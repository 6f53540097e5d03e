// The layout pass, kept incremental. The canvas trees are flattened once (every object under a
// root canvas, depth first, with its rect transforms, toggles and input fields) and reused while
// nothing joined, left or moved in the hierarchy. Each pass then re-runs an element's layout
// only when something it reads differs from what the pass saw when that element last came out
// settled: its anchors, pivot or anchored position, its transform's local position, the
// rectangle of an ancestor, the canvas size. Values are compared bit for bit and an element
// whose layout just changed something is laid out again the next pass, so the results are
// those of laying out everything every pass.
//
// What is checked every pass, cheaply: the registry generation (canvases, rect transforms,
// toggles and input fields joining or leaving), each root canvas's render mode and sorting
// order, every flattened object's liveness, parent, child count and component count, and the
// chain of objects above each root. Toggles and input fields are synced every pass (they read
// fields that game code sets freely; there are few of them).
#include <algorithm>
#include <cstring>
#include "platform/core/Engine.h"
#include "platform/ui/UIInternal.h"

namespace {

bool Same(Vector2 a, Vector2 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool HasCanvasAncestor(const GameObject* go) {
    for (Transform* p = go->transform->parent(); p; p = p->parent())
        if (Find<Canvas>(p->gameObject)) return true;
    return false;
}

UIRoots ScanRootCanvases() {
    UIRoots r;
    for (Canvas* c : UIInternal::Canvases()) {
        GameObject* go = c->gameObject;
        if (!go || !go->transform || go->isTemplate() || HasCanvasAncestor(go)) continue;
        (c->renderMode == Canvas::RenderMode::WorldSpace ? r.world : r.screen).push_back(c);
    }
    auto bySorting = [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; };
    std::stable_sort(r.screen.begin(), r.screen.end(), bySorting);
    std::stable_sort(r.world.begin(), r.world.end(), bySorting);
    return r;
}

struct Item {
    enum class Kind : uint8_t { Rect, Toggle, Field };
    Kind kind = Kind::Rect;
    bool unsettled = true; ///< its last layout changed something (or it was never laid out)
    Component* component = nullptr;
    // What the element's own rectangle was made from when the pass last looked (rect items).
    Vector2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f}, sizeDelta{0.0f};
};

struct Node {
    Handle object;
    GameObject* go = nullptr;
    Transform* transform = nullptr;
    Transform* parent = nullptr;
    size_t children = 0;
    size_t components = 0;
    uint32_t end = 0; ///< one past the last node of its subtree
    uint32_t firstItem = 0, endItem = 0;
    /// No rect transform, toggle or field of its own in the world: its liveness is checked by
    /// handle. (A node with one is alive while the registry generation stands: leaving the
    /// world bumps it.)
    bool checkAlive = true;
};

// An object above a root canvas (whether a canvas is above it decides that it is a root).
struct Above {
    Handle object;
    Transform* transform = nullptr;
    Transform* parent = nullptr;
};

struct Tree {
    Canvas* canvas = nullptr;
    bool screen = false;
    bool eager = false; ///< laid out whole every pass (its rectangles depend on things outside it)
    int sortingOrder = 0;
    Canvas::RenderMode renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
    uint32_t first = 0, end = 0;
};

struct LayoutCache {
    bool valid = false;
    uint64_t generation = 0;
    bool haveSize = false;
    Vector2 canvasSize{0.0f};
    UIRoots roots;
    std::vector<Tree> trees; ///< in layout order: screen roots, then world roots
    std::vector<Node> nodes;
    std::vector<Item> items;
    std::vector<Above> above;

    void Flatten(GameObject* go) {
        const uint32_t index = static_cast<uint32_t>(nodes.size());
        Node n;
        n.object = go->handle();
        n.go = go;
        n.transform = go->transform;
        n.parent = go->transform->parent();
        n.children = go->transform->children().size();
        n.components = go->components().size();
        n.firstItem = static_cast<uint32_t>(items.size());
        for (const auto& c : go->components()) {
            Component* p = c.get();
            Item it;
            it.component = p;
            if (auto* rt = As<RectTransform>(p)) {
                it.kind = Item::Kind::Rect;
                it.anchorMin = rt->anchorMin;
                it.anchorMax = rt->anchorMax;
                it.pivot = rt->pivot;
                it.sizeDelta = rt->sizeDelta;
            } else if (As<Toggle>(p)) {
                it.kind = Item::Kind::Toggle;
            } else if (As<InputField>(p)) {
                it.kind = Item::Kind::Field;
            } else {
                continue;
            }
            items.push_back(it);
        }
        n.endItem = static_cast<uint32_t>(items.size());
        n.checkAlive = n.firstItem == n.endItem;
        for (uint32_t k = n.firstItem; k < n.endItem; ++k)
            if (!UIInternal::InWorld(items[k].component)) n.checkAlive = true;
        nodes.push_back(n);
        for (Transform* child : go->transform->children()) Flatten(child->gameObject);
        nodes[index].end = static_cast<uint32_t>(nodes.size());
    }

    void AddTree(Canvas* c, bool screen) {
        Tree t;
        t.canvas = c;
        t.screen = screen;
        t.sortingOrder = c->sortingOrder;
        t.renderMode = c->renderMode;
        GameObject* root = c->gameObject;
        for (Transform* p = root->transform->parent(); p; p = p->parent())
            above.push_back(Above{p->gameObject->handle(), p, p->parent()});
        // A world root's rectangle is made from its parent's when that has one: outside the tree.
        if (Transform* p = root->transform->parent(); !screen && p && Find<RectTransform>(p->gameObject)) t.eager = true;
        for (const Tree& other : trees)
            if (other.canvas->gameObject == root) t.eager = true; // two canvases on one object
        if (t.eager)
            for (Tree& other : trees)
                if (other.canvas->gameObject == root) other.eager = true;
        t.first = static_cast<uint32_t>(nodes.size());
        Flatten(root);
        t.end = static_cast<uint32_t>(nodes.size());
        trees.push_back(t);
    }

    void Rebuild() {
        trees.clear();
        nodes.clear();
        items.clear();
        above.clear();
        roots = ScanRootCanvases();
        for (Canvas* c : roots.screen) AddTree(c, true);
        for (Canvas* c : roots.world) AddTree(c, false);
        generation = UIInternal::structureGeneration;
        valid = true;
    }

    // True when the flattened trees still describe the hierarchy exactly.
    bool Current() const {
        if (!valid || generation != UIInternal::structureGeneration) return false;
        // The canvases are alive: leaving the world would have bumped the generation.
        for (const Tree& t : trees)
            if (t.canvas->sortingOrder != t.sortingOrder || t.canvas->renderMode != t.renderMode) return false;
        for (const Above& a : above)
            if (!ObjectTable::Get(a.object) || a.transform->parent() != a.parent) return false;
        // Parents come before their children: a node is only looked at once its parent was
        // found unchanged, and every node is checked alive before it is read.
        for (const Node& n : nodes) {
            if (n.checkAlive && (!ObjectTable::Get(n.object) || n.go->transform != n.transform ||
                                 n.go->components().size() != n.components))
                return false;
            const Transform* t = n.transform;
            if (t->parent() != n.parent || t->children().size() != n.children) return false;
        }
        return true;
    }

    void Validate() {
        if (!Current()) Rebuild();
    }
};

LayoutCache& Cache() {
    static LayoutCache cache;
    return cache;
}

}  // namespace

bool UIInternal::InWorld(const Component* c) {
    if (const auto* rt = As<RectTransform>(const_cast<Component*>(c))) return rt->inWorld_;
    if (const auto* t = As<Toggle>(const_cast<Component*>(c))) return t->inWorld_;
    if (const auto* f = As<InputField>(const_cast<Component*>(c))) return f->inWorld_;
    return false;
}

UIRoots UIInternal::RootCanvases() {
    LayoutCache& c = Cache();
    c.Validate();
    return c.roots;
}

void UIInternal::LayoutPass(Vector2 cs, const std::string& composition) {
    LayoutCache& c = Cache();
    c.Validate();
    const bool resized = !c.haveSize || !Same(cs, c.canvasSize);
    c.canvasSize = cs;
    c.haveSize = true;
    static const std::string kNoComposition;
    for (const Tree& tree : c.trees) {
        if (tree.screen) PlaceScreenRoot(tree.canvas->gameObject, cs);
        const bool all = resized || tree.eager;
        uint32_t changedUntil = tree.first; // nodes before this sit under a changed rectangle
        for (uint32_t i = tree.first; i < tree.end; ++i) {
            const Node& n = c.nodes[i];
            const bool forced = all || i < changedUntil;
            bool rectChanged = false;
            for (uint32_t k = n.firstItem; k < n.endItem; ++k) {
                Item& it = c.items[k];
                switch (it.kind) {
                case Item::Kind::Rect: {
                    auto* rt = static_cast<RectTransform*>(it.component);
                    if (!Same(rt->anchorMin, it.anchorMin) || !Same(rt->anchorMax, it.anchorMax) ||
                        !Same(rt->pivot, it.pivot) || !Same(rt->sizeDelta, it.sizeDelta)) {
                        it.anchorMin = rt->anchorMin;
                        it.anchorMax = rt->anchorMax;
                        it.pivot = rt->pivot;
                        it.sizeDelta = rt->sizeDelta;
                        rectChanged = true;
                        it.unsettled = true;
                    }
                    if (i == tree.first) { // a canvas root: not placed by its anchors
                        it.unsettled = false;
                        break;
                    }
                    const Vector3 lp = n.transform->localPosition();
                    const Vector2 local(lp.x, lp.y);
                    if (!forced && !it.unsettled && Same(rt->lastLocal_, local) &&
                        Same(rt->lastAnchored_, rt->anchoredPosition))
                        break;
                    const Vector2 anchored = rt->anchoredPosition, lastLocal = rt->lastLocal_,
                                  lastAnchored = rt->lastAnchored_;
                    rt->Sync(false);
                    const Vector3 after = n.transform->localPosition();
                    it.unsettled = !Same(anchored, rt->anchoredPosition) || !Same(local, Vector2(after.x, after.y)) ||
                                   !Same(lastLocal, rt->lastLocal_) || !Same(lastAnchored, rt->lastAnchored_);
                    break;
                }
                case Item::Kind::Toggle: SyncToggle(*static_cast<Toggle*>(it.component)); break;
                case Item::Kind::Field: {
                    auto* f = static_cast<InputField*>(it.component);
                    SyncField(*f, f->isFocused() ? composition : kNoComposition);
                    break;
                }
                }
            }
            if (rectChanged) changedUntil = std::max(changedUntil, n.end);
        }
    }
}
