// The frame-level UI: canvas scaling, the layout pass, the event system and the collector that
// turns canvases into the frame's UI batches.
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include "platform/engine/Engine.h"
#include "platform/core/Time.h"
#include "platform/device/Log.h"
#include "platform/render/Components.h"
#include "platform/render/Frustum.h"
#include "platform/render/Textures.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/UIInternal.h"

namespace {

using render::UIVertex;
constexpr float kPi = 3.14159265358979f;
const Color kLabelOutline{0.08f, 0.08f, 0.12f, 0.85f};

// ---- per-engine state ------------------------------------------------------------------------
// The hooks own the state: when an engine goes away its hooks do, and the entry here expires,
// so a later engine at the same address starts afresh.
std::vector<std::pair<Engine*, std::weak_ptr<UIState>>>& Installed() {
    static std::vector<std::pair<Engine*, std::weak_ptr<UIState>>> list;
    return list;
}

UIState* StateOf(Engine* e) {
    for (auto& [engine, state] : Installed())
        if (engine == e)
            if (auto s = state.lock()) return s.get();
    return nullptr;
}

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// ---- canvases --------------------------------------------------------------------------------

using Roots = UIRoots;
Roots RootCanvases() { return UIInternal::RootCanvases(); }

bool Visible(const Canvas* c) { return c->isEnabled() && c->gameObject->activeInHierarchy(); }

// Graphics in draw order: depth first, parents before children, active objects only; a
// disabled nested canvas hides its part.
void Gather(GameObject* go, std::vector<Graphic*>& out, std::vector<Button*>* buttons, bool isRoot) {
    if (!go->activeInHierarchy()) return;
    if (!isRoot)
        if (const Canvas* nested = Find<Canvas>(go); nested && !nested->isEnabled()) return;
    for (const auto& c : go->components()) {
        if (Graphic* g = AsGraphic(c.get())) {
            if (g->isEnabled()) out.push_back(g);
        } else if (buttons) {
            if (auto* b = As<Button>(c.get()); b && b->isEnabled()) buttons->push_back(b);
        }
    }
    for (Transform* child : go->transform->children()) Gather(child->gameObject, out, buttons, false);
}

template <class T>
T* FindUp(GameObject* go) {
    for (Transform* t = go->transform; t; t = t->parent())
        for (const auto& c : t->gameObject->components())
            if (auto* h = As<T>(c.get()); h && h->isEnabled()) return h;
    return nullptr;
}

// The component that takes a click on `hit`: the nearest enabled button, toggle or input field
// on it or above it.
Behaviour* ClickHandler(GameObject* hit) {
    for (Transform* t = hit->transform; t; t = t->parent())
        for (const auto& c : t->gameObject->components()) {
            Component* p = c.get();
            if (!p->isEnabled()) continue;
            if (auto* b = As<Button>(p)) return b;
            if (auto* tg = As<Toggle>(p)) return tg;
            if (auto* f = As<InputField>(p)) return f;
        }
    return nullptr;
}

void Click(Behaviour* handler) {
    if (auto* b = dynamic_cast<Button*>(handler)) b->Press();
    else if (auto* t = dynamic_cast<Toggle*>(handler)) t->Click();
    else if (auto* f = dynamic_cast<InputField*>(handler)) {
        if (!f->isFocused()) f->ActivateInputField();
    }
}

Vector2 ReferenceWindow(const InputState& in) {
    Vector2 w = in.windowSize;
    if (!(w.x >= 1.0f) || !(w.y >= 1.0f) || !Finite(w) || w.x > 1e6f || w.y > 1e6f)
        return {Canvas::kReferenceWidth, Canvas::kReferenceHeight};
    return w;
}

// ---- drawing helpers -------------------------------------------------------------------------

struct Mapper {
    bool world = false;
    glm::mat4 viewProj{1.0f};
    Vector2 canvas{1920.0f, 1080.0f};
    glm::mat4 model{1.0f};

    // Local point (y up) to canvas pixels (y down). False behind the camera or for bad numbers.
    bool Map(Vector2 local, Vector2& out) const {
        glm::vec4 p = model * glm::vec4(local, 0.0f, 1.0f);
        if (!world) {
            out = {p.x, canvas.y - p.y};
            return Finite(out);
        }
        glm::vec4 c = viewProj * p;
        if (!(c.w > 1e-4f)) return false;
        out = {(c.x / c.w * 0.5f + 0.5f) * canvas.x, (0.5f - c.y / c.w * 0.5f) * canvas.y};
        return Finite(out);
    }
    // Window pixels per local unit (for picking the glyph size).
    float PixelsPerUnit(float windowScale) const {
        Vector2 a, b;
        if (!Map({0.0f, 0.0f}, a) || !Map({1.0f, 0.0f}, b)) return windowScale;
        float d = glm::length(b - a);
        return std::isfinite(d) && d > 0.0f ? d * windowScale : windowScale;
    }
};

struct Emitter {
    std::vector<render::UIBatch>& out;
    size_t first;          ///< batches made by this emitter start here
    glm::ivec2 atlasSize;  ///< the atlas size the font uvs emitted so far were made for

