// The UI components: rect transforms, graphics, texts, images, events, buttons, toggles, input
// fields and scroll views. The frame-level work (layout pass, event routing, drawing) is in
// UISystem.cpp.
#include "platform/ui/UI.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <unordered_set>
#include "platform/engine/Engine.h"
#include "platform/device/Log.h"
#include "platform/core/World.h"
#include "platform/ui/UIInternal.h"

namespace {

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

template <class T>
std::vector<T*> Live(std::vector<Ref<T>>& list) {
    std::vector<T*> out;
    out.reserve(list.size());
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
    for (const Ref<T>& r : list) out.push_back(r.get());
    return out;
}


template <class T>
void AddOnce(std::vector<Ref<T>>& list, T* item) {
    for (const Ref<T>& r : list)
        if (r.get() == item) return;
    list.push_back(item);
}
template <class T>
void RemoveItem(std::vector<Ref<T>>& list, T* item) {
    list.erase(std::remove_if(list.begin(), list.end(), [item](const Ref<T>& r) { return !r || r.get() == item; }),
               list.end());
}

// Runs a callback from game code; a throw is logged and does not stop the caller.
template <class F>
void Guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogError(std::string(what) + ": " + e.what());
    } catch (...) {
        Debug::LogError(std::string(what) + ": unknown exception");
    }
}

bool HasCanvasAncestor(const GameObject* go) {
    for (Transform* p = go->transform ? go->transform->parent() : nullptr; p; p = p->parent())
        if (Find<Canvas>(p->gameObject)) return true;
    return false;
}

// A canvas root (screen or world): placed by the layout pass or by the 3D scene, not by anchors.
bool IsCanvasRoot(const GameObject* go) { return Find<Canvas>(go) && !HasCanvasAncestor(go); }

// Single-line editing: no control characters, no line breaks, no tabs.
std::u32string Typable(std::u32string cps) {
    cps.erase(std::remove_if(cps.begin(), cps.end(),
                             [](char32_t c) { return uitext::IsInvisible(c) || (uitext::IsBlank(c) && c != 0x20 && c != 0x3000 && c != 0xA0); }),
              cps.end());
    return cps;
}

void NotifyToggle(Toggle& t, bool on) {
    ToggleEvent copy = t.onValueChanged; // persistent calls; a handler may change the list
    copy.Invoke(on);
    t.onValueChanged.InvokeListeners(on);
}

// A persistent call: with an argument through ArgumentCalls, else by name.
void CallPersistent(Behaviour* b, const std::string& method, const std::string* arg, bool argOptional) {
    Guarded("UI event", [&] {
        if (arg) {
            if (auto* a = dynamic_cast<ArgumentCalls*>(b); a && a->CallWithArgument(method, *arg)) return;
            if (!argOptional) {
                Debug::LogWarning(std::string(b->TypeName()) + " has no method " + method + " taking \"" + *arg + "\"");
                return;
            }
        }
        if (!b->CallByName(method))
            Debug::LogWarning(std::string(b->TypeName()) + " has no method " + method + " for a UI event");
    });
}

}  // namespace

// ---- internal registries -------------------------------------------------------------------

UIBooks& UIInternal::Books() {
    if (World* w = World::Current()) return w->Local<UIBooks>();
    static UIBooks none; // no world: nothing is registered, and nothing stays
    none = UIBooks{};
    return none;
}
UIBooks& UIInternal::BooksOf(const Component& c) { return c.gameObject ? c.gameObject->world().Local<UIBooks>() : Books(); }

