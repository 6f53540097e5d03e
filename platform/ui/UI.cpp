// The UI's scene components: the registries of canvases and toggles, rect transforms, canvases,
// graphics, texts (their mesh, rebuilt only when what it is made from changed) and images. The
// controls are in UIControls.cpp; the frame-level work in UISystem.cpp (wiring), UILayout.cpp,
// UIEvents.cpp, UIDraw.cpp and UIGui.cpp.
#include "platform/ui/UI.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include "platform/device/Log.h"
#include "platform/core/World.h"
#include "platform/ui/UIInternal.h"

namespace {

// Prunes dead references from the registry itself, then returns raw pointers to the survivors in
// the order they registered. The result is a separate vector, so a caller can loop over it while
// components register or leave, but it does not keep the components alive.
template <class T>
std::vector<T*> Live(std::vector<Ref<T>>& list) {
    std::vector<T*> out;
    out.reserve(list.size());
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
    for (const Ref<T>& r : list) out.push_back(r.get());
    return out;
}

// A second registration of the same item changes nothing: it keeps its first place, so the order
// stays that of joining.
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T* item) {
    for (const Ref<T>& r : list)
        if (r.get() == item) return;
    list.push_back(item);
}
// Dead references go out along with the item, so a list is also tidied on removal and not just
// when it is read.
template <class T>
void RemoveItem(std::vector<Ref<T>>& list, T* item) {
    list.erase(std::remove_if(list.begin(), list.end(), [item](const Ref<T>& r) { return !r || r.get() == item; }),
               list.end());
}

// The walk starts at the parent, so a canvas on the object itself does not count. That is what
// lets a root canvas be told from a nested one.
bool HasCanvasAncestor(const GameObject* go) {
    for (Transform* p = go->transform ? go->transform->parent() : nullptr; p; p = p->parent())
        if (Find<Canvas>(p->gameObject)) return true;
    return false;
}

// A canvas root (screen or world): placed by the layout pass or by the 3D scene, not by anchors.
bool IsCanvasRoot(const GameObject* go) { return Find<Canvas>(go) && !HasCanvasAncestor(go); }

}  // namespace

// ---- internal registries -------------------------------------------------------------------

UIBooks& UIInternal::Books() {
    // Each world holds its own books. Without a world, all callers share one static object that is
    // emptied on every call, so what was written through an earlier reference is gone by the next.
    if (World* w = World::Current()) return w->Local<UIBooks>();
    static UIBooks none; // no world: nothing is registered, and nothing stays
    none = UIBooks{};
    return none;
}
// A component is booked in the world of its own object, which need not be the current one, so
// registering and unregistering reach the same lists.
UIBooks& UIInternal::BooksOf(const Component& c) { return c.gameObject ? c.gameObject->world().Local<UIBooks>() : Books(); }

// Bumps the generation and notes which canvas tree changed, so that a later pass can look at that
// tree alone. An object under no canvas only bumps the generation.
void UIInternal::StructureChanged(const Component& c) {
    UIBooks& books = BooksOf(c);
    ++books.structureGeneration;
    // Called while the component's object still stands where it joined or leaves from.
    const GameObject* top = nullptr;
    // The loop does not stop at the first canvas: each one found further up replaces the last, so
    // top ends as the outermost, and nested canvases are noted under their root.
    for (Transform* t = c.gameObject ? c.gameObject->transform : nullptr; t; t = t->parent())
        if (Find<Canvas>(t->gameObject)) top = t->gameObject;
    // Only the latest entry is compared, which is enough to fold a run of changes in one tree:
    // changes in A, A, B, A leave A, B, A.
    if (top && (books.changedRoots.empty() || books.changedRoots.back() != top->handle()))
        books.changedRoots.push_back(top->handle());
    // The 65th entry empties the list and raises canvasesChanged in its place, so the list cannot
    // grow without bound.
    if (books.changedRoots.size() > 64) { // no pass looked for a long time: it checks every tree
        books.changedRoots.clear();
        books.canvasesChanged = true;
    }
}