    void Add(render::TextureId tex, bool font, const std::vector<UIVertex>& tris) {
        if (tris.empty()) return;
        if (out.size() <= first || out.back().texture != tex || out.back().isFontAtlas != font) {
            render::UIBatch b;
            b.texture = tex;
            b.isFontAtlas = font;
            out.push_back(std::move(b));
        }
        auto& v = out.back().vertices;
        v.insert(v.end(), tris.begin(), tris.end());
    }
    // The atlas grew since earlier font vertices were made: move their uvs to the new size.
    void FollowAtlas() {
        glm::ivec2 now = uitext::FontAtlas::Instance().size();
        if (now == atlasSize) return;
        const Vector2 k(Vector2(atlasSize) / Vector2(now));
        for (size_t i = first; i < out.size(); ++i)
            if (out[i].isFontAtlas)
                for (UIVertex& v : out[i].vertices) v.uv *= k;
        atlasSize = now;
    }
};

void PushQuad(std::vector<UIVertex>& tris, const UIVertex& v0, const UIVertex& v1, const UIVertex& v2, const UIVertex& v3) {
    tris.push_back(v0);
    tris.push_back(v1);
    tris.push_back(v2);
    tris.push_back(v2);
    tris.push_back(v3);
    tris.push_back(v0);
}

// An axis-aligned rectangle, local y up; v runs from the top (0) to the bottom (1).
void PushRect(std::vector<UIVertex>& tris, float left, float bottom, float right, float top, float uL, float vB, float uR,
              float vT, Color c) {
    PushQuad(tris, {{left, top}, {uL, vT}, c}, {{right, top}, {uR, vT}, c}, {{right, bottom}, {uR, vB}, c},
             {{left, bottom}, {uL, vB}, c});
}

UIVertex AtPoint(const Rect& r, Vector2 p, Color c) {
    return {p, {(p.x - r.x) / r.width, 1.0f - (p.y - r.y) / r.height}, c};
}

void PushFan(std::vector<UIVertex>& tris, const Rect& r, Vector2 centre, const std::vector<Vector2>& ring, bool closed, Color c) {
    const size_t n = ring.size();
    for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
        tris.push_back(AtPoint(r, centre, c));
        tris.push_back(AtPoint(r, ring[i], c));
        tris.push_back(AtPoint(r, ring[(i + 1) % n], c));
    }
}

void RoundedRect(std::vector<UIVertex>& tris, const Rect& r, float radius, Color c) {
    const float rad = std::min({radius, r.width * 0.5f, r.height * 0.5f});
    const int steps = std::clamp(static_cast<int>(rad / 3.0f), 3, 12);
    const Vector2 centres[4] = {{r.x + r.width - rad, r.y + r.height - rad}, {r.x + rad, r.y + r.height - rad},
                                {r.x + rad, r.y + rad}, {r.x + r.width - rad, r.y + rad}};
    std::vector<Vector2> ring;
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= steps; ++i) {
            float a = kPi * 0.5f * (static_cast<float>(corner) + static_cast<float>(i) / static_cast<float>(steps));
            ring.push_back(centres[corner] + rad * Vector2(std::cos(a), std::sin(a)));
        }
    PushFan(tris, r, r.center(), ring, true, c);
}

// Where a ray from the rect's centre at angle a leaves the rect.
Vector2 RayToEdge(const Rect& r, float a) {
    Vector2 d(std::cos(a), std::sin(a));
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    float t = std::min(std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : INFINITY, std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : INFINITY);
    return r.center() + d * t;
}

void RadialFill(std::vector<UIVertex>& tris, const Rect& r, float amount, int origin, bool clockwise, Color c) {
    const float pi = kPi;
    const float starts[4] = {-pi * 0.5f, 0.0f, pi * 0.5f, pi}; // bottom, right, top, left
    const float a0 = starts[((origin % 4) + 4) % 4];
    const float dir = clockwise ? -1.0f : 1.0f; // y up: clockwise turns towards smaller angles
    const float span = amount * 2.0f * pi;
    std::vector<float> angles{0.0f};
    // The rect's corners inside the arc keep the fan's outer edge on the rect.
    const float corner = std::atan2(r.height, r.width);
    for (float k : {corner, pi - corner, pi + corner, 2.0f * pi - corner}) {
        // Offset of that corner from the start, measured in the fill direction.
        float rel = std::fmod(dir * (k - a0) + 4.0f * pi, 2.0f * pi);
        if (rel > 0.0f && rel < span) angles.push_back(rel);
    }
    angles.push_back(span);
    std::sort(angles.begin(), angles.end());
    std::vector<Vector2> ring;
    for (float rel : angles) ring.push_back(RayToEdge(r, a0 + dir * rel));
    PushFan(tris, r, r.center(), ring, false, c);
}