void UIInternal::Register(Canvas* c) {
    AddOnce(BooksOf(*c).canvases, c);
    StructureChanged(*c);
}
void UIInternal::Unregister(Canvas* c) {
    RemoveItem(BooksOf(*c).canvases, c);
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

bool UIInternal::IsScreenRoot(const GameObject* go) {
    const Canvas* c = Find<Canvas>(go);
    return c && c->renderMode != Canvas::RenderMode::WorldSpace && !HasCanvasAncestor(go);
}

Rect UIInternal::ParentRectOf(const GameObject* go) {
    Transform* p = go && go->transform ? go->transform->parent() : nullptr;
    if (!p) return {};
    if (const auto* rt = Find<RectTransform>(p->gameObject)) return rt->rect();
    if (IsScreenRoot(p->gameObject)) {
        Vector2 cs = EventSystem::CanvasSize();
        return {-cs.x * 0.5f, -cs.y * 0.5f, cs.x, cs.y};
    }
    return {};
}

void UIInternal::PlaceScreenRoot(GameObject* root, RectTransform* rt, Vector2 cs) {
    Transform* t = root->transform;
    if (rt) {
        rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0.5f);
        rt->sizeDelta = cs;
        rt->anchoredPosition = cs * 0.5f;
    }
    if (t->parent()) {
        Vector3 p = t->position();
        if (p.x != cs.x * 0.5f || p.y != cs.y * 0.5f) t->SetPosition(Vector3(cs * 0.5f, p.z));
    } else {
        Vector3 p = t->localPosition();
        if (p.x != cs.x * 0.5f || p.y != cs.y * 0.5f) t->SetLocalPosition(Vector3(cs * 0.5f, p.z));
    }
    if (rt) {
        Vector3 lp = t->localPosition();
        rt->lastLocal_ = Vector2(lp.x, lp.y);
        rt->lastAnchored_ = rt->anchoredPosition;
    }
}

// ---- RectTransform ---------------------------------------------------------------------------

Rect RectTransform::rect() const {
    Vector2 size;
    if (gameObject && UIInternal::IsScreenRoot(gameObject)) {
        size = EventSystem::CanvasSize();
    } else {
        Rect pr = UIInternal::ParentRectOf(gameObject);
        size = Vector2(pr.width, pr.height) * (anchorMax - anchorMin) + sizeDelta;
    }
    if (!std::isfinite(size.x) || size.x < 0.0f) size.x = 0.0f;
    if (!std::isfinite(size.y) || size.y < 0.0f) size.y = 0.0f;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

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
    if (!Finite(lo) || !Finite(hi)) return {};
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    anchoredPosition = p;
    Sync(true);
}

void RectTransform::ApplyLayout() { Sync(false); }
void RectTransform::OnWorldEnter() {
    inWorld_ = true;
    UIInternal::Register(this);
}
void RectTransform::OnWorldExit() {
    inWorld_ = false;
    UIInternal::Unregister(this);
}

void RectTransform::Sync(bool anchoredWins) {
    if (!transform || !gameObject || IsCanvasRoot(gameObject)) return;
    Rect pr = UIInternal::ParentRectOf(gameObject);
    Vector2 ref = pr.min() + Vector2(pr.width, pr.height) * (anchorMin + (anchorMax - anchorMin) * pivot);
    Vector3 lp = transform->localPosition();
    Vector2 local(lp.x, lp.y);
    const bool transformMoved = local != lastLocal_;
    const bool anchoredMoved = anchoredPosition != lastAnchored_;
    if (!anchoredWins && transformMoved && !anchoredMoved) {
        // Someone placed the transform itself: the anchored position follows it.
        Vector2 a = local - ref;
        if (Finite(a)) anchoredPosition = a;
    } else {
        Vector2 want = ref + anchoredPosition;
        if (Finite(want) && want != local) transform->SetLocalPosition(Vector3(want, lp.z));
    }
    lp = transform->localPosition();
    lastLocal_ = Vector2(lp.x, lp.y);
    lastAnchored_ = anchoredPosition;
    ++UIInternal::BooksOf(*this).rectSyncs;
}

// ---- Canvas, Graphic, VertexHelper ------------------------------------------------------------

void Canvas::OnWorldEnter() { UIInternal::Register(this); }
void Canvas::OnWorldExit() { UIInternal::Unregister(this); }

Rect Graphic::worldRect() const {
    const auto* rt = Find<RectTransform>(gameObject);
    return rt ? rt->worldRect() : Rect{};
}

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
    uitext::TextStyle s;
    s.fontSize = static_cast<float>(t.fontSize);
    s.alignment = t.alignment;
    s.lineSpacing = t.lineSpacing;
    s.wrap = t.wrap;
    s.rasterScale = rasterScale;
    if (const auto* rt = Find<RectTransform>(t.gameObject)) s.rect = rt->rect();
    return s;
}

