// The UI's tessellation and the collector: every visible canvas becomes triangles in the frame's
// UI batches, world-space canvases first (the farthest first), then the joystick, then the screen
// canvases by sorting order, each depth first. Images draw as rectangles, nine slices, rounded
// rectangles and horizontal, vertical or radial fills; texts as their glyph quads with shadow and
// outline, and a focused field's selection, composition underline and caret. Nothing that fails
// to map (behind the camera, not a number) is drawn.
#include "platform/ui/UIDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include "platform/core/Time.h"
#include "platform/render/Components.h"
#include "platform/render/Frustum.h"
#include "platform/render/Textures.h"
#include "platform/ui/UISystem.h"

namespace uidraw {

// The corners go round the quad in order and are cut along the diagonal from v0 to v2. There is no
// index list, so the two shared corners are stored twice.
void PushQuad(std::vector<UIVertex>& tris, const UIVertex& v0, const UIVertex& v1, const UIVertex& v2, const UIVertex& v3) {
    tris.push_back(v0);
    tris.push_back(v1);
    tris.push_back(v2);
    tris.push_back(v2);
    tris.push_back(v3);
    tris.push_back(v0);
}

// Positions have y up and texture coordinates have v down, so the full texture is vB = 1 at the
// bottom edge and vT = 0 at the top.
void PushRect(std::vector<UIVertex>& tris, float left, float bottom, float right, float top, float uL, float vB, float uR,
              float vT, Color c) {
    PushQuad(tris, {{left, top}, {uL, vT}, c}, {{right, top}, {uR, vT}, c}, {{right, bottom}, {uR, vB}, c},
             {{left, bottom}, {uL, vB}, c});
}

void Emitter::Append(render::TextureId tex, bool font, const UIVertex* begin, const UIVertex* end) {
    // Batches before `first` were in the list when this emitter began and are never extended, even
    // when their texture matches.
    if (out.size() <= first || out.back().texture != tex || out.back().isFontAtlas != font) {
        render::UIBatch b;
        b.texture = tex;
        b.isFontAtlas = font;
        out.push_back(std::move(b));
    }
    auto& v = out.back().vertices;
    v.insert(v.end(), begin, end);
}

void Emitter::Add(render::TextureId tex, bool font, const std::vector<UIVertex>& tris) {
    if (tris.empty()) return;
    // Without a canvas width, or with NaN for it, nothing can be culled or layered, so the
    // triangles go out at once in the order of the calls.
    if (!(canvas.x > 0.0f)) {
        Append(tex, font, tris.data(), tris.data() + tris.size());
        return;
    }
    Part p;
    p.texture = tex;
    p.font = font;
    p.lo = p.hi = tris.front().position;
    for (const UIVertex& v : tris) {
        p.lo = glm::min(p.lo, v.position);
        p.hi = glm::max(p.hi, v.position);
    }
    if (p.hi.x < 0.0f || p.hi.y < 0.0f || p.lo.x > canvas.x || p.lo.y > canvas.y) return; // off the canvas
    // A part goes one layer above the highest earlier part whose box it meets, and shared edges
    // count as meeting. If A is in layer 0, B over A gets 1 and C over B gets 2, while a part
    // clear of them all stays in the lowest layer. Parts in one layer can thus be reordered
    // without a visible change.
    for (const Part& q : parts_)
        if (q.layer >= p.layer && !(q.hi.x < p.lo.x || p.hi.x < q.lo.x || q.hi.y < p.lo.y || p.hi.y < q.lo.y))
            p.layer = q.layer + 1;
    // Offsets and not pointers, because held_ moves its storage as later parts are added.
    p.begin = held_.size();
    held_.insert(held_.end(), tris.begin(), tris.end());
    p.end = held_.size();
    parts_.push_back(p);
}

void Emitter::FollowAtlas() {
    glm::ivec2 now = uitext::FontAtlas::Instance().size();
    if (now == atlasSize) return;
    // Texture coordinates are fractions of the atlas size, so a glyph that keeps its pixel place
    // needs them rescaled when the size changes. From 512 to 1024 k is 0.5, and u = 0.5, pixel
    // 256, becomes 0.25. Both the batches already written and the parts still held need it.
    const Vector2 k(Vector2(atlasSize) / Vector2(now));
    for (size_t i = first; i < out.size(); ++i)
        if (out[i].isFontAtlas)
            for (UIVertex& v : out[i].vertices) v.uv *= k;
    for (const Part& p : parts_)
        if (p.font)
            for (size_t i = p.begin; i < p.end; ++i) held_[i].uv *= k;
    atlasSize = now;
}

void Emitter::Finish() {
    // Layer by layer, in draw order: within a layer no two parts touch, so they go by texture,
    // the texture the last batch has first.
    std::vector<const Part*> order;
    order.reserve(parts_.size());
    for (const Part& p : parts_) order.push_back(&p);
    // Stable, so parts of one layer stay in the order they were added, and the first one left is
    // the earliest.
    std::stable_sort(order.begin(), order.end(), [](const Part* a, const Part* b) { return a->layer < b->layer; });
    std::vector<bool> done(order.size(), false);
    for (size_t i = 0; i < order.size();) {
        size_t end = i;
        while (end < order.size() && order[end]->layer == order[i]->layer) ++end;
        for (size_t emitted = i; emitted < end;) {
            // The next texture: the last batch's when this layer still has some, else the first left.
            size_t pick = end;
            // Going on with the last batch's texture saves a batch at each layer border. Layer 0
            // with textures A, B, A and layer 1 with B, A give the batches A, B, A: both A parts
            // join, and layer 1 starts with B. In plain call order there would be five.
            if (out.size() > first)
                for (size_t k = i; k < end && pick == end; ++k)
                    if (!done[k] && order[k]->texture == out.back().texture && order[k]->font == out.back().isFontAtlas) pick = k;
            for (size_t k = i; k < end && pick == end; ++k)
                if (!done[k]) pick = k;
            const render::TextureId tex = order[pick]->texture;
            const bool font = order[pick]->font;
            for (size_t k = pick; k < end; ++k)
                if (!done[k] && order[k]->texture == tex && order[k]->font == font) {
                    Append(tex, font, held_.data() + order[k]->begin, held_.data() + order[k]->end);
                    done[k] = true;
                    ++emitted;
                }
        }
        i = end;
    }
    parts_.clear();
    held_.clear();
}

bool MapAll(const Mapper& m, std::vector<UIVertex>& tris) {
    for (UIVertex& v : tris)
        if (!m.Map(v.position, v.position)) return false;
    return true;
}

// The corners q[0] to q[3] stand at (s, t) = (0,0), (1,0), (1,1) and (0,1). Values outside 0 to 1
// extend the quad: with x from 0 to 10, s = -0.1 gives x = -1. The text outline relies on this.
Vector2 Bilinear(const UIVertex* q, float s, float t) {
    return (1 - s) * (1 - t) * q[0].position + s * (1 - t) * q[1].position + s * t * q[2].position + (1 - s) * t * q[3].position;
}

}  // namespace uidraw