void ImageTriangles(const Image& img, const Rect& r, Color c, std::vector<UIVertex>& tris) {
    const float fill = std::isnan(img.fillAmount_) ? 0.0f : std::clamp(img.fillAmount_, 0.0f, 1.0f);
    const float L = r.x, B = r.y, R = r.x + r.width, T = r.y + r.height;
    switch (img.type) {
    case Image::Type::Filled:
        if (fill <= 0.0f) return;
        if (img.fillMethod == Image::FillMethod::Horizontal) {
            if (img.fillOrigin == 1) PushRect(tris, R - r.width * fill, B, R, T, 1.0f - fill, 1.0f, 1.0f, 0.0f, c);
            else PushRect(tris, L, B, L + r.width * fill, T, 0.0f, 1.0f, fill, 0.0f, c);
        } else if (img.fillMethod == Image::FillMethod::Vertical) {
            if (img.fillOrigin == 1) PushRect(tris, L, T - r.height * fill, R, T, 0.0f, fill, 1.0f, 0.0f, c);
            else PushRect(tris, L, B, R, B + r.height * fill, 0.0f, 1.0f, 1.0f, 1.0f - fill, c);
        } else {
            RadialFill(tris, r, fill, img.fillOrigin, img.fillClockwise, c);
        }
        return;
    case Image::Type::Sliced: {
        const render::TextureData* tex = img.sprite ? render::GetTexture(img.sprite) : nullptr;
        glm::vec4 b = glm::max(img.sliceBorder, glm::vec4(0.0f)); // left, bottom, right, top
        if (tex && tex->width > 0 && tex->height > 0 && b != glm::vec4(0.0f) && std::isfinite(b.x + b.y + b.z + b.w)) {
            float sx = b.x + b.z > r.width ? r.width / (b.x + b.z) : 1.0f;
            float sy = b.y + b.w > r.height ? r.height / (b.y + b.w) : 1.0f;
            const float xs[4] = {L, L + b.x * sx, R - b.z * sx, R};
            const float ys[4] = {B, B + b.y * sy, T - b.w * sy, T};
            const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
            const float us[4] = {0.0f, b.x / tw, 1.0f - b.z / tw, 1.0f};
            const float vs[4] = {1.0f, 1.0f - b.y / th, b.w / th, 0.0f};
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                        PushRect(tris, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], c);
            return;
        }
        break;
    }
    case Image::Type::Simple: break;
    }
    if (img.cornerRadius > 0.5f && std::isfinite(img.cornerRadius)) RoundedRect(tris, r, img.cornerRadius, c);
    else PushRect(tris, L, B, R, T, 0.0f, 1.0f, 1.0f, 0.0f, c);
}

bool MapAll(const Mapper& m, std::vector<UIVertex>& tris) {
    for (UIVertex& v : tris)
        if (!m.Map(v.position, v.position)) return false;
    return true;
}

Color Tinted(Color c, Color tint) { return c * tint; }

struct DrawContext {
    Emitter& em;
    UIState* state;
    float windowScale;
    const std::unordered_map<const Graphic*, Color>* tints;
};

void DrawImage(Image& img, const Mapper& m, Color tint, DrawContext& dc) {
    const auto* rt = Find<RectTransform>(img.gameObject);
    if (!rt) return;
    Rect r = rt->rect();
    Color c = Tinted(img.color, tint);
    if (!(r.width > 0.0f) || !(r.height > 0.0f) || !(c.a > 0.0f)) return;
    std::vector<UIVertex> tris;
    ImageTriangles(img, r, c, tris);
    if (MapAll(m, tris)) dc.em.Add(img.sprite, false, tris);
}

// Corner (s, t) of the quad v0..v3 extended bilinearly (s, t may lie outside 0..1).
Vector2 Bilinear(const UIVertex* q, float s, float t) {
    return (1 - s) * (1 - t) * q[0].position + s * (1 - t) * q[1].position + s * t * q[2].position + (1 - s) * t * q[3].position;
}