void UIInternal::BuildText(Text& t, float rasterScale, VertexHelper& out, uitext::TextLayout* layoutOut) {
    out.vertices.clear();
    uitext::TextLayout layout = uitext::LayoutText(uitext::DecodeUtf8(t.text), StyleOf(t, rasterScale));
    uitext::AppendGlyphQuads(layout, t.color, out);
    if (t.gameObject) {
        static std::unordered_set<uint32_t> reported; // one log line per failing effect
        for (const auto& c : t.gameObject->components()) {
            if (As<RectTransform>(c.get()) || As<Text>(c.get()) || As<Transform>(c.get())) continue;
            auto* effect = dynamic_cast<BaseMeshEffect*>(c.get());
            if (!effect || !effect->isEnabled()) continue;
            try {
                effect->ModifyMesh(out);
            } catch (const std::exception& e) {
                if (reported.insert(effect->handle().index).second)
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
    bool valid = false;
    VertexHelper mesh;
    uitext::TextLayout layout;
};

namespace {
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Mesh effects may change a mesh for reasons of their own: texts with one are not cached.
bool HasMeshEffect(const GameObject* go) {
    for (const auto& c : go->components()) {
        Component* p = c.get();
        if (As<RectTransform>(p) || As<Text>(p) || As<Transform>(p) || As<Image>(p) || As<Button>(p)) continue;
        if (dynamic_cast<BaseMeshEffect*>(p)) return true;
    }
    return false;
}
}  // namespace

void UIInternal::DrawnText(Text& t, float rasterScale, const VertexHelper*& mesh, const uitext::TextLayout*& layout) {
    auto& slot = t.meshCache_.cache;
    if (!slot) slot = std::make_shared<Text::MeshCache>();
    Text::MeshCache& c = *slot;
    mesh = &c.mesh;
    layout = &c.layout;
    if (!t.gameObject || HasMeshEffect(t.gameObject)) {
        c.valid = false;
        BuildText(t, rasterScale, c.mesh, &c.layout);
        return;
    }
    const auto* rt = Find<RectTransform>(t.gameObject);
    const Rect rect = rt ? rt->rect() : Rect{};
    const uitext::FontAtlas& atlas = uitext::FontAtlas::Instance();
    if (c.valid && c.text == t.text && c.fontSize == t.fontSize && c.alignment == t.alignment &&
        SameBits(c.lineSpacing, t.lineSpacing) && c.wrap == t.wrap && SameBits(c.rect, rect) &&
        SameBits(c.rasterScale, rasterScale) && SameBits(c.color, t.color) && c.atlasEpoch == atlas.epoch() &&
        c.atlasSize == atlas.size())
        return;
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
    c.valid = true;
}

void Text::BuildMesh(VertexHelper& out) {
    float scale = EventSystem::CanvasScale();
    if (transform) scale *= glm::length(Vector2(transform->localToWorldMatrix()[0]));
    UIInternal::BuildText(*this, scale, out, nullptr);
}

Vector2 Text::PreferredSize() const {
    uitext::TextStyle s = UIInternal::StyleOf(*this, EventSystem::CanvasScale());
    s.wrap = false;
    s.rect = Rect{};
    uitext::TextLayout layout = uitext::LayoutText(uitext::DecodeUtf8(text), s);
    return {layout.width, text.empty() ? 0.0f : layout.height};
}

// ---- Image -----------------------------------------------------------------------------------

void Image::SetFillAmount(float f) {
    if (std::isnan(f)) f = 0.0f;
    fillAmount_ = std::clamp(f, 0.0f, 1.0f);
}

// ---- UIEvent, Button -------------------------------------------------------------------------

bool uicall::Read(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}
bool uicall::Read(const std::string& s, float& out) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    // This libc++ (the browser build's) has no from_chars for floats: strtof, held to the same
    // plain decimal form (no leading space or '+', no hexadecimal).
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0])) || s[0] == '+' ||
        s.find_first_of("xX") != std::string::npos)
        return false;
    char* stop = nullptr;
    const float v = std::strtof(s.c_str(), &stop);
    if (stop != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
#else
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
#endif
}
bool uicall::Read(const std::string& s, bool& out) {
    if (s != "true" && s != "false") return false;
    out = s == "true";
    return true;
}

void UIEvent::AddCall(Behaviour* target, std::string method, std::string arg) {
    targets.emplace_back(target);
    methods.push_back(std::move(method));
    args.resize(targets.size() - 1);
    args.push_back(std::move(arg));
}

