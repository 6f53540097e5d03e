// The layout pass, kept incremental. The canvas trees are flattened once (every object under a
// root canvas, depth first, with its rect transforms, toggles and input fields) and reused while
// nothing joined, left or moved in the hierarchy. Each pass then re-runs an element's layout
// only when something it reads differs from what the pass saw when that element last came out
// settled: its anchors, pivot or anchored position, its transform's local position, the
// rectangle of an ancestor, the canvas size. Values are compared bit for bit and an element
// whose layout just changed something is laid out again the next pass, so the results are
// those of laying out everything every pass.
//
// Most passes find nothing to do (in a match, well under one frame in a hundred changes
// anything the layout reads), so that case is kept to a straight run over the flattened rect
// transforms: each keeps what it looked like when the pass last left it, and a tree whose
// elements all still look exactly like that, and came out settled, needs no layout at all.
// Only from the first element that differs does a tree go through the element by element walk.
//
// The flattened trees are known to be current without walking them while the registry
// generation (canvases, rect transforms, toggles and input fields joining or leaving), the
// hierarchy epoch (any SetParent) and the object table's removal count all stand, and each root
// canvas keeps its render mode and sorting order. What can still join a tree then is an object
// created under one of its objects, or a component added to one, and whatever of those the
// layout reads registers. Templates are the exception: they never join the world, so nothing
// registers for what is made under them (a template gets into a live tree only by SetParent,
// which the epoch sees), and the flattened templates are checked one by one. When a counter
// moved, the whole flattened view is checked: every object's liveness, parent, child count and
// component count, and the chain of objects above each root.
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

// A rect transform as the pass last left it.
struct Watch {
    RectTransform* rt = nullptr;
    const Transform* transform = nullptr;
    uint32_t node = 0; ///< the node it belongs to
    bool unsettled = true; ///< its last layout changed something (or it was never laid out)
    // What the element's own rectangle was made from, then its placement: the anchored
    // position, the transform's local x, y and the component's own record of its last sync.
    Vector2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f}, sizeDelta{0.0f};
    Vector2 anchored{0.0f}, local{0.0f}, lastLocal{0.0f}, lastAnchored{0.0f};

    void KeepRect() {
        anchorMin = rt->anchorMin;
        anchorMax = rt->anchorMax;
        pivot = rt->pivot;
        sizeDelta = rt->sizeDelta;
    }
    void KeepPlacement() {
        const Vector3 lp = transform->localPosition();
        anchored = rt->anchoredPosition;
        local = Vector2(lp.x, lp.y);
        lastLocal = UIInternal::LastLocal(*rt);
        lastAnchored = UIInternal::LastAnchored(*rt);
    }
};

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