void FieldDecorations(const InputField& f, const Text& t, const uitext::TextLayout& L, Color tint, std::vector<UIVertex>& under,
                      std::vector<UIVertex>& over) {
    // The text component shows the text with the composition at the caret: what it has beyond
    // the field's own text is the composition.
    const int n = static_cast<int>(L.chars.size());
    const int compLen = std::max(0, n - static_cast<int>(uitext::DecodeUtf8(f.text).size()));
    const int caret = std::clamp(f.caretPosition(), 0, n - compLen);
    const float size = static_cast<float>(std::max(t.fontSize, 1));
    auto span = [&](int from, int to, float bottomOff, float topOff, Color c, std::vector<UIVertex>& out) {
        for (size_t li = 0; li < L.lines.size(); ++li) {
            const uitext::LaidLine& line = L.lines[li];
            int a = std::max(from, line.first), b = std::min(to, line.end);
            if (a >= b) continue;
            float x0 = L.chars[static_cast<size_t>(a)].x;
            const uitext::LaidChar& last = L.chars[static_cast<size_t>(b - 1)];
            float x1 = last.x + last.advance;
            PushRect(out, x0, line.baseline + bottomOff, x1, line.baseline + topOff, 0, 1, 1, 0, c);
        }
    };
    if (compLen > 0) {
        float th = std::max(2.0f, size * 0.05f);
        span(caret, caret + compLen, L.descent * 0.5f - th, L.descent * 0.5f, Tinted(t.color, tint), over);
    } else if (f.selectionAnchor() != f.caretPosition()) {
        int a = std::clamp(std::min(f.selectionAnchor(), f.caretPosition()), 0, n);
        int b = std::clamp(std::max(f.selectionAnchor(), f.caretPosition()), 0, n);
        span(a, b, L.descent, L.ascent, Tinted(f.selectionColor, tint), under);
    }
    if (std::fmod(Time::unscaledTime(), 1.0) < 0.5) {
        Vector2 p = uitext::CaretPoint(L, caret + compLen);
        float w = std::max(2.0f, size * 0.06f);
        PushRect(over, p.x - w * 0.5f, p.y + L.descent, p.x + w * 0.5f, p.y + L.ascent, 0, 1, 1, 0, Tinted(t.color, tint));
    }
}

void DrawText(Text& t, const Mapper& m, Color tint, DrawContext& dc) {
    if (t.text.empty() && !(dc.state && dc.state->focused && dc.state->focused->textComponent.get() == &t)) return;
    const VertexHelper* mesh = nullptr;
    const uitext::TextLayout* layout = nullptr;
    UIInternal::DrawnText(t, m.PixelsPerUnit(dc.windowScale), mesh, layout);
    const VertexHelper& vh = *mesh;
    const uitext::TextLayout& L = *layout;
    dc.em.FollowAtlas();
    const glm::ivec2 atlas = uitext::FontAtlas::Instance().size();
    const Vector2 texel(1.0f / static_cast<float>(atlas.x), 1.0f / static_cast<float>(atlas.y));
    const size_t quads = vh.vertices.size() / 4;
    std::vector<UIVertex> glyphs;
    glyphs.reserve(quads * 6 * (1 + (t.outline ? 1 : 0) + (t.shadow ? 1 : 0)));
    if (t.shadow) {
        for (size_t q = 0; q < quads; ++q) {
            UIVertex v[4];
            for (int k = 0; k < 4; ++k) {
                v[k] = vh.vertices[q * 4 + static_cast<size_t>(k)];
                v[k].position += t.shadowOffset;
                v[k].color = Color(Vector3(t.shadowColor), t.shadowColor.a * v[k].color.a * tint.a);
            }
            PushQuad(glyphs, v[0], v[1], v[2], v[3]);
        }
    }
    if (t.outline && quads == L.quads.size()) {
        for (size_t q = 0; q < quads; ++q) {
            const uitext::GlyphInfo& g = L.quads[q].glyph;
            if (g.ow <= 0 || g.w <= 0 || g.h <= 0) continue;
            const UIVertex* src = &vh.vertices[q * 4];
            const float a = static_cast<float>(g.pad) / static_cast<float>(g.w), b = static_cast<float>(g.pad) / static_cast<float>(g.h);
            const float u0 = static_cast<float>(g.ox) * texel.x, v0 = static_cast<float>(g.oy) * texel.y;
            const float u1 = static_cast<float>(g.ox + g.ow) * texel.x, v1 = static_cast<float>(g.oy + g.oh) * texel.y;
            auto col = [&](int k) { return Color(Vector3(t.outlineColor), t.outlineColor.a * src[k].color.a * tint.a); };
            PushQuad(glyphs, {Bilinear(src, -a, -b), {u0, v0}, col(0)}, {Bilinear(src, 1 + a, -b), {u1, v0}, col(1)},
                     {Bilinear(src, 1 + a, 1 + b), {u1, v1}, col(2)}, {Bilinear(src, -a, 1 + b), {u0, v1}, col(3)});
        }
    }
    for (size_t q = 0; q < quads; ++q) {
        UIVertex v[4];
        for (int k = 0; k < 4; ++k) {
            v[k] = vh.vertices[q * 4 + static_cast<size_t>(k)];
            v[k].color *= tint;
        }
        PushQuad(glyphs, v[0], v[1], v[2], v[3]);
    }
    std::vector<UIVertex> under, over;
    if (dc.state)
        if (InputField* f = dc.state->focused.get(); f && f->isFocused() && f->textComponent.get() == &t)
            FieldDecorations(*f, t, L, tint, under, over);
    if (!MapAll(m, under) || !MapAll(m, glyphs) || !MapAll(m, over)) return;
    dc.em.Add(0, false, under);
    dc.em.Add(uitext::FontAtlas::Instance().texture(), true, glyphs);
    dc.em.Add(0, false, over);
}