void UIEvent::Invoke() {
    // Copies: a handler may add listeners, clear them or destroy objects.
    const auto ts = targets;
    const auto ms = methods;
    const auto as = args;
    const auto ls = listeners_;
    const size_t n = std::min(ts.size(), ms.size());
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = ts[i].get();
        if (!b) continue;
        const bool hasArg = i < as.size() && !as[i].empty();
        CallPersistent(b, ms[i], hasArg ? &as[i] : nullptr, false);
    }
    for (const auto& l : ls)
        if (l) Guarded("UI event listener", l);
}

void ToggleEvent::AddCall(Behaviour* target, std::string method) {
    targets.emplace_back(target);
    methods.push_back(std::move(method));
}

void ToggleEvent::Invoke(bool on) {
    const std::string arg = on ? "true" : "false";
    const size_t n = std::min(targets.size(), methods.size());
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = targets[i].get()) CallPersistent(b, methods[i], &arg, true);
}

void ToggleEvent::InvokeListeners(bool on) {
    const auto ls = listeners_; // a listener may add or remove listeners
    for (auto& l : ls)
        if (l) Guarded("toggle listener", [&] { l(on); });
}

bool Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    onClick.Invoke();
    return true;
}

bool Button::isPressed() const {
    const UIState* s = UIInternal::State();
    return s && s->pressActive && !s->dragging && s->pressHandler.get() == this;
}

// ---- Toggle ----------------------------------------------------------------------------------

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : UIInternal::Toggles())
        if (t->group.get() == this) out.push_back(t);
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : Toggles())
        if (t->isOn_) return true;
    return false;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    for (Toggle* t : Toggles()) {
        if (!t->isOn_) continue;
        t->isOn_ = false;
        UIInternal::SyncToggle(*t);
        if (notify) NotifyToggle(*t, false);
    }
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn_) return;
    ToggleGroup* g = group.get();
    if (g && !g->isEnabled()) g = nullptr;
    std::vector<Toggle*> members = g ? g->Toggles() : std::vector<Toggle*>{};
    if (!on && g && !g->allowSwitchOff) {
        bool otherOn = std::any_of(members.begin(), members.end(), [this](Toggle* t) { return t != this && t->isOn_; });
        if (!otherOn) return; // the group's last one on stays on
    }
    if (on) {
        for (Toggle* t : members) {
            if (t == this || !t->isOn_) continue;
            t->isOn_ = false;
            UIInternal::SyncToggle(*t);
            if (notify) NotifyToggle(*t, false);
        }
    }
    isOn_ = on;
    UIInternal::SyncToggle(*this);
    if (notify) NotifyToggle(*this, on);
}

bool Toggle::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    SetIsOn(!isOn_);
    return true;
}

void Toggle::OnWorldEnter() {
    inWorld_ = true;
    UIInternal::Register(this);
}
void Toggle::OnWorldExit() {
    inWorld_ = false;
    UIInternal::Unregister(this);
}

void UIInternal::SyncToggle(Toggle& t) {
    if (Graphic* g = t.graphic.get(); g && g->isEnabled() != t.isOn_) g->SetEnabled(t.isOn_);
}

// ---- InputField ------------------------------------------------------------------------------

void InputField::ClampCaret(size_t length) {
    const int n = static_cast<int>(length);
    caret_ = std::clamp(caret_, 0, n);
    anchor_ = std::clamp(anchor_, 0, n);
}

void InputField::Commit(const std::u32string& cps) {
    std::string next = uitext::EncodeUtf8(cps);
    if (next == text) return;
    text = std::move(next);
    auto listeners = onValueChanged;
    for (auto& l : listeners)
        if (l) Guarded("input field listener", [&] { l(text); });
}

void InputField::SetTextAsTyped(const std::string& utf8) {
    std::u32string cps = Typable(uitext::DecodeUtf8(utf8));
    if (characterLimit > 0 && cps.size() > static_cast<size_t>(characterLimit)) cps.resize(static_cast<size_t>(characterLimit));
    caret_ = anchor_ = static_cast<int>(cps.size());
    Commit(cps);
}

