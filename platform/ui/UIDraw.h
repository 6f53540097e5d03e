#pragma once
// The UI's drawing primitives, shared by the collector (UIDraw.cpp) and the immediate-mode labels
// (UIGui.cpp): the mapper from a graphic's local space to canvas pixels, the emitter that merges
// triangles into the frame's UI batches, and quads in the stream order 0 1 2 2 3 0.
#include <vector>
#include "platform/render/RenderList.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/UIInternal.h"

namespace uidraw {

using render::UIVertex;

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
            return UIInternal::Finite(out);
        }
        glm::vec4 c = viewProj * p;
        if (!(c.w > 1e-4f)) return false;
        out = {(c.x / c.w * 0.5f + 0.5f) * canvas.x, (0.5f - c.y / c.w * 0.5f) * canvas.y};
        return UIInternal::Finite(out);
    }
    // Window pixels per local unit (for picking the glyph size).
    float PixelsPerUnit(float windowScale) const {
        Vector2 a, b;
        if (!Map({0.0f, 0.0f}, a) || !Map({1.0f, 0.0f}, b)) return windowScale;
        float d = glm::length(b - a);
        return std::isfinite(d) && d > 0.0f ? d * windowScale : windowScale;
    }
};

/// Turns triangles into the frame's UI batches. Plain: each Add joins the last batch when it has
/// the same texture, as the immediate-mode labels want. Ordered (a canvas size given, then
/// Finish): the parts are held until Finish and handed over as few batches as draw the same
/// pixels. A part wholly off the canvas draws nothing and is dropped; a part may be drawn before
/// earlier parts whose bounds it does not touch (they share no pixel, so the order between them
/// changes nothing), which lets parts of one texture join one batch.
struct Emitter {
    std::vector<render::UIBatch>& out;
    size_t first;          ///< batches made by this emitter start here
    glm::ivec2 atlasSize;  ///< the atlas size the font uvs emitted so far were made for
    Vector2 canvas{0.0f};  ///< ordered: the canvas in pixels (0, 0 .. canvas); zero: plain

    Emitter(std::vector<render::UIBatch>& batches, size_t firstBatch, glm::ivec2 atlas, Vector2 orderedCanvas = Vector2(0.0f))
        : out(batches), first(firstBatch), atlasSize(atlas), canvas(orderedCanvas) {}

    void Add(render::TextureId tex, bool font, const std::vector<UIVertex>& tris);
    // The atlas grew since earlier font vertices were made: move their uvs to the new size.
    void FollowAtlas();
    /// Ordered: hands the parts over as batches.
    void Finish();

private:
    struct Part {
        render::TextureId texture = 0;
        bool font = false;
        size_t begin = 0, end = 0; ///< in `held`
        Vector2 lo{0.0f}, hi{0.0f}; ///< bounds, canvas pixels
        int layer = 0;             ///< 1 + the highest layer of the earlier parts it touches
    };
    void Append(render::TextureId tex, bool font, const UIVertex* begin, const UIVertex* end);
    std::vector<Part> parts_;
    std::vector<UIVertex> held_;
};

/// Two triangles v0 v1 v2, v2 v3 v0.
void PushQuad(std::vector<UIVertex>& tris, const UIVertex& v0, const UIVertex& v1, const UIVertex& v2, const UIVertex& v3);
/// An axis-aligned rectangle, local y up; v runs from the top (0) to the bottom (1).
void PushRect(std::vector<UIVertex>& tris, float left, float bottom, float right, float top, float uL, float vB, float uR,
              float vT, Color c);
/// Maps every vertex to canvas pixels; false (the triangles are not to be drawn) when one fails.
bool MapAll(const Mapper& m, std::vector<UIVertex>& tris);
/// Corner (s, t) of the quad v0..v3 extended bilinearly (s, t may lie outside 0..1).
Vector2 Bilinear(const UIVertex* q, float s, float t);

}  // namespace uidraw