void DrawGraphic(Graphic* g, Mapper m, DrawContext& dc) {
    m.model = g->transform->localToWorldMatrix();
    Color tint(1.0f);
    if (dc.tints)
        if (auto it = dc.tints->find(g); it != dc.tints->end()) tint = it->second;
    if (auto* img = As<Image>(g)) DrawImage(*img, m, tint, dc);
    else if (auto* text = As<Text>(g)) DrawText(*text, m, tint, dc);
}

void Circle(std::vector<UIVertex>& tris, Vector2 c, float inner, float outer, Color col) {
    const int n = 48;
    for (int i = 0; i < n; ++i) {
        float a0 = 2.0f * kPi * static_cast<float>(i) / n;
        float a1 = 2.0f * kPi * static_cast<float>(i + 1) / n;
        Vector2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
        UIVertex o0{c + d0 * outer, {0, 0}, col}, o1{c + d1 * outer, {0, 0}, col};
        if (inner <= 0.0f) {
            tris.push_back({c, {0, 0}, col});
            tris.push_back(o0);
            tris.push_back(o1);
        } else {
            PushQuad(tris, {c + d0 * inner, {0, 0}, col}, o0, o1, {c + d1 * inner, {0, 0}, col});
        }
    }
}

void DrawJoystick(UIState& s, Emitter& em, float windowScale) {
    VirtualJoystick* j = s.joystick.get();
    if (!j || !j->isActiveAndEnabled() || !j->isDragging()) return;
    const InputState& in = Engine::Get().input();
    // The joystick keeps its points in a canvas matched to the window's width; ours fits 1920x1080.
    const float k = ReferenceWindow(in).x / Canvas::kReferenceWidth / windowScale;
    const Vector2 base = j->basePosition() * k, knob = j->knobPosition() * k;
    const float radius = std::max(j->radius, 1.0f) * k;
    if (!Finite(base) || !Finite(knob) || !std::isfinite(radius)) return;
    std::vector<UIVertex> tris;
    Circle(tris, base, 0.0f, radius, Color(1.0f, 1.0f, 1.0f, 0.16f));
    Circle(tris, base, radius - 5.0f, radius, Color(1.0f, 1.0f, 1.0f, 0.45f));
    Circle(tris, knob, 0.0f, radius * 0.42f, Color(1.0f, 1.0f, 1.0f, 0.55f));
    em.Add(0, false, tris);
}

void FindJoystick(UIState& s) {
    if (s.joystick) return;
    Engine::Get().world().ForEachObject(
        [&](GameObject* go) {
            if (auto* j = Find<VirtualJoystick>(go)) {
                s.joystick = j;
                return false;
            }
            return true;
        },
        false);
}

bool WorldViewProjection(Vector2 canvas, glm::mat4& out) {
    Camera* cam = Camera::main();
    if (!cam) return false;
    const glm::mat4& w = cam->transform->localToWorldMatrix();
    glm::mat4 rigid(1.0f);
    for (int i = 0; i < 3; ++i) rigid[i] = glm::vec4(glm::normalize(glm::vec3(w[i])), 0.0f);
    rigid[3] = w[3];
    render::Camera rc;
    rc.fovYDegrees = cam->fieldOfView;
    rc.nearPlane = cam->nearClipPlane;
    rc.farPlane = cam->farClipPlane;
    out = render::ProjectionMatrix(rc, canvas.x / canvas.y) * glm::inverse(rigid);
    return std::isfinite(out[3][3]) && std::isfinite(out[0][0]);
}

