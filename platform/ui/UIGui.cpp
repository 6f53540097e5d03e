// The immediate-mode pass: a label asked for during OnGUI is queued for this frame (the driver and
// tests read the queue) and, with a window, drawn at once over everything drawn so far, in window
// pixels, with a dark outline. The queue empties when the next frame's input is routed.
#include "platform/backend/Backend.h"
#include "platform/core/World.h"
#include "platform/ui/UIDraw.h"
#include "platform/ui/UISystem.h"

namespace {
const Color kLabelOutline{0.08f, 0.08f, 0.12f, 0.85f};
}  // namespace

using namespace uidraw;

namespace GUI {

void Label(const Rect& screenRect, const std::string& text, const GUIStyle& style) {
    World* w = World::Current();
    if (!w) return;
    if (UIState* s = w->Find<UIState>()) s->labels.push_back(QueuedLabel{screenRect, text, style});
    const Backend* backend = w->Find<Backend>();
    render::FrameData* frame = w->Find<render::FrameData>();
    if (!backend || !frame || !backend->HasWindow() || text.empty()) return;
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
    std::vector<render::UIBatch>& ui = frame->ui;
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
