#pragma once
// The layout pass's index of the canvas trees (UILayout.cpp tells how the pass uses it): every
// object under a root canvas, depth first, with its rect transforms, toggles and input fields,
// and the rect transforms again as the watches the pass lays out, all in node order.
#include <cstdint>
#include <cstring>
#include <vector>
#include "platform/ui/UIInternal.h"

namespace uilayout {

using LaidOut = RectTransform::LaidOut;

inline uint64_t Bits(Vector2 v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
inline uint32_t Bits32(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}
inline bool SameRect(const Rect& a, const Rect& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A rect transform in the index; what it was last laid out from is its own (LaidOut).
struct Watch {
    RectTransform* rt = nullptr;
    const Transform* transform = nullptr;
    uint32_t node = 0; ///< the node it belongs to
};

// Nonzero when the element's rectangle differs in any bit from what it was last laid out from.
inline uint64_t RectMoved(const RectTransform& rt, const LaidOut& r) {
    return (Bits(rt.anchorMin()) ^ Bits(r.anchorMin)) | (Bits(rt.anchorMax()) ^ Bits(r.anchorMax)) |
           (Bits(rt.pivot()) ^ Bits(r.pivot)) | (Bits(rt.sizeDelta()) ^ Bits(r.sizeDelta));
}
// The same for the rectangle and the placement, and nonzero for an element left unsettled.
inline uint64_t Moved(const Watch& w) {
    const RectTransform& rt = *w.rt;
    const LaidOut& r = UIInternal::LaidOutOf(*w.rt);
    const Vector3 lp = w.transform->localPosition();
    return RectMoved(rt, r) | (Bits(rt.anchoredPosition()) ^ Bits(r.anchored)) | (Bits32(lp.x) ^ Bits32(r.local.x)) |
           (Bits32(lp.y) ^ Bits32(r.local.y)) | (r.settled ? 0u : 1u);
}
// A canvas root is not placed by its anchors: only its rectangle counts.
inline uint64_t RootMoved(const Watch& w) {
    const LaidOut& r = UIInternal::LaidOutOf(*w.rt);
    return RectMoved(*w.rt, r) | (r.settled ? 0u : 1u);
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

// The nodes of a tree depth first, their items and watches. Numbers count from the bases, so
// that a subtree indexed on its own already has the numbers it takes in the tree.
struct Index {
    std::vector<Node> nodes;
    std::vector<Item> items;
    std::vector<Watch> watches;
    std::vector<uint32_t> templates; ///< nodes of template objects (nothing registers for them)
    uint32_t nodeBase = 0, itemBase = 0, watchBase = 0;
    uint32_t tree = 0; ///< the id of the tree it belongs to (what each element's hint names)

    uint32_t ItemEnd(uint32_t nodeEnd) const {
        return nodeEnd - nodeBase < nodes.size() ? nodes[nodeEnd - nodeBase].firstItem : itemBase + static_cast<uint32_t>(items.size());
    }
    uint32_t WatchEnd(uint32_t nodeEnd) const {
        return nodeEnd - nodeBase < nodes.size() ? nodes[nodeEnd - nodeBase].firstWatch
                                                 : watchBase + static_cast<uint32_t>(watches.size());
    }
    /// Lists the object alone and answers the rectangle its children are laid out in.
    Rect AddNode(GameObject* go, const Rect& parentRect, bool isRoot, Vector2 canvasSize, uint32_t parentNode);
    /// The rectangle the children of `go` (`own`, its rect transform, or nullptr) are laid out in.
    static Rect ChildRect(const GameObject* go, const RectTransform* own, const Rect& parentRect, bool isRoot, Vector2 canvasSize);
    /// Lists the object and everything under it.
    void Flatten(GameObject* go, const Rect& parentRect, bool isRoot, Vector2 canvasSize, uint32_t parentNode);
};

struct Tree {
    uint32_t id = 0; ///< never reused
    Handle canvasHandle;
    Canvas* canvas = nullptr;
    RectTransform* rootRect = nullptr; ///< the root's own rect transform, if it has one
    bool screen = false;
    bool eager = false;     ///< laid out whole every pass (its rectangles depend on things outside it)
    bool controls = false;  ///< has toggles or input fields (synced every pass)
    bool plain = false;     ///< has templates or objects with no canvas, rect transform, toggle or input field
    int sortingOrder = 0;
    Canvas::RenderMode renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
    Index index;
    std::vector<Above> above;
    std::vector<uint32_t> marked; ///< during a pass: the nodes of its marked elements

    void Build(Canvas* c, bool isScreen, Vector2 canvasSize);
    /// Alive (when `removals`: something was destroyed since the index was made) and under the
    /// parent it was indexed under.
    static bool InPlace(const Node& n, bool removals) {
        if (removals && (!ObjectTable::Get(n.object) || n.go->transform != n.transform)) return false;
        return n.transform->parent() == n.parent;
    }
    static bool SameShape(const Node& n) {
        return n.transform->children().size() == n.children && n.go->components().size() == n.components;
    }
    /// Brings the index up to date with the hierarchy; false when the root or what is above it
    /// changed (the tree is then built anew).
    bool Refresh(bool removals, Vector2 canvasSize);

private:
    void Indexed();
    void Reindex(uint32_t at, Vector2 canvasSize);
    void ReindexChildren(uint32_t at, Vector2 canvasSize);
    Index SubIndexAt(uint32_t at) const;
    void Splice(uint32_t at, uint32_t oldEnd, uint32_t parentNode, Index&& sub);
};

/// A new tree id (ids are never 0).
uint32_t NewTreeId();

/// The root canvases (no canvas above them, not templates), each list in draw order.
UIRoots ScanRootCanvases();

}  // namespace uilayout