void CollectInto(render::FrameData& f, UIState* s) {
    const Vector2 cs = EventSystem::CanvasSize();
    const float windowScale = EventSystem::CanvasScale();
    f.canvasSize = cs;
    UISystem::LayoutNow();
    uitext::FontAtlas& atlas = uitext::FontAtlas::Instance();
    Emitter em{f.ui, f.ui.size(), atlas.size()};
    DrawContext dc{em, s, windowScale, nullptr};
    Roots roots = RootCanvases();
    std::vector<Graphic*> graphics;

    // World-space canvases, the farthest first.
    glm::mat4 viewProj;
    if (!roots.world.empty() && WorldViewProjection(cs, viewProj)) {
        std::vector<std::pair<float, Canvas*>> order;
        for (Canvas* c : roots.world) {
            if (!Visible(c)) continue;
            glm::vec4 p = viewProj * glm::vec4(c->transform->position(), 1.0f);
            order.emplace_back(p.w, c);
        }
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        Mapper m;
        m.world = true;
        m.viewProj = viewProj;
        m.canvas = cs;
        for (auto& [depth, c] : order) {
            graphics.clear();
            Gather(c->gameObject, graphics, nullptr, true);
            for (Graphic* g : graphics) DrawGraphic(g, m, dc);
        }
    }

    if (s) DrawJoystick(*s, em, windowScale);

    Mapper screen;
    screen.canvas = cs;
    std::vector<Button*> buttons;
    std::unordered_map<const Graphic*, Color> tints;
    for (Canvas* c : roots.screen) {
        if (!Visible(c)) continue;
        graphics.clear();
        buttons.clear();
        tints.clear();
        Gather(c->gameObject, graphics, &buttons, true);
        for (Button* b : buttons) {
            Graphic* target = b->targetGraphic.get();
            if (!target)
                for (const auto& comp : b->gameObject->components())
                    if ((target = AsGraphic(comp.get()))) break;
            if (!target) continue;
            if (!b->interactable) tints[target] = b->disabledTint;
            else if (b->isPressed()) tints[target] = b->pressedTint;
        }
        dc.tints = &tints;
        for (Graphic* g : graphics) DrawGraphic(g, screen, dc);
        dc.tints = nullptr;
    }
    atlas.Flush();
}

// ---- the event system ------------------------------------------------------------------------

void OnInput(UIState& s) {
    Engine& e = Engine::Get();
    InputState& in = e.input();
    s.labels.clear(); // the last frame's GUI pass is over
    UISystem::LayoutNow();

    // A focused field that went away, got hidden or locked loses the keyboard.
    if (InputField* f = s.focused.get()) {
        if (!f->isActiveAndEnabled() || !f->interactable) f->DeactivateInputField();
    } else if (s.focused.handle()) {
        s.focused = nullptr;
        e.backend().SetTextInput(false);
    }

    const Vector2 p = EventSystem::WindowToCanvas(in.pointerPosition);
    if (in.pointerDown) {
        GameObject* hit = EventSystem::RaycastTopmost(p);
        in.pointerOnUI = hit != nullptr;
        s.pressActive = true;
        s.pressWindow = in.pointerPosition;
        s.dragging = false;
        s.pressHandler = hit ? ClickHandler(hit) : nullptr;
        s.dragCandidate = hit ? FindUp<ScrollRect>(hit) : nullptr;
        InputField* focused = s.focused.get();
        if (focused && s.pressHandler.get() != focused) focused->DeactivateInputField();
        if (focused && s.pressHandler.get() == focused && in.textComposition.empty())
            if (Text* t = focused->textComponent.get()) {
                // A press inside the focused field moves the caret there.
                glm::vec4 local = glm::inverse(t->transform->localToWorldMatrix()) * glm::vec4(p, 0.0f, 1.0f);
                VertexHelper vh;
                uitext::TextLayout L;
                UIInternal::BuildText(*t, EventSystem::CanvasScale(), vh, &L);
                if (L.chars.size() == uitext::DecodeUtf8(focused->text).size())
                    focused->SetCaret(uitext::CaretIndexAt(L, Vector2(local)));
            }
        if (!hit && !s.joystick) FindJoystick(s);
    }
    if (s.pressActive && !in.pointerDown && !in.pointerHeld && !in.pointerUp) {
        s.pressActive = false; // the release was never seen
        s.pressHandler = nullptr;
        s.dragging = false;
    }
    if (s.pressActive) {
        ScrollRect* view = s.dragCandidate.get();
        const float scale = EventSystem::CanvasScale();
        if (view && !s.dragging && glm::length(in.pointerPosition - s.pressWindow) > 12.0f * scale) {
            s.dragging = true;
            if (RectTransform* content = view->content.get()) s.contentStart = content->anchoredPosition;
            if (s.pressHandler.get() != view) s.pressHandler = nullptr; // a drag is not a click
        }
        if (s.dragging && view)
            if (RectTransform* content = view->content.get()) {
                Vector2 d = (in.pointerPosition - s.pressWindow) / scale;
                Vector2 next = content->anchoredPosition;
                if (view->horizontal) next.x = s.contentStart.x + d.x;
                if (view->vertical) next.y = s.contentStart.y - d.y;
                if (Finite(next) && next != content->anchoredPosition) content->SetAnchoredPosition(next);
            }
    }
    if (in.pointerUp && s.pressActive) {
        Behaviour* pressed = s.pressHandler.get();
        if (pressed && !s.dragging) {
            GameObject* hit = EventSystem::RaycastTopmost(p);
            if (hit && ClickHandler(hit) == pressed) Click(pressed);
        }
        s.pressActive = false;
        s.pressHandler = nullptr;
        s.dragging = false;
        s.dragCandidate = nullptr;
    }

    if (InputField* f = s.focused.get()) {
        if (!in.textInput.empty()) f->Insert(in.textInput);
        if (in.textComposition.empty()) {
            for (KeyCode k : {KeyCode::Backspace, KeyCode::Delete, KeyCode::Left, KeyCode::Right, KeyCode::Home, KeyCode::End})
                if (in.keyDown[static_cast<int>(k)]) f->HandleKey(k);
            if (in.keyDown[static_cast<int>(KeyCode::Return)] || in.keyDown[static_cast<int>(KeyCode::Escape)])
                f->DeactivateInputField();
        }
        if (s.focused.get() == f) UIInternal::SyncField(*f, in.textComposition);
    }

    if (in.gamepadA)
        if (Button* b = s.defaultButton.get()) b->Press();
}

}  // namespace