void UIInternal::Register(Canvas* c) {
    AddOnce(BooksOf(*c).canvases, c);
    BooksOf(*c).canvasesChanged = true;
    StructureChanged(*c);
}
void UIInternal::Unregister(Canvas* c) {
    RemoveItem(BooksOf(*c).canvases, c);
    BooksOf(*c).canvasesChanged = true;
    StructureChanged(*c);
}
void UIInternal::Register(Toggle* t) {
    AddOnce(BooksOf(*t).toggles, t);
    StructureChanged(*t);
}
void UIInternal::Unregister(Toggle* t) {
    RemoveItem(BooksOf(*t).toggles, t);
    StructureChanged(*t);
}
std::vector<Canvas*> UIInternal::Canvases() { return Live(Books().canvases); }
std::vector<Toggle*> UIInternal::Toggles() { return Live(Books().toggles); }

// A nested canvas is not a screen root whatever its renderMode, since its outermost canvas decides
// where the tree goes.
bool UIInternal::IsScreenRoot(const GameObject* go) {
    const Canvas* c = Find<Canvas>(go);
    return c && c->renderMode != Canvas::RenderMode::WorldSpace && !HasCanvasAncestor(go);
}

// The parent's rectangle in the parent's local space, with its pivot at the origin. Through rect()
// this climbs until it meets a screen root, an object without a RectTransform, or the top of the
// hierarchy.
Rect UIInternal::ParentRectOf(const GameObject* go) {
    Transform* p = go && go->transform ? go->transform->parent() : nullptr;
    if (!p) return {};
    if (const auto* rt = Find<RectTransform>(p->gameObject)) return rt->rect();
    if (IsScreenRoot(p->gameObject)) {
        // A screen canvas without a RectTransform still offers its children the full canvas,
        // centred on its origin: 1920x1080 gives x -960, y -540, width 1920, height 1080.
        Vector2 cs = EventSystem::CanvasSize();
        return {-cs.x * 0.5f, -cs.y * 0.5f, cs.x, cs.y};
    }
    // Under a plain object or a world canvas without a RectTransform the rectangle is empty, so
    // every anchor falls on the parent's origin and only sizeDelta gives a size.
    return {};
}

// Centres a screen root on the canvas, at (960, 540) for 1920x1080, and gives it the canvas size.
// It can be repeated freely: the setters ignore equal values and the transform is written only
// when x or y is off. Its z is kept.
void UIInternal::PlaceScreenRoot(GameObject* root, RectTransform* rt, Vector2 cs) {
    Transform* t = root->transform;
    if (rt) {
        rt->SetAnchors(Vector2(0.5f), Vector2(0.5f));
        rt->SetPivot(Vector2(0.5f));
        rt->SetSizeDelta(cs);
        // Written directly because SetAnchoredPosition marks the element for layout on every call,
        // even when the value is the same.
        rt->anchoredPosition_ = cs * 0.5f;
    }
    // Under a parent the world position has to be the canvas centre, so the local one may be
    // something else.
    if (t->parent()) {
        Vector3 p = t->position();
        if (p.x != cs.x * 0.5f || p.y != cs.y * 0.5f) t->SetPosition(Vector3(cs * 0.5f, p.z));
    } else {
        Vector3 p = t->localPosition();
        if (p.x != cs.x * 0.5f || p.y != cs.y * 0.5f) t->SetLocalPosition(Vector3(cs * 0.5f, p.z));
    }
    // Records the local position as it came out, which under a parent need not be half the canvas
    // size. Sync leaves canvas roots alone, so this baseline counts once the object stops being a
    // root; it then does not take this placement for a move.
    if (rt) {
        Vector3 lp = t->localPosition();
        rt->lastLocal_ = Vector2(lp.x, lp.y);
        rt->lastAnchored_ = rt->anchoredPosition_;
    }
}

// ---- RectTransform ---------------------------------------------------------------------------

Rect UIInternal::RectIn(const RectTransform& rt, const Rect& parentRect) {
    // The size is the anchors' span of the parent plus sizeDelta. In a parent 1920 wide, anchors 0
    // and 1 with sizeDelta -40 give 1880; equal anchors give sizeDelta itself.
    return SizedRect(rt, Vector2(parentRect.width, parentRect.height) * (rt.anchorMax_ - rt.anchorMin_) + rt.sizeDelta_);
}