namespace {

using namespace uidraw;
constexpr float kPi = 3.14159265358979f;

// The texture coordinate follows from the point's place in the rect, so a shape cut from the rect
// shows the matching part of the texture. Width and height must not be zero; DrawImage turns such
// rects away.
UIVertex AtPoint(const Rect& r, Vector2 p, Color c) {
    return {p, {(p.x - r.x) / r.width, 1.0f - (p.y - r.y) / r.height}, c};
}

void PushFan(std::vector<UIVertex>& tris, const Rect& r, Vector2 centre, const std::vector<Vector2>& ring, bool closed, Color c) {
    const size_t n = ring.size();
    // An open ring of n points gives n - 1 triangles. A closed one gives n, the last joining the
    // final point to ring[0] through the modulo.
    for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
        tris.push_back(AtPoint(r, centre, c));
        tris.push_back(AtPoint(r, ring[i], c));
        tris.push_back(AtPoint(r, ring[(i + 1) % n], c));
    }
}

// A rounded rectangle: its outline runs round the four corner arcs. `tiled`: filled as a middle
// rectangle, four side bands and a fan at each corner, the same polygon as the fan from the
// centre; a software rasteriser fills a few large triangles far faster than long slivers. Only
// for plain colour, where how the polygon is cut cannot show.
void RoundedRect(std::vector<UIVertex>& tris, const Rect& r, float radius, Color c, bool tiled) {
    // At half the shorter side the arcs of two corners meet, and a larger radius would make them
    // cross. A 100 by 40 rect with radius 30 gets 20 and becomes a capsule.
    const float rad = std::min({radius, r.width * 0.5f, r.height * 0.5f});
    // More segments for larger arcs: a radius of 20 gives 6 per corner, anything below 12 gives 3,
    // and from 36 up it stays at 12.
    const int steps = std::clamp(static_cast<int>(rad / 3.0f), 3, 12);
    const Vector2 centres[4] = {{r.x + r.width - rad, r.y + r.height - rad}, {r.x + rad, r.y + r.height - rad},
                                {r.x + rad, r.y + rad}, {r.x + r.width - rad, r.y + rad}};
    std::vector<Vector2> ring;
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= steps; ++i) {
            // Corner 0 is the top right, and each next corner adds a quarter turn anticlockwise,
            // in the order of centres. Both ends of an arc are stored, so a corner takes steps + 1
            // points, which the indexing by perCorner below depends on.
            float a = kPi * 0.5f * (static_cast<float>(corner) + static_cast<float>(i) / static_cast<float>(steps));
            ring.push_back(centres[corner] + rad * Vector2(std::cos(a), std::sin(a)));
        }
    if (!tiled) {
        PushFan(tris, r, r.center(), ring, true, c);
        return;
    }
    const size_t perCorner = static_cast<size_t>(steps) + 1;
    auto tri = [&](Vector2 a, Vector2 b, Vector2 d) {
        tris.push_back(AtPoint(r, a, c));
        tris.push_back(AtPoint(r, b, c));
        tris.push_back(AtPoint(r, d, c));
    };
    for (size_t corner = 0; corner < 4; ++corner) {
        const size_t first = corner * perCorner;
        for (size_t i = first; i + 1 < first + perCorner; ++i) tri(centres[corner], ring[i], ring[i + 1]);
        // The band along the side to the next corner.
        const size_t next = (corner + 1) % 4;
        const Vector2 end = ring[first + perCorner - 1], start = ring[next * perCorner];
        tri(centres[corner], end, start);
        tri(centres[corner], start, centres[next]);
    }
    tri(centres[0], centres[1], centres[2]);
    tri(centres[0], centres[2], centres[3]);
}