UIState* UIInternal::State() { return Engine::Exists() ? StateOf(&Engine::Get()) : nullptr; }

namespace UISystem {

void Install(Engine& engine) {
    auto& list = Installed();
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& p) { return p.second.expired(); }), list.end());
    if (StateOf(&engine)) return;
    auto state = std::make_shared<UIState>();
    state->engine = &engine;
    engine.AddInputHook([state] { OnInput(*state); });
    engine.AddCollector([state](render::FrameData& f) { CollectInto(f, state.get()); });
    list.emplace_back(&engine, state);
}

bool IsInstalled() { return UIInternal::State() != nullptr; }

void LayoutNow() {
    if (!Engine::Exists()) return;
    UIInternal::LayoutPass(EventSystem::CanvasSize(), Engine::Get().input().textComposition);
}

void Collect(render::FrameData& frame) {
    if (!Engine::Exists()) return;
    CollectInto(frame, UIInternal::State());
}

}  // namespace UISystem

// ---- EventSystem -----------------------------------------------------------------------------

namespace EventSystem {

float CanvasScale() {
    if (!Engine::Exists()) return 1.0f;
    Vector2 w = ReferenceWindow(Engine::Get().input());
    return std::min(w.x / Canvas::kReferenceWidth, w.y / Canvas::kReferenceHeight);
}

Vector2 CanvasSize() {
    if (!Engine::Exists()) return {Canvas::kReferenceWidth, Canvas::kReferenceHeight};
    Vector2 w = ReferenceWindow(Engine::Get().input());
    float s = std::min(w.x / Canvas::kReferenceWidth, w.y / Canvas::kReferenceHeight);
    // Rounding can leave a hair less than the reference; never smaller than it.
    return glm::max(w / s, Vector2(Canvas::kReferenceWidth, Canvas::kReferenceHeight));
}

Vector2 WindowToCanvas(Vector2 px) {
    float s = CanvasScale();
    return {px.x / s, CanvasSize().y - px.y / s};
}

Vector2 CanvasToWindow(Vector2 c) {
    float s = CanvasScale();
    return {c.x * s, (CanvasSize().y - c.y) * s};
}

Vector2 PointerCanvasPosition() {
    if (!Engine::Exists()) return {0.0f, 0.0f};
    return WindowToCanvas(Engine::Get().input().pointerPosition);
}

GameObject* RaycastTopmost(Vector2 p) {
    if (!Finite(p)) return nullptr;
    Roots roots = RootCanvases();
    std::vector<Graphic*> graphics;
    for (auto it = roots.screen.rbegin(); it != roots.screen.rend(); ++it) {
        if (!Visible(*it)) continue;
        graphics.clear();
        Gather((*it)->gameObject, graphics, nullptr, true);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
            if ((*g)->raycastTarget && (*g)->worldRect().Contains(p)) return (*g)->gameObject;
    }
    return nullptr;
}

bool IsPointerOverUI() {
    if (!Engine::Exists()) return false;
    return Engine::Get().input().pointerOnUI || RaycastTopmost(PointerCanvasPosition()) != nullptr;
}

void SetDefaultButton(Button* b) {
    if (UIState* s = UIInternal::State()) s->defaultButton = b;
}

Button* DefaultButton() {
    UIState* s = UIInternal::State();
    return s ? s->defaultButton.get() : nullptr;
}

InputField* FocusedField() {
    UIState* s = UIInternal::State();
    return s ? s->focused.get() : nullptr;
}

}  // namespace EventSystem

