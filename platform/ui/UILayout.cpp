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
// indexed templates are checked one by one. When a counter moved, every tree is checked (the
// chain of objects above its root, and each object's parent, child count and component count;
// its liveness only when something was destroyed, as nothing else ends an object), and only what
// changed is indexed again: an object whose children came or went has the new ones listed where
// they stand and the gone ones dropped, the others keeping their index; one whose components
// changed is listed again with everything under it; a tree whose root changed is built anew. A
// "+N" pop-up joining the HUD costs the pop-up, not the HUD.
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

constexpr uint32_t kNoNode = UINT32_MAX;

struct Node {
    Handle object;
    GameObject* go = nullptr;
    Transform* transform = nullptr;
    Transform* parent = nullptr;
    size_t children = 0;
    size_t components = 0;
    uint32_t parentNode = kNoNode; ///< the node of its parent (kNoNode: the root)
    uint32_t end = 0; ///< one past the last node of its subtree
    uint32_t firstItem = 0, endItem = 0;
    uint32_t firstWatch = 0, endWatch = 0;
};

// An object above a root canvas (whether a canvas is above it decides that it is a root).
struct Above {
    Handle object;
    Transform* transform = nullptr;
    Transform* parent = nullptr;
};

// The nodes of a tree depth first, their rect transforms, toggles and fields (items) and the
// rect transforms again as the watches the pass runs down, all in node order. Numbers count from
// the bases, so that a subtree indexed on its own already has the numbers it takes in the tree.
struct Index {
    std::vector<Node> nodes;
    std::vector<Item> items;
    std::vector<Watch> watches;
    std::vector<uint32_t> templates; ///< nodes of template objects (nothing registers for them)
    uint32_t nodeBase = 0, itemBase = 0, watchBase = 0;

    uint32_t ItemEnd(uint32_t nodeEnd) const {
        return nodeEnd - nodeBase < nodes.size() ? nodes[nodeEnd - nodeBase].firstItem : itemBase + static_cast<uint32_t>(items.size());
    }
    uint32_t WatchEnd(uint32_t nodeEnd) const {
        return nodeEnd - nodeBase < nodes.size() ? nodes[nodeEnd - nodeBase].firstWatch
                                                 : watchBase + static_cast<uint32_t>(watches.size());
    }