// Negative and non-finite sizes become 0, so a rectangle never has a negative width or height. The
// origin is the pivot: 200x100 with pivot (0.5, 0.5) starts at (-100, -50).
Rect UIInternal::SizedRect(const RectTransform& rt, Vector2 size) {
    if (!std::isfinite(size.x) || size.x < 0.0f) size.x = 0.0f;
    if (!std::isfinite(size.y) || size.y < 0.0f) size.y = 0.0f;
    return {-rt.pivot_.x * size.x, -rt.pivot_.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    // A screen root takes the canvas size directly, not from its anchors and sizeDelta, so its
    // rectangle is right even before the layout pass has placed it.
    if (gameObject && UIInternal::IsScreenRoot(gameObject)) return UIInternal::SizedRect(*this, EventSystem::CanvasSize());
    return UIInternal::RectIn(*this, UIInternal::ParentRectOf(gameObject));
}

// Takes all four corners through the matrix, because after a turn any of them can be the
// outermost. A 100x100 square turned by 45 degrees gives a box about 141 wide.
Rect RectTransform::worldRect() const {
    Rect r = rect();
    if (!transform) return r;
    const glm::mat4& m = transform->localToWorldMatrix();
    Vector2 lo(INFINITY), hi(-INFINITY);
    for (Vector2 c : {r.min(), Vector2(r.x + r.width, r.y), Vector2(r.x, r.y + r.height), r.max()}) {
        glm::vec4 p = m * glm::vec4(c, 0.0f, 1.0f);
        lo = glm::min(lo, Vector2(p));
        hi = glm::max(hi, Vector2(p));
    }
    // A matrix that yields non-finite bounds gives an empty rectangle at the origin, so callers
    // never compute with infinities.
    if (!UIInternal::Finite(lo) || !UIInternal::Finite(hi)) return {};
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Leaves inWorld_ and laidOut_ at their defaults, since the copy has not joined a world or been
// laid out. The last-seen values do come along, so Sync on the copy compares against the same
// baseline as on the source.
RectTransform::RectTransform(const RectTransform& o)
    : Component(o), anchorMin_(o.anchorMin_), anchorMax_(o.anchorMax_), pivot_(o.pivot_), sizeDelta_(o.sizeDelta_),
      anchoredPosition_(o.anchoredPosition_), lastLocal_(o.lastLocal_), lastAnchored_(o.lastAnchored_) {}

void RectTransform::VisitFields(FieldVisitor& v) {
    // Whatever reflection writes, the next pass looks at.
    const Vector2 before[] = {anchorMin_, anchorMax_, pivot_, sizeDelta_, anchoredPosition_};
    v.Visit("anchorMin", anchorMin_);
    v.Visit("anchorMax", anchorMax_);
    v.Visit("pivot", pivot_);
    v.Visit("sizeDelta", sizeDelta_);
    v.Visit("anchoredPosition", anchoredPosition_);
    const Vector2 after[] = {anchorMin_, anchorMax_, pivot_, sizeDelta_, anchoredPosition_};
    // A visitor that only reads leaves the bits alike and marks nothing. A new field the layout
    // depends on must be added to both arrays.
    if (std::memcmp(before, after, sizeof before) != 0) UIInternal::MarkForLayout(*this);
}

namespace {
// Sets a field the layout reads; a change in any bit marks the element for the next pass.
void SetLaidOutField(RectTransform& rt, Vector2& field, Vector2 v) {
    // Compared by bits, as NaN differs from itself under == and setting it again would mark the
    // element each time.
    if (std::memcmp(&field, &v, sizeof v) == 0) return;
    field = v;
    UIInternal::MarkForLayout(rt);
}
}  // namespace

void RectTransform::SetAnchorMin(Vector2 v) { SetLaidOutField(*this, anchorMin_, v); }
void RectTransform::SetAnchorMax(Vector2 v) { SetLaidOutField(*this, anchorMax_, v); }
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
}
void RectTransform::SetPivot(Vector2 v) { SetLaidOutField(*this, pivot_, v); }
void RectTransform::SetSizeDelta(Vector2 v) { SetLaidOutField(*this, sizeDelta_, v); }

// The given position wins even if the transform was moved since the last sync. The mark is
// unconditional because Sync has just cleared the settled state.
void RectTransform::SetAnchoredPosition(Vector2 p) {
    anchoredPosition_ = p;
    Sync(true);
    UIInternal::MarkForLayout(*this);
}

void RectTransform::ApplyLayout() {
    Sync(false);
    UIInternal::MarkForLayout(*this);
}

// The element's own transform was moved or given a new parent: the next pass looks at every
// rect transform on the object (they share the transform).
void RectTransform::PositionSet(Transform& t) {
    for (const auto& c : t.gameObject->components())
        if (auto* rt = As<RectTransform>(c.get())) UIInternal::MarkForLayout(*rt);
}

// A transform has one watcher, so the first RectTransform to enter takes the place and PositionSet
// passes each move on to the others.
void RectTransform::OnWorldEnter() {
    inWorld_ = true;
    if (transform && !transform->watcher()) transform->SetWatcher(this);
    UIInternal::MarkForLayout(*this);
    UIInternal::Register(this);
}
void RectTransform::OnWorldExit() {
    inWorld_ = false;
    if (transform && transform->watcher() == static_cast<PositionWatcher*>(this)) {
        // Another rect transform on the object that stays in the world takes over.
        PositionWatcher* next = nullptr;
        // The loop runs to the end, so the last remaining one in component order takes over; with
        // none left the watcher is cleared.
        for (const auto& c : gameObject->components())
            if (auto* rt = As<RectTransform>(c.get()); rt && rt != this && rt->inWorld_) next = rt;
        transform->SetWatcher(next);
    }
    UIInternal::Unregister(this);
}

// Brings the local position and anchoredPosition into step. With anchoredWins the anchored side
// always decides; otherwise the side that changed since the last sync does. For a canvas root it
// returns early and leaves parentRect unwritten.
void RectTransform::Sync(bool anchoredWins, Rect* parentRect) {
    laidOut_.settled = false;
    if (!transform || !gameObject || IsCanvasRoot(gameObject)) return;
    const Rect pr = UIInternal::ParentRectOf(gameObject);
    if (parentRect) *parentRect = pr;
    // The anchor point in the parent's space, taken between the two anchors at the pivot's
    // fraction. In a centred 1920x1080 parent, both anchors at (1, 1) give (960, 540); an
    // anchoredPosition of (-50, -20) then puts the element at (910, 520).
    Vector2 ref = pr.min() + Vector2(pr.width, pr.height) * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
    Vector3 lp = transform->localPosition();
    Vector2 local(lp.x, lp.y);
    const bool transformMoved = local != lastLocal_;
    const bool anchoredMoved = anchoredPosition_ != lastAnchored_;
    // Only a move of the transform alone is read back: with the anchor point at (960, 540), a move
    // to (900, 500) makes anchoredPosition (-60, -40). If both changed, or neither,
    // anchoredPosition stands; this is how an element follows its edge when the parent is resized.
    if (!anchoredWins && transformMoved && !anchoredMoved) {
        // Someone placed the transform itself: the anchored position follows it.
        Vector2 a = local - ref;
        if (UIInternal::Finite(a)) anchoredPosition_ = a;
    } else {
        Vector2 want = ref + anchoredPosition_;
        // Non-finite targets are dropped and the transform stays where it was. z is not the
        // layout's and passes through.
        if (UIInternal::Finite(want) && want != local) transform->SetLocalPosition(Vector3(want, lp.z));
    }
    // Read again after the possible write, so that the next sync does not take this one's own
    // write for a move by someone else.
    lp = transform->localPosition();
    lastLocal_ = Vector2(lp.x, lp.y);
    lastAnchored_ = anchoredPosition_;
}

// ---- Canvas, Graphic, VertexHelper ------------------------------------------------------------

void Canvas::OnWorldEnter() { UIInternal::Register(this); }
void Canvas::OnWorldExit() { UIInternal::Unregister(this); }

Rect Graphic::worldRect() const {
    const auto* rt = Find<RectTransform>(gameObject);
    return rt ? rt->worldRect() : Rect{};
}

// Expands each quad into two triangles: 8 vertices give 12 entries, the second quad being 4, 5, 6,
// 6, 7, 4. Vertices beyond the last full four are left out.
std::vector<render::UIVertex> VertexHelper::GetUIVertexStream() const {
    static constexpr int kOrder[6] = {0, 1, 2, 2, 3, 0};
    std::vector<render::UIVertex> stream;
    const size_t quads = vertices.size() / 4;
    stream.reserve(quads * 6);
    for (size_t q = 0; q < quads; ++q)
        for (int k : kOrder) stream.push_back(vertices[q * 4 + static_cast<size_t>(k)]);
    return stream;
}

// ---- Text ------------------------------------------------------------------------------------

uitext::TextStyle UIInternal::StyleOf(const Text& t, float rasterScale) {
    // Without a RectTransform the style keeps its default rect.
    uitext::TextStyle s;
    s.fontSize = static_cast<float>(t.fontSize);
    s.alignment = t.alignment;
    s.lineSpacing = t.lineSpacing;
    s.wrap = t.wrap;
    s.rasterScale = rasterScale;
    if (const auto* rt = Find<RectTransform>(t.gameObject)) s.rect = rt->rect();
    return s;
}

// Lays the text out, turns it into quads and runs the enabled effects over them in component
// order. It clears the mesh first, so callers can pass the same one again. Effects change only the
// vertices, so the returned layout describes the text before them.
void UIInternal::BuildText(Text& t, float rasterScale, VertexHelper& out, uitext::TextLayout* layoutOut) {
    out.vertices.clear();
    uitext::TextLayout layout = uitext::LayoutText(uitext::DecodeUtf8(t.text), StyleOf(t, rasterScale));
    uitext::AppendGlyphQuads(layout, t.color, out);
    if (t.gameObject) {
        for (const auto& c : t.gameObject->components()) {
            if (As<RectTransform>(c.get()) || As<Text>(c.get()) || As<Transform>(c.get())) continue;
            auto* effect = dynamic_cast<BaseMeshEffect*>(c.get());
            if (!effect || !effect->isEnabled()) continue;
            try {
                effect->ModifyMesh(out);
            } catch (const std::exception& e) {
                // Each effect is reported once per world, not on every build. Whatever it changed
                // before throwing stays in the mesh, and the remaining effects still run.
                if (BooksOf(t).reportedEffects.insert(effect->handle()).second)
                    Debug::LogError(std::string(effect->TypeName()) + " on " + t.gameObject->name + ": " + e.what());
            }
        }
    }
    if (layoutOut) *layoutOut = std::move(layout);
}

// What a drawn text's mesh was made from. Bitwise comparisons: a value that reads the same
// gives the same mesh.
struct Text::MeshCache {
    std::string text;
    int fontSize = 0;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float lineSpacing = 0.0f;
    bool wrap = false;
    Rect rect;
    float rasterScale = 0.0f;
    Color color{0.0f};
    uint32_t atlasEpoch = 0;
    glm::ivec2 atlasSize{0};
    std::string effects; ///< the keys of its enabled mesh effects
    // False until the first build with a complete effects key, and again after a build without
    // one.
    bool valid = false;
    uint64_t version = 0; ///< new for every mesh built, in any text
    VertexHelper mesh;
    uitext::TextLayout layout;
};

namespace {
// Only fit for types without padding bytes, such as a float or a Rect of four floats. 0 and -0
// count as different, which costs no more than a rebuild.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The keys of the object's enabled mesh effects, in the order they run; false when one of them
// may change a mesh for reasons of its own (the text is then built every time).
bool EffectsKey(const GameObject* go, std::string& key) {
    // Must pick the same effects in the same order as BuildText, or a stale mesh would be kept.
    // Image and Button are skipped here too, which changes nothing as neither is a mesh effect.
    for (const auto& c : go->components()) {
        Component* p = c.get();
        if (As<RectTransform>(p) || As<Text>(p) || As<Transform>(p) || As<Image>(p) || As<Button>(p)) continue;
        auto* effect = dynamic_cast<BaseMeshEffect*>(p);
        if (!effect || !effect->isEnabled()) continue;
        const Handle h = effect->handle();
        // The handle goes in ahead of the effect's own bytes, so enabling, removing or reordering
        // effects changes the key even if they append nothing. When false is returned the key is
        // incomplete.
        key.append(reinterpret_cast<const char*>(&h), sizeof h);
        if (!effect->MeshKey(key)) return false;
    }
    return true;
}

// Counts from 1, so the 0 of a fresh cache never equals the version of a built mesh.
uint64_t NextMeshVersion() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}
}  // namespace