// ---- immediate mode --------------------------------------------------------------------------

namespace GUI {

void Label(const Rect& screenRect, const std::string& text, const GUIStyle& style) {
    if (!Engine::Exists()) return;
    Engine& e = Engine::Get();
    if (UIState* s = UIInternal::State()) s->labels.push_back(QueuedLabel{screenRect, text, style});
    if (!e.backend().HasWindow() || text.empty()) return;
    const float scale = EventSystem::CanvasScale();
    const Vector2 cs = EventSystem::CanvasSize();
    // Canvas units, y up: the label's rect and glyphs; the mapper flips to canvas pixels.
    uitext::TextStyle st;
    st.fontSize = static_cast<float>(style.fontSize) / scale;
    st.alignment = TextAnchor::UpperLeft;
    st.wrap = false;
    st.rect = Rect{screenRect.x / scale, cs.y - (screenRect.y + screenRect.height) / scale, screenRect.width / scale,
                   screenRect.height / scale};
    st.rasterScale = scale;
    uitext::FontAtlas& atlas = uitext::FontAtlas::Instance();
    std::vector<render::UIBatch>& ui = e.frameData().ui;
    Emitter em{ui, 0, atlas.size()};
    uitext::TextLayout L = uitext::LayoutText(uitext::DecodeUtf8(text), st);
    em.FollowAtlas(); // batches drawn earlier this frame keep their glyphs if the atlas grew
    em.first = ui.size();
    VertexHelper vh;
    uitext::AppendGlyphQuads(L, style.textColor, vh);
    std::vector<UIVertex> tris;
    const glm::ivec2 size = atlas.size();
    for (size_t q = 0; q < L.quads.size(); ++q) {
        const uitext::GlyphInfo& g = L.quads[q].glyph;
        if (g.ow <= 0 || g.w <= 0 || g.h <= 0) continue;
        const UIVertex* src = &vh.vertices[q * 4];
        const float a = static_cast<float>(g.pad) / static_cast<float>(g.w), b = static_cast<float>(g.pad) / static_cast<float>(g.h);
        const float u0 = static_cast<float>(g.ox) / static_cast<float>(size.x), v0 = static_cast<float>(g.oy) / static_cast<float>(size.y);
        const float u1 = static_cast<float>(g.ox + g.ow) / static_cast<float>(size.x);
        const float v1 = static_cast<float>(g.oy + g.oh) / static_cast<float>(size.y);
        Color c(Vector3(kLabelOutline), kLabelOutline.a * style.textColor.a);
        PushQuad(tris, {Bilinear(src, -a, -b), {u0, v0}, c}, {Bilinear(src, 1 + a, -b), {u1, v0}, c},
                 {Bilinear(src, 1 + a, 1 + b), {u1, v1}, c}, {Bilinear(src, -a, 1 + b), {u0, v1}, c});
    }
    for (size_t q = 0; q + 3 < vh.vertices.size(); q += 4)
        PushQuad(tris, vh.vertices[q], vh.vertices[q + 1], vh.vertices[q + 2], vh.vertices[q + 3]);
    Mapper m;
    m.canvas = cs;
    if (!MapAll(m, tris)) return;
    em.Add(atlas.texture(), true, tris);
    atlas.Flush();
}

std::vector<QueuedLabel> LabelsThisFrame() {
    UIState* s = UIInternal::State();
    return s ? s->labels : std::vector<QueuedLabel>{};
}

}  // namespace GUI

// ---- settings --------------------------------------------------------------------------------

namespace UISettings {
void SetFontPath(const std::string& path) { uitext::FontAtlas::Instance().SetPath(path); }
const std::string& FontPath() { return uitext::FontAtlas::Instance().path(); }
bool FontLoaded() { return uitext::FontAtlas::Instance().loaded(); }
render::TextureId FontAtlasTexture() { return uitext::FontAtlas::Instance().texture(); }
}  // namespace UISettings