void InputField::Insert(const std::string& utf8) {
    std::u32string cur = uitext::DecodeUtf8(text);
    ClampCaret(cur.size());
    const size_t a = static_cast<size_t>(std::min(caret_, anchor_)), b = static_cast<size_t>(std::max(caret_, anchor_));
    std::u32string add = Typable(uitext::DecodeUtf8(utf8));
    if (characterLimit > 0) {
        const size_t kept = cur.size() - (b - a);
        const size_t room = kept >= static_cast<size_t>(characterLimit) ? 0 : static_cast<size_t>(characterLimit) - kept;
        if (add.size() > room) add.resize(room);
    }
    if (add.empty() && a == b) return;
    cur.replace(a, b - a, add);
    caret_ = anchor_ = static_cast<int>(a + add.size());
    Commit(cur);
}

void InputField::HandleKey(KeyCode key) {
    std::u32string cur = uitext::DecodeUtf8(text);
    ClampCaret(cur.size());
    const int n = static_cast<int>(cur.size());
    const int a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
    switch (key) {
    case KeyCode::Backspace:
    case KeyCode::Delete:
        if (a != b) {
            cur.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
            caret_ = a;
        } else if (key == KeyCode::Backspace && caret_ > 0) {
            cur.erase(static_cast<size_t>(caret_ - 1), 1);
            --caret_;
        } else if (key == KeyCode::Delete && caret_ < n) {
            cur.erase(static_cast<size_t>(caret_), 1);
        }
        anchor_ = caret_;
        Commit(cur);
        break;
    case KeyCode::Left: caret_ = a != b ? a : std::max(0, caret_ - 1); anchor_ = caret_; break;
    case KeyCode::Right: caret_ = a != b ? b : std::min(n, caret_ + 1); anchor_ = caret_; break;
    case KeyCode::Home: caret_ = anchor_ = 0; break;
    case KeyCode::End: caret_ = anchor_ = n; break;
    default: break;
    }
}

void InputField::SetCaret(int position, bool keepSelection) {
    caret_ = position;
    if (!keepSelection) anchor_ = position;
    ClampCaret(uitext::DecodeUtf8(text).size());
}

void InputField::SelectAll() {
    anchor_ = 0;
    caret_ = static_cast<int>(uitext::DecodeUtf8(text).size());
}

std::string InputField::DisplayText(const std::string& composition) const {
    if (!focused_ || composition.empty()) return text;
    std::u32string cur = uitext::DecodeUtf8(text);
    const size_t at = static_cast<size_t>(std::clamp(caret_, 0, static_cast<int>(cur.size())));
    cur.insert(at, Typable(uitext::DecodeUtf8(composition)));
    return uitext::EncodeUtf8(cur);
}

void InputField::OnWorldEnter() {
    inWorld_ = true;
    UIInternal::Register(this);
}
void InputField::OnWorldExit() {
    inWorld_ = false;
    UIInternal::Unregister(this);
}

void InputField::ActivateInputField() {
    if (!interactable || !isActiveAndEnabled()) return;
    if (UIState* s = UIInternal::State()) {
        if (InputField* other = s->focused.get(); other && other != this) other->DeactivateInputField();
        s->focused = this;
    }
    if (!focused_ && Engine::Exists()) Engine::Get().backend().SetTextInput(true);
    focused_ = true;
    SelectAll();
}

void InputField::DeactivateInputField() {
    if (UIState* s = UIInternal::State(); s && s->focused.get() == this) s->focused = nullptr;
    if (!focused_) return;
    focused_ = false;
    anchor_ = caret_;
    if (Engine::Exists()) Engine::Get().backend().SetTextInput(false);
    UIInternal::SyncField(*this, "");
    auto listeners = onEndEdit;
    for (auto& l : listeners)
        if (l) Guarded("input field end-edit listener", [&] { l(text); });
}

void UIInternal::SyncField(InputField& f, const std::string& composition) {
    if (Text* t = f.textComponent.get()) {
        std::string shown = f.DisplayText(composition);
        if (t->text != shown) t->text = std::move(shown);
    }
    if (Graphic* p = f.placeholder.get()) {
        const bool show = f.text.empty() && (composition.empty() || !f.focused_);
        if (p->isEnabled() != show) p->SetEnabled(show);
    }
}

// ---- ScrollRect ------------------------------------------------------------------------------

bool ScrollRect::isDragging() const {
    const UIState* s = UIInternal::State();
    return s && s->dragging && s->dragCandidate.get() == this;
}
