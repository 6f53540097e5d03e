// The layout pass, kept incremental. An element is laid out only when something its layout
// reads differs from what it was last laid out from, or when that last layout left it unsettled
// (it changed something, so doing it again might change more). What it reads: its anchors,
// pivot, size and anchored position, its transform's local x, y, and its parent's rectangle.
// Each element keeps its own record of those (RectTransform::LaidOut), compared bit for bit; a
// sync outside the pass unsettles it, and so does a copy. So the results are those of laying out
// everything every pass.
//
// The pass visits only marked elements. An element marks itself (UIInternal::MarkForLayout)
// when one of its fields is set, when its own transform is moved or given a new parent (it
// watches its transform: a holder's move, such as the tornado carrying a name label, and a turn
// or a scale, such as a pop-up's pulse, are not such a move), when it joins the world, when a sync outside the pass unsettles it, and when it
// is indexed differing from its record; an element a pass leaves unsettled marks itself for the
// next one. What a marked element's rectangle change moves, everything under it, is laid out
// with it. Templates never join the world and watch nothing: the pass looks at their elements
// (there are few, none in a match) itself.
//
// To find a marked element's place without walking the hierarchy, the canvas trees are indexed
// (UILayoutIndex.h) and each element keeps a hint of where it stands, checked when used. The
// index is known to be current without walking it while the registry generation (canvases, rect
// transforms, toggles and input fields joining or leaving), the hierarchy epoch (any SetParent)
// and the world's removal count all stand, and each root canvas keeps its render mode and sorting
// order. What can still join a tree then is an object created under one of its objects, or a
// component added to one, and whatever of those the layout reads registers. The indexed
// templates are checked one by one. When only the generation or the removal count moved, only
// the trees that can have changed are checked: those in which a rect transform, toggle or input
// field joined or left (UIBooks::changedRoots), and after a removal those holding templates or
// objects with nothing that registers (any other object leaves a tree by a generation).
//
// Toggles and input fields are synced every pass (they read fields that game code sets freely;
// there are few of them).
#include <algorithm>
#include <cstring>
#include "platform/core/World.h"
#include "platform/ui/UILayoutIndex.h"

using namespace uilayout;

namespace {

bool Same(Vector2 a, Vector2 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void KeepRect(const RectTransform& rt, LaidOut& r) {
    r.anchorMin = rt.anchorMin();
    r.anchorMax = rt.anchorMax();
    r.pivot = rt.pivot();
    r.sizeDelta = rt.sizeDelta();
}

struct LayoutCache {
    bool valid = false;
    uint64_t generation = 0;
    uint32_t hierarchyEpoch = 0;
    uint64_t removals = 0;
    bool haveSize = false;
    Vector2 canvasSize{0.0f};
    UIRoots roots;
    std::vector<Tree> trees;    ///< in layout order: screen roots, then world roots
    std::vector<Handle> taken;  ///< the marked elements a pass works through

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
        Eager();
        generation = UIInternal::Books().structureGeneration;
        valid = true;
    }

    void Eager() {
        for (Tree& t : trees) {
            // A world root's rectangle is made from its parent's when that has one: outside the tree.
            Transform* p = t.canvas->gameObject->transform->parent();
            t.eager = !t.screen && p && Find<RectTransform>(p->gameObject);
            for (const Tree& other : trees)
                if (&other != &t && other.canvas->gameObject == t.canvas->gameObject) t.eager = true; // two canvases on one object
        }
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
            if (!found) t.id = NewTreeId();
            if (!found || !t.Refresh(removals, cs)) t.Build(c, screen, cs);
            t.sortingOrder = c->sortingOrder;
            trees.push_back(std::move(t));
        };
        for (Canvas* c : roots.screen) take(c, true);
        for (Canvas* c : roots.world) take(c, false);
    }

    // Brings the index up to date (see the head of this file): every tree is checked after a
    // SetParent, a canvas joining or leaving, or a root's new sorting order or render mode; only
    // the trees that can have changed when only the generation or the removal count moved.
    void Validate(Vector2 cs) {
        const World* world = World::Current();
        const uint32_t epoch = world ? world->hierarchyVersion() : 0;
        const uint64_t removed = world ? world->removals() : 0;
        UIBooks& books = UIInternal::Books();
        bool everyTree = !valid || epoch != hierarchyEpoch || books.canvasesChanged;
        // Unless a canvas left, the canvases are alive.
        for (const Tree& t : trees)
            if (!everyTree && (t.canvas->sortingOrder != t.sortingOrder || t.canvas->renderMode != t.renderMode)) everyTree = true;
        const bool removalsStand = removed == removals;
        if (everyTree) {
            Rebuild(cs, !valid || !removalsStand);
        } else {
            if (generation != books.structureGeneration || !removalsStand) {
                for (Tree& t : trees) {
                    const auto& changed = books.changedRoots;
                    const bool touched = std::find(changed.begin(), changed.end(), t.canvas->gameObject->handle()) != changed.end();
                    if ((touched || (t.plain && !removalsStand)) && !t.Refresh(!removalsStand, cs)) t.Build(t.canvas, t.screen, cs);
                }
                Eager(); // a rect transform may have come or gone on a world root's parent
                generation = books.structureGeneration;
            }
            for (Tree& t : trees)
                for (uint32_t i : t.index.templates)
                    if (!Tree::InPlace(t.index.nodes[i], false) || !Tree::SameShape(t.index.nodes[i])) {
                        if (!t.Refresh(false, cs)) t.Build(t.canvas, t.screen, cs);
                        break;
                    }
        }
        books.changedRoots.clear();
        books.canvasesChanged = false;
        hierarchyEpoch = epoch;
        removals = removed;
    }