// Where a ray from the rect's centre at angle a leaves the rect.
Vector2 RayToEdge(const Rect& r, float a) {
    Vector2 d(std::cos(a), std::sin(a));
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // The ray leaves at the nearer of the two edges it is heading for. A direction almost parallel
    // to one pair of edges gets infinity for that pair, so the other decides and nothing is
    // divided by nearly zero.
    float t = std::min(std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : INFINITY, std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : INFINITY);
    return r.center() + d * t;
}

void RadialFill(std::vector<UIVertex>& tris, const Rect& r, float amount, int origin, bool clockwise, Color c) {
    const float pi = kPi;
    const float starts[4] = {-pi * 0.5f, 0.0f, pi * 0.5f, pi}; // bottom, right, top, left
    // The double modulo also brings a negative origin into 0 to 3: -1 becomes 3, the left side.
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
    // Left open, so a partial fill does not close across the gap. A full fill ends at the angle
    // where it began and needs no closing triangle.
    PushFan(tris, r, r.center(), ring, false, c);
}

void ImageTriangles(const Image& img, const Rect& r, Color c, std::vector<UIVertex>& tris) {
    // NaN passes through std::clamp unchanged and through the test for an empty fill as well, so
    // it is turned into 0 first.
    const float fill = std::isnan(img.fillAmount_) ? 0.0f : std::clamp(img.fillAmount_, 0.0f, 1.0f);
    const float L = r.x, B = r.y, R = r.x + r.width, T = r.y + r.height;
    switch (img.type) {
    case Image::Type::Filled:
        if (fill <= 0.0f) return;
        if (img.fillMethod == Image::FillMethod::Horizontal) {
            // The texture is cut and not squeezed. A fill of 0.25 on a rect 200 wide, from the
            // right, draws the last 50 units with u from 0.75 to 1. The other three cases cut in
            // the same way.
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
            // Borders that do not fit are shrunk in proportion. Two borders of 30 in a width of 40
            // are scaled by 2/3 to 20 each, which leaves no middle column, and the size test in
            // the loop skips it.
            float sx = b.x + b.z > r.width ? r.width / (b.x + b.z) : 1.0f;
            float sy = b.y + b.w > r.height ? r.height / (b.y + b.w) : 1.0f;
            const float xs[4] = {L, L + b.x * sx, R - b.z * sx, R};
            const float ys[4] = {B, B + b.y * sy, T - b.w * sy, T};
            const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
            // Taken from the unscaled borders, so a shrunken corner still shows its whole piece of
            // the texture.
            const float us[4] = {0.0f, b.x / tw, 1.0f - b.z / tw, 1.0f};
            const float vs[4] = {1.0f, 1.0f - b.y / th, b.w / th, 0.0f};
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                        PushRect(tris, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], c);
            return;
        }
        // Without a texture size or a border there is nothing to slice, and the image is drawn
        // like a simple one, rounded corners included.
        break;
    }
    case Image::Type::Simple: break;
    }
    if (img.cornerRadius > 0.5f && std::isfinite(img.cornerRadius)) RoundedRect(tris, r, img.cornerRadius, c, img.sprite == 0);
    else PushRect(tris, L, B, R, T, 0.0f, 1.0f, 1.0f, 0.0f, c);
}

