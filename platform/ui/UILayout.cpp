// The layout pass, kept incremental. An element is laid out only when something its layout
// reads differs from what it was last laid out from, or when that last layout left it unsettled
// (it changed something, so doing it again might change more). What it reads: its anchors,
// pivot, size and anchored position, its transform's local x, y, and its parent's rectangle.
// Each element keeps its own record of those (RectTransform::LaidOut), compared bit for bit; a
// sync outside the pass unsettles it, and so does a copy. So the results are those of laying out
// everything every pass, and an element that joins a tree, or a tree that is indexed again,
// costs only what actually changed.
//
// To find the elements without walking the hierarchy, the canvas trees are indexed once (every
// object under a root canvas, depth first, with its rect transforms, toggles and input fields),
// and each pass runs straight down the indexed rect transforms. A tree whose elements all still
// match their records needs no layout at all; from the first one that differs, the tree goes
// through the element by element walk, which lays out again everything under an element whose
// rectangle changed. Indexing a tree works out every element's parent rectangle top down, and an
// element whose record says it was laid out in another one (it or something above it moved to
// another parent, a rect transform came or went above it) is unsettled.
//
// The index is known to be current without walking it while the registry generation (canvases,
// rect transforms, toggles and input fields joining or leaving), the hierarchy epoch (any
// SetParent) and the world's removal count all stand, and each root canvas keeps its render mode
// and sorting order. What can still join a tree then is an object created under one of its
// objects, or a component added to one, and whatever of those the layout reads registers.
// Templates are the exception: they never join the world, so nothing registers for what is made
// under them (a template gets into a live tree only by SetParent, which the epoch sees), and the
// indexed templates are checked one by one. When a counter moved, the whole index is checked:
// every object's liveness, parent, child count and component count, and the chain of objects
// above each root.
//
// Toggles and input fields are synced every pass (they read fields that game code sets freely;
// there are few of them).
#include <algorithm>
#include <cstring>
#include "platform/core/World.h"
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

// A rect transform in the index; what it was last laid out from is its own (LaidOut).
struct Watch {
    RectTransform* rt = nullptr;
    const Transform* transform = nullptr;
    uint32_t node = 0; ///< the node it belongs to
};

using LaidOut = RectTransform::LaidOut;