    // The tree and watch of an indexed element: its hint when that still holds, else a search of
    // the tree it names (what was indexed before it changed). An element in no tree is not laid
    // out, and its hint is dropped.
    Tree* Locate(RectTransform& rt, uint32_t& watch) {
        LaidOut& r = UIInternal::LaidOutOf(rt);
        if (r.tree == 0) return nullptr;
        for (Tree& t : trees) {
            if (t.id != r.tree) continue;
            const std::vector<Watch>& w = t.index.watches;
            if (r.watch < w.size() && w[r.watch].rt == &rt) {
                watch = r.watch;
                return &t;
            }
            for (uint32_t k = 0; k < w.size(); ++k)
                if (w[k].rt == &rt) {
                    r.watch = watch = k;
                    return &t;
                }
            break;
        }
        r.tree = 0;
        return nullptr;
    }

    // The marked elements' nodes, by tree (Tree::marked).
    void TakeMarked() {
        taken.swap(UIInternal::Books().marked);
        for (Handle h : taken) {
            auto* rt = static_cast<RectTransform*>(static_cast<Component*>(ObjectTable::Get(h)));
            if (!rt) continue;
            UIInternal::LaidOutOf(*rt).queued = false;
            uint32_t watch = 0;
            if (Tree* t = Locate(*rt, watch)) t->marked.push_back(t->index.watches[watch].node);
        }
        taken.clear();
    }

    static void SyncControls(const Tree& tree, const std::string& composition) {
        static const std::string kNoComposition;
        for (const Item& it : tree.index.items) {
            if (it.kind == Item::Kind::Toggle) {
                UIInternal::SyncToggle(*static_cast<Toggle*>(it.component));
            } else if (it.kind == Item::Kind::Field) {
                auto* f = static_cast<InputField*>(it.component);
                UIInternal::SyncField(*f, f->isFocused() ? composition : kNoComposition);
            }
        }
    }

    // Marks the tree's template nodes whose elements moved (nothing marks them).
    static void LookAtTemplates(Tree& tree) {
        const Index& x = tree.index;
        for (uint32_t i : x.templates)
            for (uint32_t k = x.nodes[i].firstWatch; k < x.nodes[i].endWatch; ++k)
                if (Moved(x.watches[k])) {
                    tree.marked.push_back(i);
                    break;
                }
    }

    static bool LayOutNode(const Tree& tree, uint32_t i, bool forced);
    static void LayOutAll(const Tree& tree, const std::string& composition);
    static void LayOutMarked(Tree& tree);
};

// Lays out the rect transforms of node `i` that differ from their records or were left
// unsettled (`forced`: all of them). True when its rectangle changed: what is under it is laid
// out again.
bool LayoutCache::LayOutNode(const Tree& tree, uint32_t i, bool forced) {
    const Index& x = tree.index;
    const Node& n = x.nodes[i];
    const bool root = i == 0; // a canvas root: not placed by its anchors
    bool rectChanged = false;
    for (uint32_t k = n.firstWatch; k < n.endWatch; ++k) {
        const Watch& w = x.watches[k];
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
        const Vector2 local(lp.x, lp.y), anchored = rt.anchoredPosition();
        const Vector2 lastLocal = UIInternal::LastLocal(rt), lastAnchored = UIInternal::LastAnchored(rt);
        Rect parentRect;
        // Its own move of the transform marks nothing: this is the layout.
        const bool queued = r.queued;
        r.queued = true;
        UIInternal::ApplyLayout(rt, parentRect);
        r.queued = queued;
        const Vector3 after = n.transform->localPosition();
        r.anchored = rt.anchoredPosition();
        r.local = Vector2(after.x, after.y);
        r.parentRect = parentRect;
        r.settled = Same(anchored, r.anchored) && Same(local, r.local) && Same(lastLocal, UIInternal::LastLocal(rt)) &&
                    Same(lastAnchored, UIInternal::LastAnchored(rt));
        if (!r.settled) UIInternal::MarkForLayout(rt); // for the next pass
    }
    return rectChanged;
}

void LayoutCache::LayOutAll(const Tree& tree, const std::string& composition) {
    if (tree.controls) SyncControls(tree, composition);
    for (uint32_t i = 0; i < tree.index.nodes.size(); ++i) LayOutNode(tree, i, true);
}

// The marked nodes in index order, and everything under one whose rectangle changed.
void LayoutCache::LayOutMarked(Tree& tree) {
    std::vector<uint32_t>& marked = tree.marked;
    std::sort(marked.begin(), marked.end());
    marked.erase(std::unique(marked.begin(), marked.end()), marked.end()); // laid out once a pass
    uint32_t covered = 0; // nodes before this were laid out under a changed rectangle
    for (uint32_t i : marked) {
        if (i < covered) continue;
        if (!LayOutNode(tree, i, false)) continue;
        const uint32_t end = tree.index.nodes[i].end;
        for (uint32_t j = i + 1; j < end; ++j) LayOutNode(tree, j, true);
        covered = end;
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
    c.TakeMarked();
    const bool resized = !c.haveSize || !Same(cs, c.canvasSize);
    c.canvasSize = cs;
    c.haveSize = true;
    for (Tree& tree : c.trees) {
        if (tree.screen) PlaceScreenRoot(tree.canvas->gameObject, tree.rootRect, cs);
        if (resized || tree.eager) {
            c.LayOutAll(tree, composition);
        } else {
            if (tree.controls) c.SyncControls(tree, composition);
            c.LookAtTemplates(tree);
            if (!tree.marked.empty()) c.LayOutMarked(tree);
        }
        tree.marked.clear();
    }
}
