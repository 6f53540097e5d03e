// Indexing the canvas trees, and bringing an index up to date after a structure change. When a
// counter the index is keyed on moved, every tree is checked (the chain of objects above its
// root, and each object's parent, child count and component count; its liveness only when
// something was destroyed, as nothing else ends an object), and only what changed is indexed
// again: an object whose children came or went has the new ones listed where they stand and the
// gone ones dropped, the others keeping their index; one whose components changed is listed again
// with everything under it; a tree whose root changed is built anew. A "+N" pop-up joining the
// HUD costs the pop-up, not the HUD.
//
// Indexing an element works out its parent's rectangle top down. An element last laid out in
// another one (it or something above it moved to another parent, a rect transform came or went
// above it) is unsettled, and one that differs from what it was last laid out from, or is
// unsettled, is marked for the pass: it may have changed while no tree held it.
#include <algorithm>
#include <atomic>
#include "platform/ui/UILayoutIndex.h"

namespace uilayout {

namespace {

bool HasCanvasAncestor(const GameObject* go) {
    for (Transform* p = go->transform->parent(); p; p = p->parent())
        if (Find<Canvas>(p->gameObject)) return true;
    return false;
}

}  // namespace

uint32_t NewTreeId() {
    static std::atomic<uint32_t> next{0};
    return ++next;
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

// `parentRect` is the rectangle its parent lays it out in now (UIInternal::ParentRectOf).
Rect Index::AddNode(GameObject* go, const Rect& parentRect, bool isRoot, Vector2 canvasSize, uint32_t parentNode) {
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
            const Watch w{rt, go->transform, index};
            watches.push_back(w);
            LaidOut& r = UIInternal::LaidOutOf(*rt);
            r.tree = tree;
            r.watch = it.watch;
            if (!isRoot && !SameRect(r.parentRect, parentRect)) r.settled = false;
            if ((isRoot ? RootMoved(w) : Moved(w)) != 0) UIInternal::MarkForLayout(*rt);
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

Rect Index::ChildRect(const GameObject* go, const RectTransform* own, const Rect& parentRect, bool isRoot, Vector2 canvasSize) {
    if (isRoot) {
        if (own) return own->rect();
        if (UIInternal::IsScreenRoot(go)) return {-canvasSize.x * 0.5f, -canvasSize.y * 0.5f, canvasSize.x, canvasSize.y};
        return {};
    }
    return own ? UIInternal::RectIn(*own, parentRect) : Rect{};
}

void Index::Flatten(GameObject* go, const Rect& parentRect, bool isRoot, Vector2 canvasSize, uint32_t parentNode) {
    const size_t local = nodes.size();
    const uint32_t index = nodeBase + static_cast<uint32_t>(local);
    const Rect inner = AddNode(go, parentRect, isRoot, canvasSize, parentNode);
    for (Transform* child : go->transform->children()) Flatten(child->gameObject, inner, false, canvasSize, index);
    nodes[local].end = nodeBase + static_cast<uint32_t>(nodes.size());
}

void Tree::Build(Canvas* c, bool isScreen, Vector2 canvasSize) {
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
    index.tree = id;
    index.Flatten(root, Rect{}, true, canvasSize, kNoNode);
    Indexed();
}

// What follows from the index.
void Tree::Indexed() {
    controls = false;
    for (const Item& it : index.items)
        if (it.kind != Item::Kind::Rect) controls = true;
    // Objects that can be destroyed without a generation: templates (nothing of theirs
    // registers) and objects with nothing that registers.
    plain = !index.templates.empty();
    for (const Node& n : index.nodes)
        if (n.firstItem == n.endItem && !Find<Canvas>(n.go)) plain = true;
}

// Indexes again only the nodes whose children or components changed. `removals`: something was
// destroyed since the index was made (only then can a node be dead).
bool Tree::Refresh(bool removals, Vector2 canvasSize) {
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
void Tree::Reindex(uint32_t at, Vector2 canvasSize) {
    const Node old = index.nodes[at];
    Index sub = SubIndexAt(at);
    sub.Flatten(old.go, at == 0 ? Rect{} : UIInternal::ParentRectOf(old.go), at == 0, canvasSize, old.parentNode);
    Splice(at, old.end, old.parentNode, std::move(sub));
}

// Node `at`'s children came or went: the indexed ones that left it leave the index, new ones
// are listed where they stand among its children, the others keep their index.
void Tree::ReindexChildren(uint32_t at, Vector2 canvasSize) {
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
Index Tree::SubIndexAt(uint32_t at) const {
    Index sub;
    sub.nodeBase = at;
    sub.itemBase = index.ItemEnd(at);
    sub.watchBase = index.WatchEnd(at);
    sub.tree = id;
    return sub;
}

// Puts `sub` in place of the nodes [at, oldEnd), whole subtrees under node `parentNode`. The
// elements after it keep hints that no longer hold; the pass finds them again.
void Tree::Splice(uint32_t at, uint32_t oldEnd, uint32_t parentNode, Index&& sub) {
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

}  // namespace uilayout