// Returns the mesh for drawing with a version that changes whenever it is rebuilt, so equal
// versions mean the same mesh. The pointers lead into the text's cache: a later build overwrites
// what they show.
uint64_t UIInternal::DrawnText(Text& t, float rasterScale, const VertexHelper*& mesh, const uitext::TextLayout*& layout) {
    auto& slot = t.meshCache_.cache;
    if (!slot) slot = std::make_shared<Text::MeshCache>();
    Text::MeshCache& c = *slot;
    mesh = &c.mesh;
    layout = &c.layout;
    // Kept between calls to reuse its storage, and therefore cleared before each use.
    static thread_local std::string effects;
    effects.clear();
    if (!t.gameObject || !EffectsKey(t.gameObject, effects)) {
        // The stored fields may still describe an earlier mesh. Without this, disabling the effect
        // could make them match again and bring back a mesh it had changed.
        c.valid = false;
        BuildText(t, rasterScale, c.mesh, &c.layout);
        c.version = NextMeshVersion();
        return c.version;
    }
    const auto* rt = Find<RectTransform>(t.gameObject);
    const Rect rect = rt ? rt->rect() : Rect{};
    const uitext::FontAtlas& atlas = uitext::FontAtlas::Instance();
    // Lists everything BuildText reads. Outline and shadow are absent because neither the layout
    // nor the quads use them; a field that BuildText starts to read has to be compared here and
    // stored below.
    if (c.valid && c.text == t.text && c.fontSize == t.fontSize && c.alignment == t.alignment &&
        SameBits(c.lineSpacing, t.lineSpacing) && c.wrap == t.wrap && SameBits(c.rect, rect) &&
        SameBits(c.rasterScale, rasterScale) && SameBits(c.color, t.color) && c.atlasEpoch == atlas.epoch() &&
        c.atlasSize == atlas.size() && c.effects == effects)
        return c.version;
    BuildText(t, rasterScale, c.mesh, &c.layout);
    // The atlas as it is after the build (it may have grown for new glyphs): the uvs match it.
    c.text = t.text;
    c.fontSize = t.fontSize;
    c.alignment = t.alignment;
    c.lineSpacing = t.lineSpacing;
    c.wrap = t.wrap;
    c.rect = rect;
    c.rasterScale = rasterScale;
    c.color = t.color;
    c.atlasEpoch = atlas.epoch();
    c.atlasSize = atlas.size();
    c.effects = effects;
    c.valid = true;
    c.version = NextMeshVersion();
    return c.version;
}