    // Lists the object alone and answers the rectangle its children are laid out in
    // (UIInternal::ParentRectOf). `parentRect` is the rectangle its parent lays it out in now:
    // an element last laid out in another one (it or one above it moved to another parent, a
    // rect transform came or went above it) is unsettled.
    Rect AddNode(GameObject* go, const Rect& parentRect, bool isRoot, Vector2 canvasSize, uint32_t parentNode) {
        const uint32_t index = nodeBase + static_cast<uint32_t>(nodes.size());
        Node n;
        n.object = go->handle();
        n.go = go;
        n.transform = go->transform;
        n.parent = go->transform->parent();
        n.children = go->transform->children().size();
        n.components = go->components().size();
        n.parentNode = parentNode;
        n.end = index + 1;
        n.firstItem = itemBase + static_cast<uint32_t>(items.size());
        n.firstWatch = watchBase + static_cast<uint32_t>(watches.size());
        RectTransform* own = nullptr;
        for (const auto& c : go->components()) {
            Component* p = c.get();
            Item it;
            it.component = p;
            if (auto* rt = As<RectTransform>(p)) {
                it.kind = Item::Kind::Rect;
                it.watch = watchBase + static_cast<uint32_t>(watches.size());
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
        n.endItem = itemBase + static_cast<uint32_t>(items.size());
        n.endWatch = watchBase + static_cast<uint32_t>(watches.size());
        if (go->isTemplate()) templates.push_back(index);
        nodes.push_back(n);
        return ChildRect(go, own, parentRect, isRoot, canvasSize);
    }

    // The rectangle the children of `go` (`own`, its rect transform, or nullptr) are laid out in.
    static Rect ChildRect(const GameObject* go, const RectTransform* own, const Rect& parentRect, bool isRoot, Vector2 canvasSize) {
        if (isRoot) {
            if (own) return own->rect();
            if (UIInternal::IsScreenRoot(go)) return {-canvasSize.x * 0.5f, -canvasSize.y * 0.5f, canvasSize.x, canvasSize.y};
            return {};
        }
        return own ? UIInternal::RectIn(*own, parentRect) : Rect{};
    }

    // Lists the object and everything under it.
    void Flatten(GameObject* go, const Rect& parentRect, bool isRoot, Vector2 canvasSize, uint32_t parentNode) {
        const size_t local = nodes.size();
        const uint32_t index = nodeBase + static_cast<uint32_t>(local);
        const Rect inner = AddNode(go, parentRect, isRoot, canvasSize, parentNode);
        for (Transform* child : go->transform->children()) Flatten(child->gameObject, inner, false, canvasSize, index);
        nodes[local].end = nodeBase + static_cast<uint32_t>(nodes.size());
    }
};

struct Tree {
    Handle canvasHandle;
    Canvas* canvas = nullptr;
    RectTransform* rootRect = nullptr; ///< the root's own rect transform, if it has one
    bool screen = false;
    bool eager = false;     ///< laid out whole every pass (its rectangles depend on things outside it)
    bool controls = false;  ///< has toggles or input fields (synced every pass)
    int sortingOrder = 0;
    Canvas::RenderMode renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
    Index index;
    std::vector<Above> above;
    /// Its watches: the root's own (not placed by their anchors) before childWatch.
    uint32_t childWatch = 0;

    void Build(Canvas* c, bool isScreen, Vector2 canvasSize) {
        canvasHandle = c->handle();
        canvas = c;
        screen = isScreen;
        sortingOrder = c->sortingOrder;
        renderMode = c->renderMode;
        GameObject* root = c->gameObject;
        rootRect = Find<RectTransform>(root);
        above.clear();
        for (Transform* p = root->transform->parent(); p; p = p->parent())
            above.push_back(Above{p->gameObject->handle(), p, p->parent()});
        index = Index{};
        index.Flatten(root, Rect{}, true, canvasSize, kNoNode);
        Indexed();
    }

    // What follows from the index.
    void Indexed() {
        childWatch = index.nodes.front().endWatch;
        controls = false;
        for (const Item& it : index.items)
            if (it.kind != Item::Kind::Rect) controls = true;
    }

    // Alive (when `removals`: something was destroyed since the index was made) and under the
    // parent it was indexed under.
    static bool InPlace(const Node& n, bool removals) {
        if (removals && (!ObjectTable::Get(n.object) || n.go->transform != n.transform)) return false;
        return n.transform->parent() == n.parent;
    }
    static bool SameShape(const Node& n) {
        return n.transform->children().size() == n.children && n.go->components().size() == n.components;
    }

    // Brings the index up to date with the hierarchy, indexing again only the nodes whose
    // children or components changed. `removals`: something was destroyed since the index was
    // made (only then can a node be dead). False when the root or what is above it changed: the
    // tree is built anew.
    bool Refresh(bool removals, Vector2 canvasSize) {
        for (const Above& a : above)
            if (!ObjectTable::Get(a.object) || a.transform->parent() != a.parent) return false;
        if (!InPlace(index.nodes[0], removals) || index.nodes[0].go->components().size() != index.nodes[0].components)
            return false;
        bool changed = false;
        // Parents come before their children: a node is only looked at once its parent was found
        // in place, and every node is checked alive before it is read.
        for (uint32_t i = 0; i < index.nodes.size();) {
            const Node& n = index.nodes[i];
            if (!InPlace(n, removals)) {
                // Gone, or moved away: its parent's children are listed again.
                const uint32_t p = n.parentNode;
                ReindexChildren(p, canvasSize);
                changed = true;
                i = p + 1;
            } else if (!SameShape(n)) {
                // Components came or went: its own items and everything under it are listed anew
                // (its children may be laid out in another rectangle now). Children came or went:
                // the children it still has keep their index.
                if (n.go->components().size() == n.components) ReindexChildren(i, canvasSize);
                else Reindex(i, canvasSize);
                changed = true;
                ++i;
            } else {
                ++i;
            }
        }
        if (changed) Indexed();
        return true;
    }

    // Lists node `at` and everything under it again.
    void Reindex(uint32_t at, Vector2 canvasSize) {
        const Node old = index.nodes[at];
        Index sub = SubIndexAt(at);
        sub.Flatten(old.go, at == 0 ? Rect{} : UIInternal::ParentRectOf(old.go), at == 0, canvasSize, old.parentNode);
        Splice(at, old.end, old.parentNode, std::move(sub));
    }

    // Node `at`'s children came or went: the indexed ones that left it leave the index, new ones
    // are listed where they stand among its children, the others keep their index.
    void ReindexChildren(uint32_t at, Vector2 canvasSize) {
        const Transform* self = index.nodes[at].transform;
        for (uint32_t j = at + 1; j < index.nodes[at].end;) {
            const Node& c = index.nodes[j];
            if (ObjectTable::Get(c.object) && c.go->transform == c.transform && c.transform->parent() == self) j = c.end;
            else Splice(j, c.end, at, SubIndexAt(j));
        }
        GameObject* go = index.nodes[at].go;
        const bool isRoot = at == 0;
        const Rect inner =
            Index::ChildRect(go, Find<RectTransform>(go), isRoot ? Rect{} : UIInternal::ParentRectOf(go), isRoot, canvasSize);
        // Children in the order they stand; one found out of place is listed anew there, and
        // the indexed ones left over at the end are those.
        uint32_t pos = at + 1;
        for (Transform* child : go->transform->children()) {
            if (pos < index.nodes[at].end && index.nodes[pos].object == child->gameObject->handle()) {
                pos = index.nodes[pos].end;
                continue;
            }
            Index sub = SubIndexAt(pos);
            sub.Flatten(child->gameObject, inner, false, canvasSize, at);
            const uint32_t size = static_cast<uint32_t>(sub.nodes.size());
            Splice(pos, pos, at, std::move(sub));
            pos += size;
        }
        if (pos < index.nodes[at].end) Splice(pos, index.nodes[at].end, at, SubIndexAt(pos));
        index.nodes[at].children = go->transform->children().size();
    }

    // An empty index numbered to go in at node `at`.
    Index SubIndexAt(uint32_t at) const {
        Index sub;
        sub.nodeBase = at;
        sub.itemBase = index.ItemEnd(at);
        sub.watchBase = index.WatchEnd(at);
        return sub;
    }

    // Puts `sub` in place of the nodes [at, oldEnd), whole subtrees under node `parentNode`.
    void Splice(uint32_t at, uint32_t oldEnd, uint32_t parentNode, Index&& sub) {
        Index& x = index;
        const uint32_t firstItem = x.ItemEnd(at), oldItemEnd = x.ItemEnd(oldEnd);
        const uint32_t firstWatch = x.WatchEnd(at), oldWatchEnd = x.WatchEnd(oldEnd);
        const uint32_t dn = static_cast<uint32_t>(sub.nodes.size()) - (oldEnd - at);
        const uint32_t di = static_cast<uint32_t>(sub.items.size()) - (oldItemEnd - firstItem);
        const uint32_t dw = static_cast<uint32_t>(sub.watches.size()) - (oldWatchEnd - firstWatch);
        x.nodes.erase(x.nodes.begin() + at, x.nodes.begin() + oldEnd);
        x.nodes.insert(x.nodes.begin() + at, sub.nodes.begin(), sub.nodes.end());
        x.items.erase(x.items.begin() + firstItem, x.items.begin() + oldItemEnd);
        x.items.insert(x.items.begin() + firstItem, sub.items.begin(), sub.items.end());
        x.watches.erase(x.watches.begin() + firstWatch, x.watches.begin() + oldWatchEnd);
        x.watches.insert(x.watches.begin() + firstWatch, sub.watches.begin(), sub.watches.end());
        // What comes after moves by the change in length (unsigned arithmetic wraps: a shorter
        // range moves it back).
        for (size_t i = at + sub.nodes.size(); i < x.nodes.size(); ++i) {
            Node& n = x.nodes[i];
            n.end += dn;
            n.firstItem += di;
            n.endItem += di;
            n.firstWatch += dw;
            n.endWatch += dw;
            if (n.parentNode != kNoNode && n.parentNode >= at) n.parentNode += dn;
        }
        for (uint32_t p = parentNode; p != kNoNode; p = x.nodes[p].parentNode) x.nodes[p].end += dn;
        for (size_t k = firstItem + sub.items.size(); k < x.items.size(); ++k)
            if (x.items[k].kind == Item::Kind::Rect) x.items[k].watch += dw;
        for (size_t k = firstWatch + sub.watches.size(); k < x.watches.size(); ++k) x.watches[k].node += dn;
        if (!x.templates.empty() || !sub.templates.empty()) {
            std::vector<uint32_t> templates;
            for (uint32_t t : x.templates)
                if (t < at) templates.push_back(t);
                else if (t >= oldEnd) templates.push_back(t + dn);
            templates.insert(templates.end(), sub.templates.begin(), sub.templates.end());
            x.templates = std::move(templates);
        }
    }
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

    // The trees of the current root canvases: those indexed before are brought up to date, the
    // others built. `removals`: something was destroyed since the trees were indexed.
    void Rebuild(Vector2 cs, bool removals) {
        roots = ScanRootCanvases();
        // The same roots as before (the usual case): each tree is brought up to date in place.
        bool same = trees.size() == roots.screen.size() + roots.world.size();
        for (size_t i = 0; same && i < trees.size(); ++i) {
            const bool screen = i < roots.screen.size();
            const Canvas* c = screen ? roots.screen[i] : roots.world[i - roots.screen.size()];
            same = trees[i].canvasHandle == c->handle() && trees[i].screen == screen && trees[i].renderMode == c->renderMode;
        }
        if (same) {
            for (Tree& t : trees) {
                if (!t.Refresh(removals, cs)) t.Build(t.canvas, t.screen, cs);
                t.sortingOrder = t.canvas->sortingOrder;
            }
        } else {
            Reassign(cs, removals);
        }
        for (Tree& t : trees) {
            // A world root's rectangle is made from its parent's when that has one: outside the tree.
            Transform* p = t.canvas->gameObject->transform->parent();
            t.eager = !t.screen && p && Find<RectTransform>(p->gameObject);
            for (const Tree& other : trees)
                if (&other != &t && other.canvas->gameObject == t.canvas->gameObject) t.eager = true; // two canvases on one object
        }
        generation = UIInternal::Books().structureGeneration;
        valid = true;
    }

    // The roots changed: trees of canvases that stay roots are kept and brought up to date.
    void Reassign(Vector2 cs, bool removals) {
        std::vector<Tree> old = std::move(trees);
        trees.clear();
        auto take = [&](Canvas* c, bool screen) {
            Tree t;
            bool found = false;
            for (Tree& o : old)
                if (o.canvas && o.canvasHandle == c->handle() && o.screen == screen && o.renderMode == c->renderMode) {
                    t = std::move(o);
                    o.canvas = nullptr;
                    found = true;
                    break;
                }
            if (!found || !t.Refresh(removals, cs)) t.Build(c, screen, cs);
            t.sortingOrder = c->sortingOrder;
            trees.push_back(std::move(t));
        };
        for (Canvas* c : roots.screen) take(c, true);
        for (Canvas* c : roots.world) take(c, false);
    }

    // Brings the index up to date. It is known to be current without walking it while the
    // registry generation, the hierarchy epoch and the removal count stand and each root keeps
    // its render mode and sorting order; then only the templates are looked at.
    void Validate(Vector2 cs) {
        const World* world = World::Current();
        const uint32_t epoch = world ? world->hierarchyVersion() : 0;
        const uint64_t removed = world ? world->removals() : 0;
        const bool generationStands = valid && generation == UIInternal::Books().structureGeneration;
        bool stands = generationStands && epoch == hierarchyEpoch && removed == removals;
        // The canvases are alive: leaving the world would have bumped the generation.
        for (const Tree& t : trees)
            if (stands && (t.canvas->sortingOrder != t.sortingOrder || t.canvas->renderMode != t.renderMode)) stands = false;
        if (stands) {
            for (Tree& t : trees)
                for (uint32_t i : t.index.templates)
                    if (!Tree::InPlace(t.index.nodes[i], false) || !Tree::SameShape(t.index.nodes[i])) {
                        if (!t.Refresh(false, cs)) t.Build(t.canvas, t.screen, cs);
                        break;
                    }
        } else {
            Rebuild(cs, !valid || removed != removals);
        }
        hierarchyEpoch = epoch;
        removals = removed;
    }

    // The first watch of the tree that differs from what it was last laid out from, or was left
    // unsettled (the number of watches: none).
    static uint32_t FirstMoved(const Tree& tree) {
        const Watch* w = tree.index.watches.data();
        const uint32_t end = static_cast<uint32_t>(tree.index.watches.size());
        for (uint32_t k = 0; k < tree.childWatch; ++k)
            if (RootMoved(w[k])) return k;
        for (uint32_t k = tree.childWatch; k < end; ++k)
            if (Moved(w[k])) return k;
        return end;
    }

    static void SyncControls(const Tree& tree, const std::string& composition) {
        for (const Item& it : tree.index.items) SyncControl(it, composition);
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
    static void LayOut(const Tree& tree, uint32_t from, bool all, const std::string& composition);
};

void LayoutCache::LayOut(const Tree& tree, uint32_t from, bool all, const std::string& composition) {
    const Index& x = tree.index;
    const uint32_t treeEnd = static_cast<uint32_t>(x.nodes.size());
    uint32_t changedUntil = from; // nodes before this sit under a changed rectangle
    for (uint32_t i = from; i < treeEnd; ++i) {
        const Node& n = x.nodes[i];
        const bool forced = all || i < changedUntil;
        const bool root = i == 0; // a canvas root: not placed by its anchors
        bool rectChanged = false;
        for (uint32_t k = n.firstItem; k < n.endItem; ++k) {
            const Item& it = x.items[k];
            if (it.kind != Item::Kind::Rect) {
                SyncControl(it, composition);
                continue;
            }
            const Watch& w = x.watches[it.watch];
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
            c.LayOut(tree, 0, true, composition);
            continue;
        }
        const uint32_t moved = c.FirstMoved(tree);
        if (moved == tree.index.watches.size()) {
            if (tree.controls) c.SyncControls(tree, composition);
        } else {
            // Toggles and fields before the first moved element still want their sync.
            c.LayOut(tree, tree.controls ? 0 : tree.index.watches[moved].node, false, composition);
        }
    }
}