uint64_t Bits(Vector2 v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

uint32_t Bits32(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

bool SameRect(const Rect& a, const Rect& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Nonzero when the element's rectangle differs in any bit from what it was last laid out from.
uint64_t RectMoved(const RectTransform& rt, const LaidOut& r) {
    return (Bits(rt.anchorMin) ^ Bits(r.anchorMin)) | (Bits(rt.anchorMax) ^ Bits(r.anchorMax)) |
           (Bits(rt.pivot) ^ Bits(r.pivot)) | (Bits(rt.sizeDelta) ^ Bits(r.sizeDelta));
}
// The same for the rectangle and the placement, and nonzero for an element left unsettled.
uint64_t Moved(const Watch& w) {
    const RectTransform& rt = *w.rt;
    const LaidOut& r = UIInternal::LaidOutOf(*w.rt);
    const Vector3 lp = w.transform->localPosition();
    return RectMoved(rt, r) | (Bits(rt.anchoredPosition) ^ Bits(r.anchored)) | (Bits32(lp.x) ^ Bits32(r.local.x)) |
           (Bits32(lp.y) ^ Bits32(r.local.y)) | (r.settled ? 0u : 1u);
}
// A canvas root is not placed by its anchors: only its rectangle counts.
uint64_t RootMoved(const Watch& w) {
    const LaidOut& r = UIInternal::LaidOutOf(*w.rt);
    return RectMoved(*w.rt, r) | (r.settled ? 0u : 1u);
}
void KeepRect(const RectTransform& rt, LaidOut& r) {
    r.anchorMin = rt.anchorMin;
    r.anchorMax = rt.anchorMax;
    r.pivot = rt.pivot;
    r.sizeDelta = rt.sizeDelta;
}

struct Item {
    enum class Kind : uint8_t { Rect, Toggle, Field };
    Kind kind = Kind::Rect;
    uint32_t watch = 0; ///< rect items: their watch
    Component* component = nullptr;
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
    RectTransform* rootRect = nullptr; ///< the root's own rect transform, if it has one
    bool screen = false;
    bool eager = false;     ///< laid out whole every pass (its rectangles depend on things outside it)
    bool controls = false;  ///< has toggles or input fields (synced every pass)
    int sortingOrder = 0;
    Canvas::RenderMode renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
    uint32_t first = 0, end = 0;
    uint32_t firstItem = 0, endItem = 0;
    /// Its watches: the root's own (not placed by their anchors) before childWatch.
    uint32_t firstWatch = 0, childWatch = 0, endWatch = 0;
};

struct LayoutCache {
    bool valid = false;
    uint64_t generation = 0;
    uint32_t hierarchyEpoch = 0;
    uint64_t removals = 0;
    bool haveSize = false;
    Vector2 canvasSize{0.0f};
    UIRoots roots;
    std::vector<Tree> trees; ///< in layout order: screen roots, then world roots
    std::vector<Node> nodes;
    std::vector<Item> items;
    std::vector<Watch> watches;
    std::vector<Above> above;
    std::vector<uint32_t> templates; ///< nodes of template objects (nothing registers for them)

    // Lists the object and everything under it. `parentRect` is the rectangle its parent lays
    // it out in now: an element last laid out in another one (it or one above it moved to
    // another parent, a rect transform came or went above it) is unsettled.
    void Flatten(GameObject* go, const Rect& parentRect, bool isRoot, Vector2 canvasSize) {
        const uint32_t index = static_cast<uint32_t>(nodes.size());
        Node n;
        n.object = go->handle();
        n.go = go;
        n.transform = go->transform;
        n.parent = go->transform->parent();
        n.children = go->transform->children().size();
        n.components = go->components().size();
        n.firstItem = static_cast<uint32_t>(items.size());
        RectTransform* own = nullptr;
        for (const auto& c : go->components()) {
            Component* p = c.get();
            Item it;
            it.component = p;
            if (auto* rt = As<RectTransform>(p)) {
                it.kind = Item::Kind::Rect;
                it.watch = static_cast<uint32_t>(watches.size());
                watches.push_back(Watch{rt, go->transform, index});
                LaidOut& r = UIInternal::LaidOutOf(*rt);
                if (!isRoot && !SameRect(r.parentRect, parentRect)) r.settled = false;
                if (!own) own = rt;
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
        if (go->isTemplate()) templates.push_back(index);
        nodes.push_back(n);
        // What the children are laid out in (UIInternal::ParentRectOf).
        Rect inner;
        if (isRoot) {
            if (own) inner = own->rect();
            else if (UIInternal::IsScreenRoot(go)) inner = {-canvasSize.x * 0.5f, -canvasSize.y * 0.5f, canvasSize.x, canvasSize.y};
        } else if (own) {
            inner = UIInternal::RectIn(*own, parentRect);
        }
        for (Transform* child : go->transform->children()) Flatten(child->gameObject, inner, false, canvasSize);
        nodes[index].end = static_cast<uint32_t>(nodes.size());
    }

    void AddTree(Canvas* c, bool screen, Vector2 canvasSize) {
        Tree t;
        t.canvas = c;
        t.screen = screen;
        t.sortingOrder = c->sortingOrder;
        t.renderMode = c->renderMode;
        GameObject* root = c->gameObject;
        t.rootRect = Find<RectTransform>(root);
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
        t.firstItem = static_cast<uint32_t>(items.size());
        t.firstWatch = static_cast<uint32_t>(watches.size());
        Flatten(root, Rect{}, true, canvasSize);
        t.end = static_cast<uint32_t>(nodes.size());
        t.endItem = static_cast<uint32_t>(items.size());
        t.endWatch = static_cast<uint32_t>(watches.size());
        t.childWatch = t.firstWatch;
        while (t.childWatch < t.endWatch && watches[t.childWatch].node == t.first) ++t.childWatch;
        for (uint32_t k = t.firstItem; k < t.endItem; ++k)
            if (items[k].kind != Item::Kind::Rect) t.controls = true;
        trees.push_back(t);
    }

    void Rebuild(Vector2 canvasSize) {
        trees.clear();
        nodes.clear();
        items.clear();
        watches.clear();
        above.clear();
        templates.clear();
        roots = ScanRootCanvases();
        for (Canvas* c : roots.screen) AddTree(c, true, canvasSize);
        for (Canvas* c : roots.world) AddTree(c, false, canvasSize);
        generation = UIInternal::Books().structureGeneration;
        valid = true;
    }

    bool NodeCurrent(const Node& n) const {
        if (n.checkAlive && (!ObjectTable::Get(n.object) || n.go->transform != n.transform ||
                             n.go->components().size() != n.components))
            return false;
        const Transform* t = n.transform;
        return t->parent() == n.parent && t->children().size() == n.children;
    }

    // True when the index still describes the hierarchy exactly.
    bool Current() const {
        if (!valid || generation != UIInternal::Books().structureGeneration) return false;
        // The canvases are alive: leaving the world would have bumped the generation.
        for (const Tree& t : trees)
            if (t.canvas->sortingOrder != t.sortingOrder || t.canvas->renderMode != t.renderMode) return false;
        const World* world = World::Current();
        if (world && hierarchyEpoch == world->hierarchyVersion() && removals == world->removals()) {
            // Nothing was destroyed and nothing got a new parent: every node is alive under the
            // parent it had, and only templates can have grown what the layout reads unseen.
            for (uint32_t i : templates)
                if (!NodeCurrent(nodes[i])) return false;
            return true;
        }
        for (const Above& a : above)
            if (!ObjectTable::Get(a.object) || a.transform->parent() != a.parent) return false;
        // Parents come before their children: a node is only looked at once its parent was
        // found unchanged, and every node is checked alive before it is read.
        for (const Node& n : nodes)
            if (!NodeCurrent(n)) return false;
        return true;
    }

    void Validate(Vector2 canvasSize) {
        if (!Current()) Rebuild(canvasSize);
        const World* world = World::Current();
        hierarchyEpoch = world ? world->hierarchyVersion() : 0;
        removals = world ? world->removals() : 0;
    }

    // The first watch of the tree that differs from what it was last laid out from, or was left
    // unsettled (endWatch: none).
    uint32_t FirstMoved(const Tree& tree) const {
        const Watch* w = watches.data();
        for (uint32_t k = tree.firstWatch; k < tree.childWatch; ++k)
            if (RootMoved(w[k])) return k;
        for (uint32_t k = tree.childWatch; k < tree.endWatch; ++k)
            if (Moved(w[k])) return k;
        return tree.endWatch;
    }

    void SyncControls(const Tree& tree, const std::string& composition) const {
        for (uint32_t k = tree.firstItem; k < tree.endItem; ++k) SyncControl(items[k], composition);
    }
    static void SyncControl(const Item& it, const std::string& composition) {
        static const std::string kNoComposition;
        if (it.kind == Item::Kind::Toggle) {
            UIInternal::SyncToggle(*static_cast<Toggle*>(it.component));
        } else if (it.kind == Item::Kind::Field) {
            auto* f = static_cast<InputField*>(it.component);
            UIInternal::SyncField(*f, f->isFocused() ? composition : kNoComposition);
        }
    }

    // The element by element walk over one tree, from node `from` on (the nodes before it have
    // nothing to do). `all`: every element is laid out.
    void LayOut(const Tree& tree, uint32_t from, bool all, const std::string& composition);
};

void LayoutCache::LayOut(const Tree& tree, uint32_t from, bool all, const std::string& composition) {
    uint32_t changedUntil = from; // nodes before this sit under a changed rectangle
    for (uint32_t i = from; i < tree.end; ++i) {
        const Node& n = nodes[i];
        const bool forced = all || i < changedUntil;
        const bool root = i == tree.first; // a canvas root: not placed by its anchors
        bool rectChanged = false;
        for (uint32_t k = n.firstItem; k < n.endItem; ++k) {
            const Item& it = items[k];
            if (it.kind != Item::Kind::Rect) {
                SyncControl(it, composition);
                continue;
            }
            const Watch& w = watches[it.watch];
            RectTransform& rt = *w.rt;
            LaidOut& r = UIInternal::LaidOutOf(rt);
            // Laid out from exactly what it shows now, and settled, with nothing changed above.
            if (!forced && (root ? RootMoved(w) : Moved(w)) == 0) continue;
            if (RectMoved(rt, r) || (root && !r.settled)) {
                KeepRect(rt, r);
                rectChanged = true;
            }
            if (root) {
                r.settled = true;
                continue;
            }
            const Vector3 lp = n.transform->localPosition();
            const Vector2 local(lp.x, lp.y), anchored = rt.anchoredPosition;
            const Vector2 lastLocal = UIInternal::LastLocal(rt), lastAnchored = UIInternal::LastAnchored(rt);
            Rect parentRect;
            UIInternal::ApplyLayout(rt, parentRect);
            const Vector3 after = n.transform->localPosition();
            r.anchored = rt.anchoredPosition;
            r.local = Vector2(after.x, after.y);
            r.parentRect = parentRect;
            r.settled = Same(anchored, r.anchored) && Same(local, r.local) && Same(lastLocal, UIInternal::LastLocal(rt)) &&
                        Same(lastAnchored, UIInternal::LastAnchored(rt));
        }
        if (rectChanged) changedUntil = std::max(changedUntil, n.end);
    }
}

/// The layout pass's index of the current world's canvas trees (one per world).
LayoutCache& Cache() {
    if (World* w = World::Current()) return w->Local<LayoutCache>();
    static LayoutCache none; // no world: nothing to lay out, nothing kept
    none = LayoutCache{};
    return none;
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
    c.Validate(EventSystem::CanvasSize());
    return c.roots;
}

void UIInternal::LayoutPass(Vector2 cs, const std::string& composition) {
    LayoutCache& c = Cache();
    c.Validate(cs);
    const bool resized = !c.haveSize || !Same(cs, c.canvasSize);
    c.canvasSize = cs;
    c.haveSize = true;
    for (const Tree& tree : c.trees) {
        if (tree.screen) PlaceScreenRoot(tree.canvas->gameObject, tree.rootRect, cs);
        if (resized || tree.eager) {
            c.LayOut(tree, tree.first, true, composition);
            continue;
        }
        const uint32_t moved = c.FirstMoved(tree);
        if (moved == tree.endWatch) {
            if (tree.controls) c.SyncControls(tree, composition);
        } else {
            // Toggles and fields before the first moved element still want their sync.
            c.LayOut(tree, tree.controls ? tree.first : c.watches[moved].node, false, composition);
        }
    }
}