Color Tinted(Color c, Color tint) { return c * tint; }

struct DrawContext {
    Emitter& em;
    UIState* state;
    float windowScale;
    // Set only while a screen canvas is drawn; null leaves the graphics untinted.
    const std::unordered_map<const Graphic*, Color>* tints;
    std::string key; ///< scratch: what the graphic being drawn is made from
};

// The bytes of a value, for a key compared bit for bit: a value that reads the same gives the
// same triangles.
template <class... T>
void Put(std::string& key, const T&... v) {
    // The raw bytes are copied, which is meaningful only for trivially copyable types. A string or
    // a vector would put its pointers into the key and not its contents.
    static_assert((std::is_trivially_copyable_v<T> && ...));
    (key.append(reinterpret_cast<const char*>(&v), sizeof v), ...);
}
template <class T>
bool SameBits(const T& a, const T& b) {
    // Bitwise, so a NaN equals itself and does not force new work on each draw, as == would.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

/// What a graphic was last drawn as: its triangles in local units and the bytes of everything
/// they were made from, then the same mapped to canvas pixels and the mapping (false: it failed,
/// nothing is drawn). Both are kept while what they come from stays the same.
struct Graphic::Drawn {
    std::string made;
    std::vector<UIVertex> local;
    bool mappedValid = false;
    bool mappedOk = false;
    bool world = false;
    Vector2 canvas{0.0f};
    glm::mat4 model{1.0f}, viewProj{1.0f};
    std::vector<UIVertex> mapped;
};

namespace {

// The graphic's kept triangles; `key` (what they are to be made from now) differs from what they
// were made from: empty, for the caller to make again.
Graphic::Drawn& DrawnFor(Graphic& g, const std::string& key, bool& remake) {
    auto& slot = g.drawn_.cache;
    if (!slot) slot = std::make_shared<Graphic::Drawn>();
    Graphic::Drawn& d = *slot;
    remake = d.made != key;
    if (remake) {
        // The key is stored before the triangles exist, so a caller that gets remake = true must
        // fill d.local before the next draw, or the empty list is taken as up to date.
        d.made = key;
        d.local.clear();
        d.mappedValid = false;
    }
    return d;
}

// The kept triangles mapped by `m` (mapped again when the mapping changed); nullptr when the
// mapping fails.
const std::vector<UIVertex>* MappedBy(Graphic::Drawn& d, const Mapper& m) {
    // viewProj counts only for a world mapping. A screen canvas therefore keeps its mapped
    // triangles when the camera moves, while a world-space one is mapped again.
    if (!d.mappedValid || d.world != m.world || !SameBits(d.canvas, m.canvas) || !SameBits(d.model, m.model) ||
        (m.world && !SameBits(d.viewProj, m.viewProj))) {
        // MapAll works in place, so it gets a copy: the local triangles must survive for the next
        // mapping. A failure is kept too and is not tried again until something changes.
        d.mapped = d.local;
        d.mappedOk = MapAll(m, d.mapped);
        d.mappedValid = true;
        d.world = m.world;
        d.canvas = m.canvas;
        d.model = m.model;
        d.viewProj = m.viewProj;
    }
    return d.mappedOk ? &d.mapped : nullptr;
}

void DrawImage(Image& img, const Mapper& m, Color tint, DrawContext& dc) {
    const auto* rt = Find<RectTransform>(img.gameObject);
    if (!rt) return;
    Rect r = rt->rect();
    Color c = Tinted(img.color, tint);
    // Written as negated comparisons so that NaN in a size or in the alpha is turned away as well.
    if (!(r.width > 0.0f) || !(r.height > 0.0f) || !(c.a > 0.0f)) return;
    std::string& key = dc.key;
    key.clear();
    // The key must hold all that ImageTriangles reads. A new image setting that affects the shape
    // has to be added here, or changing it would go on showing the old triangles.
    Put(key, r, c, img.sprite, img.type, img.fillMethod, img.fillOrigin, img.fillAmount_, img.fillClockwise, img.cornerRadius,
        img.sliceBorder);
    if (img.type == Image::Type::Sliced) {
        const render::TextureData* tex = img.sprite ? render::GetTexture(img.sprite) : nullptr;
        // The slices' texture coordinates depend on the texture's size, which is not part of the
        // image. With the size in the key, a texture that appears or changes size has the slices
        // made again.
        Put(key, tex ? tex->width : 0, tex ? tex->height : 0);
    }
    bool remake = false;
    Graphic::Drawn& d = DrawnFor(img, key, remake);
    if (remake) ImageTriangles(img, r, c, d.local);
    if (const std::vector<UIVertex>* tris = MappedBy(d, m)) dc.em.Add(img.sprite, false, *tris);
}

void FieldDecorations(const InputField& f, const Text& t, const uitext::TextLayout& L, Color tint, std::vector<UIVertex>& under,
                      std::vector<UIVertex>& over) {
    // The text component shows the text with the composition at the caret: what it has beyond
    // the field's own text is the composition.
    const int n = static_cast<int>(L.chars.size());
    // Field text "abc" shown as "abxyc" gives n = 5 and a composition of 2 code points, starting
    // at the caret. The caret then has to stay within n - compLen, the field's own length.
    const int compLen = std::max(0, n - static_cast<int>(uitext::DecodeUtf8(f.text).size()));
    const int caret = std::clamp(f.caretPosition(), 0, n - compLen);
    const float size = static_cast<float>(std::max(t.fontSize, 1));
    auto span = [&](int from, int to, float bottomOff, float topOff, Color c, std::vector<UIVertex>& out) {
        for (size_t li = 0; li < L.lines.size(); ++li) {
            const uitext::LaidLine& line = L.lines[li];
            // The range from `from` up to but not including `to` is cut at each line's limits, so
            // a range over several lines gives one rectangle per line, and lines outside it give
            // none.
            int a = std::max(from, line.first), b = std::min(to, line.end);
            if (a >= b) continue;
            float x0 = L.chars[static_cast<size_t>(a)].x;
            const uitext::LaidChar& last = L.chars[static_cast<size_t>(b - 1)];
            float x1 = last.x + last.advance;
            PushRect(out, x0, line.baseline + bottomOff, x1, line.baseline + topOff, 0, 1, 1, 0, c);
        }
    };
    // The composition's underline replaces the selection highlight: with both, the selection's
    // positions would not match the shown text, which has the composition inserted.
    if (compLen > 0) {
        float th = std::max(2.0f, size * 0.05f);
        span(caret, caret + compLen, L.descent * 0.5f - th, L.descent * 0.5f, Tinted(t.color, tint), over);
    } else if (f.selectionAnchor() != f.caretPosition()) {
        int a = std::clamp(std::min(f.selectionAnchor(), f.caretPosition()), 0, n);
        int b = std::clamp(std::max(f.selectionAnchor(), f.caretPosition()), 0, n);
        span(a, b, L.descent, L.ascent, Tinted(f.selectionColor, tint), under);
    }
    // The caret blinks by the fraction of the clock: it shows at 12.3 and is hidden at 12.7. It
    // stands after the composition, not at its start.
    if (std::fmod(Time::unscaledTime(), 1.0) < 0.5) {
        Vector2 p = uitext::CaretPoint(L, caret + compLen);
        float w = std::max(2.0f, size * 0.06f);
        PushRect(over, p.x - w * 0.5f, p.y + L.descent, p.x + w * 0.5f, p.y + L.ascent, 0, 1, 1, 0, Tinted(t.color, tint));
    }
}

void GlyphTriangles(const Text& t, const VertexHelper& vh, const uitext::TextLayout& L, Color tint, glm::ivec2 atlas,
                    std::vector<UIVertex>& glyphs);

void DrawText(Text& t, const Mapper& m, Color tint, DrawContext& dc) {
    // An empty text is skipped unless it belongs to the focused field, which still needs its caret
    // drawn.
    if (t.text.empty() && !(dc.state && dc.state->focused && dc.state->focused->textComponent.get() == &t)) return;
    const VertexHelper* mesh = nullptr;
    const uitext::TextLayout* layout = nullptr;
    const uint64_t version = UIInternal::DrawnText(t, m.PixelsPerUnit(dc.windowScale), mesh, layout);
    const uitext::TextLayout& L = *layout;
    // Must come right after DrawnText, which may add glyphs and change the atlas size. Text
    // collected earlier is rescaled before parts with coordinates for the new size join it.
    dc.em.FollowAtlas();
    const glm::ivec2 atlas = uitext::FontAtlas::Instance().size();
    std::string& key = dc.key;
    key.clear();
    // The version stands for the mesh, which saves comparing its vertices. The atlas size belongs
    // in the key because the kept texture coordinates are fractions of it.
    Put(key, version, tint, t.shadow, t.shadowOffset, t.shadowColor, t.outline, t.outlineColor, atlas);
    bool remake = false;
    Graphic::Drawn& d = DrawnFor(t, key, remake);
    if (remake) GlyphTriangles(t, *mesh, L, tint, atlas, d.local);
    std::vector<UIVertex> under, over;
    // The decorations are made anew at each draw and not kept, since they depend on the caret, the
    // selection and the clock.
    if (dc.state)
        if (InputField* f = dc.state->focused.get(); f && f->isFocused() && f->textComponent.get() == &t)
            FieldDecorations(*f, t, L, tint, under, over);
    const std::vector<UIVertex>* glyphs = MappedBy(d, m);
    // All or nothing: if one of the three fails to map, the text is not drawn, so no caret or
    // highlight is left standing alone.
    if (!MapAll(m, under) || !glyphs || !MapAll(m, over)) return;
    // Added from back to front. Where the boxes meet, the emitter gives the later part a higher
    // layer, so the highlight stays behind the glyphs and the caret in front of them.
    dc.em.Add(0, false, under);
    dc.em.Add(uitext::FontAtlas::Instance().texture(), true, *glyphs);
    dc.em.Add(0, false, over);
}

// A text's glyph quads as triangles, in local units: the shadow, the outline, then the glyphs.
void GlyphTriangles(const Text& t, const VertexHelper& vh, const uitext::TextLayout& L, Color tint, glm::ivec2 atlas,
                    std::vector<UIVertex>& glyphs) {
    const Vector2 texel(1.0f / static_cast<float>(atlas.x), 1.0f / static_cast<float>(atlas.y));
    const size_t quads = vh.vertices.size() / 4;
    glyphs.reserve(quads * 6 * (1 + (t.outline ? 1 : 0) + (t.shadow ? 1 : 0)));
    if (t.shadow) {
        for (size_t q = 0; q < quads; ++q) {
            UIVertex v[4];
            for (int k = 0; k < 4; ++k) {
                v[k] = vh.vertices[q * 4 + static_cast<size_t>(k)];
                v[k].position += t.shadowOffset;
                // The shadow has its own colour and takes only the opacity of the glyph and the
                // tint. Alphas of 0.5, 0.8 and 0.5 give 0.2, so a fading text fades its shadow
                // too.
                v[k].color = Color(Vector3(t.shadowColor), t.shadowColor.a * v[k].color.a * tint.a);
            }
            PushQuad(glyphs, v[0], v[1], v[2], v[3]);
        }
    }
    // Quad q of the mesh is paired with glyph q of the layout. When the counts differ that pairing
    // does not hold, and the outline is left out.
    if (t.outline && quads == L.quads.size()) {
        for (size_t q = 0; q < quads; ++q) {
            const uitext::GlyphInfo& g = L.quads[q].glyph;
            if (g.ow <= 0 || g.w <= 0 || g.h <= 0) continue;
            const UIVertex* src = &vh.vertices[q * 4];
            // The outline's picture reaches pad pixels beyond the glyph on each side, so its quad
            // grows by that share. A pad of 2 on a glyph 20 wide gives a = 0.1. Bilinear takes the
            // growth from the mesh's own corners, so a glyph that was moved or slanted keeps a
            // matching outline.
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
}

void DrawGraphic(Graphic* g, Mapper m, DrawContext& dc) {
    // The mapper is passed by value, so setting the model matrix for this graphic leaves the
    // caller's mapper as it was for the next one.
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
        // With no inner radius each of the 48 segments is one triangle from the centre; otherwise
        // it is a quad between the two circles.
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
    const InputState* input = UIInternal::Input();
    if (!input) return;
    const InputState& in = *input;
    // The joystick keeps its points in a canvas matched to the window's width; ours fits 1920x1080.
    const float k = UIInternal::ReferenceWindow(in).x / Canvas::kReferenceWidth / windowScale;
    const Vector2 base = j->basePosition() * k, knob = j->knobPosition() * k;
    const float radius = std::max(j->radius, 1.0f) * k;
    if (!UIInternal::Finite(base) || !UIInternal::Finite(knob) || !std::isfinite(radius)) return;
    std::vector<UIVertex> tris;
    // The three shapes go into one list and are drawn in this order: a faint disc, its brighter
    // rim 5 units wide, then the knob on top.
    Circle(tris, base, 0.0f, radius, Color(1.0f, 1.0f, 1.0f, 0.16f));
    Circle(tris, base, radius - 5.0f, radius, Color(1.0f, 1.0f, 1.0f, 0.45f));
    Circle(tris, knob, 0.0f, radius * 0.42f, Color(1.0f, 1.0f, 1.0f, 0.55f));
    em.Add(0, false, tris);
}

bool WorldViewProjection(Vector2 canvas, glm::mat4& out) {
    Camera* cam = Camera::main();
    if (!cam) return false;
    const glm::mat4& w = cam->transform->localToWorldMatrix();
    glm::mat4 rigid(1.0f);
    // The camera's axes are brought to length 1, so a scale on its object or a parent does not
    // stretch the view. The position is taken over as it is.
    for (int i = 0; i < 3; ++i) rigid[i] = glm::vec4(glm::normalize(glm::vec3(w[i])), 0.0f);
    rigid[3] = w[3];
    render::Camera rc;
    rc.fovYDegrees = cam->fieldOfView;
    rc.nearPlane = cam->nearClipPlane;
    rc.farPlane = cam->farClipPlane;
    out = render::ProjectionMatrix(rc, canvas.x / canvas.y) * glm::inverse(rigid);
    return std::isfinite(out[3][3]) && std::isfinite(out[0][0]);
}

}  // namespace

void UIInternal::CollectInto(render::FrameData& f, UIState* s) {
    const Vector2 cs = EventSystem::CanvasSize();
    const float windowScale = EventSystem::CanvasScale();
    f.canvasSize = cs;
    // The layout has to be done before the rectangles are read below, or graphics would be drawn
    // at their places from before the latest changes.
    UISystem::LayoutNow();
    uitext::FontAtlas& atlas = uitext::FontAtlas::Instance();
    // Starting at the present size of f.ui leaves batches already there untouched. The atlas size
    // is taken before the first text, so FollowAtlas can tell when it changes.
    Emitter em{f.ui, f.ui.size(), atlas.size(), cs};
    DrawContext dc{em, s, windowScale, nullptr, {}};
    UIRoots roots = UIInternal::RootCanvases();
    std::vector<Graphic*> graphics;

    // World-space canvases, the farthest first.
    glm::mat4 viewProj;
    if (!roots.world.empty() && WorldViewProjection(cs, viewProj)) {
        std::vector<std::pair<float, Canvas*>> order;
        for (Canvas* c : roots.world) {
            if (!UIInternal::Visible(c)) continue;
            glm::vec4 p = viewProj * glm::vec4(c->transform->position(), 1.0f);
            // The w of a perspective projection is the distance along the camera's view direction,
            // so sorting by falling w puts the farthest first. A canvas is ordered by its origin
            // alone.
            order.emplace_back(p.w, c);
        }
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        Mapper m;
        m.world = true;
        m.viewProj = viewProj;
        m.canvas = cs;
        for (auto& [depth, c] : order) {
            graphics.clear();
            UIInternal::Gather(c->gameObject, graphics, nullptr, true);
            for (Graphic* g : graphics) DrawGraphic(g, m, dc);
        }
    }

    if (s) DrawJoystick(*s, em, windowScale);

    Mapper screen;
    screen.canvas = cs;
    std::vector<Button*> buttons;
    std::unordered_map<const Graphic*, Color> tints;
    for (Canvas* c : roots.screen) {
        if (!UIInternal::Visible(c)) continue;
        graphics.clear();
        buttons.clear();
        tints.clear();
        UIInternal::Gather(c->gameObject, graphics, &buttons, true);
        for (Button* b : buttons) {
            Graphic* target = b->targetGraphic.get();
            // A button without a target graphic tints the first graphic among the components of
            // its own object. With none there, its state does not show.
            if (!target)
                for (const auto& comp : b->gameObject->components())
                    if ((target = AsGraphic(comp.get()))) break;
            if (!target) continue;
            // Being disabled wins over being pressed, so a button switched off while held shows
            // the disabled tint.
            if (!b->interactable) tints[target] = b->disabledTint;
            else if (b->isPressed()) tints[target] = b->pressedTint;
        }
        dc.tints = &tints;
        for (Graphic* g : graphics) DrawGraphic(g, screen, dc);
        dc.tints = nullptr;
    }
    // Until now the parts were only held, because a later text could still change the atlas or
    // meet an earlier part. The atlas is flushed last, when this collection adds no more glyphs.
    em.Finish();
    atlas.Flush();
}