// Nonzero when the element's rectangle differs in any bit from how the pass left it.
uint64_t RectMoved(const Watch& w) {
    const RectTransform& rt = *w.rt;
    return (Bits(rt.anchorMin) ^ Bits(w.anchorMin)) | (Bits(rt.anchorMax) ^ Bits(w.anchorMax)) |
           (Bits(rt.pivot) ^ Bits(w.pivot)) | (Bits(rt.sizeDelta) ^ Bits(w.sizeDelta));
}
// The same for the rectangle and the placement.
uint64_t Moved(const Watch& w) {
    const RectTransform& rt = *w.rt;
    const Transform& t = *w.transform;
    return RectMoved(w) | (Bits(rt.anchoredPosition) ^ Bits(w.anchored)) |
           (Bits32(t.localPosition().x) ^ Bits32(w.local.x)) | (Bits32(t.localPosition().y) ^ Bits32(w.local.y));
}
// The component's record of its last sync (only a sync changes it).
uint64_t SyncMoved(const Watch& w) {
    return (Bits(UIInternal::LastLocal(*w.rt)) ^ Bits(w.lastLocal)) |
           (Bits(UIInternal::LastAnchored(*w.rt)) ^ Bits(w.lastAnchored));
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
    bool unsettled = true;  ///< some element's last layout changed something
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
    /// What UIBooks::rectSyncs would read now had nothing synced since the last pass but the
    /// pass itself.
    uint64_t syncs = 0;
    uint64_t ownSyncs = 0; ///< syncs the current pass ran
    UIRoots roots;
    std::vector<Tree> trees; ///< in layout order: screen roots, then world roots
    std::vector<Node> nodes;
    std::vector<Item> items;
    std::vector<Watch> watches;
    std::vector<Above> above;
    std::vector<uint32_t> templates; ///< nodes of template objects (nothing registers for them)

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
                it.watch = static_cast<uint32_t>(watches.size());
                Watch w;
                w.rt = rt;
                w.transform = go->transform;
                w.node = index;
                w.KeepRect();
                watches.push_back(w);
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
        Flatten(root);
        t.end = static_cast<uint32_t>(nodes.size());
        t.endItem = static_cast<uint32_t>(items.size());
        t.endWatch = static_cast<uint32_t>(watches.size());
        t.childWatch = t.firstWatch;
        while (t.childWatch < t.endWatch && watches[t.childWatch].node == t.first) ++t.childWatch;
        for (uint32_t k = t.firstItem; k < t.endItem; ++k)
            if (items[k].kind != Item::Kind::Rect) t.controls = true;
        trees.push_back(t);
    }

    void Rebuild() {
        trees.clear();
        nodes.clear();
        items.clear();
        watches.clear();
        above.clear();
        templates.clear();
        roots = ScanRootCanvases();
        for (Canvas* c : roots.screen) AddTree(c, true);
        for (Canvas* c : roots.world) AddTree(c, false);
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

    // True when the flattened trees still describe the hierarchy exactly.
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

    void Validate() {
        if (!Current()) Rebuild();
        const World* world = World::Current();
        hierarchyEpoch = world ? world->hierarchyVersion() : 0;
        removals = world ? world->removals() : 0;
    }

    // The first watch of a settled tree that looks different from how the pass left it
    // (endWatch: none). `syncsRan`: a sync ran outside the pass since it last looked
    // (SetAnchoredPosition, ApplyLayout), so the components' records of their last sync are
    // compared too.
    uint32_t FirstMoved(const Tree& tree, bool syncsRan) const {
        const Watch* w = watches.data();
        for (uint32_t k = tree.firstWatch; k < tree.childWatch; ++k)
            if (RectMoved(w[k])) return k;
        if (syncsRan) {
            for (uint32_t k = tree.childWatch; k < tree.endWatch; ++k)
                if (Moved(w[k]) | SyncMoved(w[k])) return k;
        } else {
            for (uint32_t k = tree.childWatch; k < tree.endWatch; ++k)
                if (Moved(w[k])) return k;
        }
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
    void LayOut(Tree& tree, uint32_t from, bool all, bool syncsRan, const std::string& composition);
};

void LayoutCache::LayOut(Tree& tree, uint32_t from, bool all, bool syncsRan, const std::string& composition) {
    bool unsettled = false;
    uint32_t changedUntil = from; // nodes before this sit under a changed rectangle
    UIBooks& books = UIInternal::Books();
    for (uint32_t i = from; i < tree.end; ++i) {
        const Node& n = nodes[i];
        const bool forced = all || i < changedUntil;
        bool rectChanged = false;
        for (uint32_t k = n.firstItem; k < n.endItem; ++k) {
            const Item& it = items[k];
            if (it.kind != Item::Kind::Rect) {
                SyncControl(it, composition);
                continue;
            }
            Watch& w = watches[it.watch];
            const bool root = i == tree.first; // a canvas root: not placed by its anchors
            // Settled and looking as the pass left it, with nothing changed above: nothing to do.
            if (!forced && !w.unsettled &&
                (root ? RectMoved(w) : Moved(w) | (syncsRan ? SyncMoved(w) : 0)) == 0)
                continue;
            RectTransform* rt = w.rt;
            if (RectMoved(w)) {
                w.KeepRect();
                rectChanged = true;
                w.unsettled = true;
            }
            if (root) {
                w.unsettled = false;
                continue;
            }
            const Vector3 lp = n.transform->localPosition();
            const Vector2 local(lp.x, lp.y);
            const Vector2 lastLocal = UIInternal::LastLocal(*rt), lastAnchored = UIInternal::LastAnchored(*rt);
            if (forced || w.unsettled || !Same(lastLocal, local) || !Same(lastAnchored, rt->anchoredPosition)) {
                const Vector2 anchored = rt->anchoredPosition;
                const uint64_t syncsBefore = books.rectSyncs;
                rt->ApplyLayout();
                ownSyncs += books.rectSyncs - syncsBefore;
                const Vector3 after = n.transform->localPosition();
                w.unsettled = !Same(anchored, rt->anchoredPosition) || !Same(local, Vector2(after.x, after.y)) ||
                              !Same(lastLocal, UIInternal::LastLocal(*rt)) ||
                              !Same(lastAnchored, UIInternal::LastAnchored(*rt));
            }
            w.KeepPlacement();
            unsettled = unsettled || w.unsettled;
        }
        if (rectChanged) changedUntil = std::max(changedUntil, n.end);
    }
    tree.unsettled = unsettled;
}

/// The layout pass's cached view of the current world's canvas trees (one per world).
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
    c.Validate();
    return c.roots;
}

void UIInternal::LayoutPass(Vector2 cs, const std::string& composition) {
    LayoutCache& c = Cache();
    c.Validate();
    const bool resized = !c.haveSize || !Same(cs, c.canvasSize);
    c.canvasSize = cs;
    c.haveSize = true;
    UIBooks& books = Books();
    const bool syncsRan = books.rectSyncs != c.syncs;
    const uint64_t syncsBefore = books.rectSyncs;
    c.ownSyncs = 0;
    for (Tree& tree : c.trees) {
        if (tree.screen) PlaceScreenRoot(tree.canvas->gameObject, tree.rootRect, cs);
        if (resized || tree.eager || tree.unsettled) {
            c.LayOut(tree, tree.first, resized || tree.eager, syncsRan, composition);
            continue;
        }
        const uint32_t moved = c.FirstMoved(tree, syncsRan);
        if (moved == tree.endWatch) {
            if (tree.controls) c.SyncControls(tree, composition);
        } else {
            // Toggles and fields before the first moved element still want their sync.
            c.LayOut(tree, tree.controls ? tree.first : c.watches[moved].node, false, syncsRan, composition);
        }
    }
    // Only the pass's own syncs count as seen: one from elsewhere during the pass (a callback of
    // a toggle's graphic) makes the next pass compare the records of the last sync too.
    c.syncs = syncsBefore + c.ownSyncs;
}
