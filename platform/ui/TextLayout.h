#pragma once
// Text layout: code points to lines, pen positions and glyph quads in a rectangle.
#include <string>
#include <string_view>
#include <vector>
#include "platform/ui/FontAtlas.h"
#include "platform/ui/UI.h"

namespace uitext {

/// Decodes UTF-8; ill-formed bytes become U+FFFD (never fails).
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view cps);

struct TextStyle {
    float fontSize = 40.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float lineSpacing = 1.0f;
    bool wrap = true;
    Rect rect;               ///< local units, y up
    float rasterScale = 1.0f; ///< window pixels per local unit (picks the glyph bucket)
};

/// One input code point (every one, drawn or not).
struct LaidChar {
    char32_t cp = 0;
    float x = 0.0f;        ///< pen position, local units
    float advance = 0.0f;
    int line = 0;
    int quad = -1;         ///< index of its quad, -1 when it draws none
};

struct LaidLine {
    int first = 0, end = 0; ///< its characters [first, end), the line break included
    float left = 0.0f;      ///< x where its first character starts
    float width = 0.0f;     ///< without trailing blanks
    float baseline = 0.0f;
};

struct GlyphQuad {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0; ///< left, top, right, bottom (y up: y0 > y1)
    GlyphInfo glyph;
};

struct TextLayout {
    std::vector<LaidChar> chars;
    std::vector<LaidLine> lines; ///< at least one
    std::vector<GlyphQuad> quads;
    float ascent = 0.0f, descent = 0.0f; ///< local units, descent negative
    float lineHeight = 0.0f;
    float width = 0.0f;  ///< widest line
    float height = 0.0f; ///< first ascent to last descent
};

TextLayout LayoutText(std::u32string_view cps, const TextStyle& style);
/// Appends 4 vertices per quad (corners 0 top left, 1 top right, 2 bottom right, 3 bottom left)
/// with uvs in the atlas as it is now.
void AppendGlyphQuads(const TextLayout& layout, const Color& color, VertexHelper& out);

/// Where the caret stands before character `index` (index == size: after the last): x and the
/// line's baseline.
Vector2 CaretPoint(const TextLayout& layout, int index, int* lineOut = nullptr);
/// The caret index nearest to a local point.
int CaretIndexAt(const TextLayout& layout, Vector2 local);

}  // namespace uitext