// Always builds, without the cache. The raster scale is window pixels per canvas unit times the
// length of the transform's x axis: a canvas scale of 0.5 on an element scaled by 2 gives 1.
// Turning in the plane does not change it.
void Text::BuildMesh(VertexHelper& out) {
    float scale = EventSystem::CanvasScale();
    if (transform) scale *= glm::length(Vector2(transform->localToWorldMatrix()[0]));
    UIInternal::BuildText(*this, scale, out, nullptr);
}

// Measured without wrapping or a rectangle, so the element's present size has no influence, and
// mesh effects are not counted. An empty text has height 0 whatever the layout reports.
Vector2 Text::PreferredSize() const {
    uitext::TextStyle s = UIInternal::StyleOf(*this, EventSystem::CanvasScale());
    s.wrap = false;
    s.rect = Rect{};
    uitext::TextLayout layout = uitext::LayoutText(uitext::DecodeUtf8(text), s);
    return {layout.width, text.empty() ? 0.0f : layout.height};
}

// ---- Image -----------------------------------------------------------------------------------

void Image::SetFillAmount(float f) {
    // NaN is caught first because std::clamp would let it through. So 1.7 becomes 1, -0.2 becomes
    // 0 and NaN becomes 0.
    if (std::isnan(f)) f = 0.0f;
    fillAmount_ = std::clamp(f, 0.0f, 1.0f);
}
