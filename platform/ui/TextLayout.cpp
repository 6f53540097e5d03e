/*
 * Turns UTF-8 into code points, lays them out as lines and glyph quads in a rectangle, and maps
 * between caret indices and points. LayoutText works in passes: advances, line breaking, line
 * placement, then quads, each using what the one before stored in the layout. AppendGlyphQuads
 * turns the quads into vertices, and the two caret functions read the finished layout without
 * touching the atlas. A layout's glyph rectangles hold until the atlas epoch changes; after that
 * the text has to be laid out again before its quads are appended.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "platform/device/Utf8.h"

namespace uitext {

std::u32string DecodeUtf8(std::string_view text) {
    // The lead-byte tests below assume well-formed input and do not check continuation bytes, so
    // this has to come first.
    std::string clean = Utf8::Sanitize(text);
    std::u32string out;
    out.reserve(clean.size());
    for (size_t i = 0; i < clean.size();) {
        auto b = static_cast<unsigned char>(clean[i]);
        char32_t cp = 0;
        size_t n = 1;
        if (b < 0x80) cp = b;
        else if (b < 0xE0) { cp = b & 0x1Fu; n = 2; }
        else if (b < 0xF0) { cp = b & 0x0Fu; n = 3; }
        else { cp = b & 0x07u; n = 4; }
        if (i + n > clean.size()) break; // cannot happen after Sanitize
        // Each continuation byte adds 6 bits: E4 B8 AD starts with 4, becomes 0x138 and ends as
        // U+4E2D.
        for (size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(clean[i + k]) & 0x3Fu);
        out.push_back(cp);
        i += n;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view cps) {
    std::string out;
    out.reserve(cps.size());
    for (char32_t cp : cps) {
        // Surrogates and values past U+10FFFF have no UTF-8 form and become the replacement
        // character, so the output stays well-formed.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

namespace {

// A carriage return is not included; it gets zero width instead, so a CR LF pair makes one break.
bool IsLineBreak(char32_t cp) { return cp == '\n' || cp == 0x2028 || cp == 0x2029 || cp == 0x0B || cp == 0x0C; }

// Replaces NaN and infinities before clamping, since NaN compares false with both limits and would
// pass through std::clamp.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// A line may start at index j when the character before is a blank, or either side is CJK.
bool BreakBefore(std::u32string_view cps, size_t j) {
    if (j == 0 || j >= cps.size()) return false;
    char32_t prev = cps[j - 1], cur = cps[j];
    // Blanks stay at the end of the line they follow. In "ab cd" the one opportunity is before the
    // c.
    if (IsBlank(cur)) return false;
    return IsBlank(prev) || IsCjk(prev) || IsCjk(cur);
}

}  // namespace

TextLayout LayoutText(std::u32string_view cps, const TextStyle& style) {
    FontAtlas& atlas = FontAtlas::Instance();
    TextLayout L;
    // Size 0 is allowed: lines and caret positions are still made, but no quads.
    const float size = std::clamp(Finite(style.fontSize, 0.0f), 0.0f, 4096.0f);
    const float spacing = std::clamp(Finite(style.lineSpacing, 1.0f), -100.0f, 100.0f);
    const FontMetrics fm = atlas.metrics();
    L.ascent = fm.ascent * size;
    L.descent = fm.descent * size;
    L.lineHeight = (fm.ascent - fm.descent + fm.lineGap) * size * spacing;

    // Advances.
    L.chars.resize(cps.size());
    const float spaceAdvance = atlas.Advance(' ') * size;
    for (size_t i = 0; i < cps.size(); ++i) {
        LaidChar& c = L.chars[i];
        c.cp = cps[i];
        // These have to be caught before the atlas is asked, which would give them a real or a box
        // advance. A tab is a fixed four spaces, not a jump to a tab stop.
        if (IsLineBreak(c.cp) || c.cp == '\r' || IsInvisible(c.cp)) c.advance = 0.0f;
        else if (c.cp == '\t') c.advance = spaceAdvance * 4.0f;
        else c.advance = atlas.Advance(c.cp) * size;
    }

    // Lines: hard breaks, then greedy wrapping at the last break opportunity.
    const Rect r{Finite(style.rect.x, 0), Finite(style.rect.y, 0), Finite(style.rect.width, 0), Finite(style.rect.height, 0)};
    // With wrapping off or no usable width the limit is infinite, so the overflow test below
    // cannot succeed and hard breaks alone end lines.
    const float maxWidth = style.wrap && r.width > 0.0f ? r.width : std::numeric_limits<float>::infinity();
    size_t start = 0;
    float pen = 0.0f;
    size_t lastBreak = 0;
    // Closes [start, end) and opens the next line at end. Setting lastBreak to the new start means
    // that no opportunity has been seen on it yet.
    auto endLine = [&](size_t end) {
        LaidLine line;
        line.first = static_cast<int>(start);
        line.end = static_cast<int>(end);
        L.lines.push_back(line);
        start = end;
        lastBreak = end;
        pen = 0.0f;
    };
    for (size_t j = 0; j < cps.size();) {
        char32_t cp = cps[j];
        if (IsLineBreak(cp)) {
            endLine(j + 1);
            j += 1;
            continue;
        }
        if (BreakBefore(cps, j)) lastBreak = j;
        const float adv = L.chars[j].advance;
        // Blanks may hang past the edge, and j > start gives each wrapped line at least one
        // character, without which a too narrow rectangle would loop forever. The small tolerance
        // absorbs rounding in the summed advances.
        if (!IsBlank(cp) && j > start && pen + adv > maxWidth + 1e-3f) {
            // Without an opportunity the word is cut at j. With a width of 50 and advances of 10,
            // "abc defg" overflows at e; the break before d is used, giving "abc " and "defg".
            size_t at = lastBreak > start ? lastBreak : j;
            endLine(at);
            // The characters carried over to the new line are measured again; in that example pen
            // restarts at 10 for the d.
            for (size_t k = start; k < j; ++k) pen += L.chars[k].advance;
            continue; // look at j again on the new line
        }
        pen += adv;
        ++j;
    }
    endLine(cps.size()); // the last line (empty after a trailing line break, or for no text)

    // Place lines.
    const int n = static_cast<int>(L.lines.size());
    L.height = (L.ascent - L.descent) + static_cast<float>(n - 1) * L.lineHeight;
    const int a = static_cast<int>(style.alignment);
    // The anchor value counts row by row, three columns each: 4 gives column 1 and row 1, centred
    // both ways. The extra + 3 keeps the column in 0..2 for a negative value.
    const int column = ((a % 3) + 3) % 3, row = std::clamp(a / 3, 0, 2);
    float top = row == 0 ? r.y + r.height : row == 1 ? r.y + r.height * 0.5f + L.height * 0.5f : r.y + L.height;
    for (int i = 0; i < n; ++i) {
        LaidLine& line = L.lines[static_cast<size_t>(i)];
        float w = 0.0f, trimmed = 0.0f;
        for (int k = line.first; k < line.end; ++k) {
            w += L.chars[static_cast<size_t>(k)].advance;
            // Remembers the width up to the last visible character, so trailing blanks do not
            // shift centred or right-aligned lines. They still get pen positions for the caret.
            if (!IsBlank(L.chars[static_cast<size_t>(k)].cp)) trimmed = w;
        }
        line.width = trimmed;
        line.left = r.x + (r.width - trimmed) * (column == 0 ? 0.0f : column == 1 ? 0.5f : 1.0f);
        line.baseline = top - L.ascent - static_cast<float>(i) * L.lineHeight;
        L.width = std::max(L.width, trimmed);
        float x = line.left;
        for (int k = line.first; k < line.end; ++k) {
            LaidChar& c = L.chars[static_cast<size_t>(k)];
            c.x = x;
            c.line = i;
            x += c.advance;
        }
    }

    // Glyph quads for the characters that draw one.
    if (size <= 0.0f) return L;
    const int bucket = FontAtlas::BucketFor(size * std::max(Finite(style.rasterScale, 1.0f), 0.0f));
    // Converts bucket pixels to local units. Size 40 at raster scale 0.5 is 20 window pixels, so
    // bucket 20 is used and s is 2.
    const float s = size / static_cast<float>(bucket);
    // Taken before the first Glyph call, so that a clear during the loop shows up in the
    // comparison afterwards.
    const uint32_t epoch = atlas.epoch();
    for (LaidChar& c : L.chars) {
        if (IsBlank(c.cp) || IsInvisible(c.cp)) continue;
        GlyphQuad q;
        q.glyph = atlas.Glyph(c.cp, bucket);
        const float baseline = L.lines[static_cast<size_t>(c.line)].baseline;
        q.x0 = c.x + q.glyph.left * s;
        q.x1 = q.x0 + static_cast<float>(q.glyph.w) * s;
        // The glyph's top counts downwards from the baseline, hence the subtraction: top -17 with
        // s = 1 puts y0 17 above it.
        q.y0 = baseline - q.glyph.top * s;
        q.y1 = q.y0 - static_cast<float>(q.glyph.h) * s;
        c.quad = static_cast<int>(L.quads.size());
        L.quads.push_back(q);
    }
    // Only the atlas rectangles go stale; the corner positions come from the glyph's size and
    // offsets, which are the same after rasterising again.
    if (atlas.epoch() != epoch) {
        // The atlas was cleared half way: fetch every glyph again (at most a text's worth fits).
        for (LaidChar& c : L.chars)
            if (c.quad >= 0) L.quads[static_cast<size_t>(c.quad)].glyph = atlas.Glyph(c.cp, bucket);
    }
    return L;
}

void AppendGlyphQuads(const TextLayout& layout, const Color& color, VertexHelper& out) {
    // Read here and not stored in the layout, because the atlas may have grown since. Glyphs keep
    // their pixel positions, so dividing by the current size gives correct uvs.
    const glm::ivec2 size = FontAtlas::Instance().size();
    const float iw = 1.0f / static_cast<float>(size.x), ih = 1.0f / static_cast<float>(size.y);
    out.vertices.reserve(out.vertices.size() + layout.quads.size() * 4);
    for (const GlyphQuad& q : layout.quads) {
        const GlyphInfo& g = q.glyph;
        float u0 = static_cast<float>(g.x) * iw, v0 = static_cast<float>(g.y) * ih;
        float u1 = static_cast<float>(g.x + g.w) * iw, v1 = static_cast<float>(g.y + g.h) * ih;
        out.vertices.push_back({{q.x0, q.y0}, {u0, v0}, color});
        out.vertices.push_back({{q.x1, q.y0}, {u1, v0}, color});
        out.vertices.push_back({{q.x1, q.y1}, {u1, v1}, color});
        out.vertices.push_back({{q.x0, q.y1}, {u0, v1}, color});
    }
}

// Needs a layout from LayoutText, since it relies on there being at least one line. An
// out-of-range index is clamped to the nearest end of the text.
Vector2 CaretPoint(const TextLayout& layout, int index, int* lineOut) {
    const int n = static_cast<int>(layout.chars.size());
    index = std::clamp(index, 0, n);
    int line = 0;
    float x = 0.0f;
    if (index < n) {
        const LaidChar& c = layout.chars[static_cast<size_t>(index)];
        line = c.line;
        x = c.x;
        // A character that starts a wrapped line: the caret after the previous line's last one
        // would be ambiguous; it stands at the start of this line.
    } else if (n == 0) {
        line = 0;
        x = layout.lines.front().left;
    } else {
        line = static_cast<int>(layout.lines.size()) - 1;
        const LaidLine& last = layout.lines.back();
        // The text ends with a line break, or the caret would follow the break's own position on
        // the line above; it goes to the start of the empty last line.
        if (last.first == last.end) {
            x = last.left;
        } else {
            const LaidChar& c = layout.chars[static_cast<size_t>(n - 1)];
            x = c.x + c.advance;
        }
    }
    if (lineOut) *lineOut = line;
    return {x, layout.lines[static_cast<size_t>(line)].baseline};
}

int CaretIndexAt(const TextLayout& layout, Vector2 local) {
    // Nearest line by its middle, then the nearest character boundary on it.
    int best = 0;
    float bestDist = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        // Halfway between ascent and descent: baseline -12 with ascent 32 and descent -8 gives 0.
        // On a tie the earlier line wins, and points above or below the text go to the closest
        // line.
        float mid = layout.lines[i].baseline + (layout.ascent + layout.descent) * 0.5f;
        float d = std::fabs(local.y - mid);
        if (d < bestDist) {
            bestDist = d;
            best = static_cast<int>(i);
        }
    }
    const LaidLine& line = layout.lines[static_cast<size_t>(best)];
    int end = line.end;
    // The position after a line break belongs to the next line, so the last boundary considered
    // here is the one before it.
    if (end > line.first && IsLineBreak(layout.chars[static_cast<size_t>(end - 1)].cp)) --end;
    // A wrapped line's end is the next line's first character; its caret belongs there.
    int lastIndex = end;
    int index = line.first;
    float nearest = std::numeric_limits<float>::infinity();
    // Runs up to and including lastIndex, as n characters have n + 1 boundaries; an empty line has
    // just its left edge.
    for (int k = line.first; k <= lastIndex; ++k) {
        float x = k < end ? layout.chars[static_cast<size_t>(k)].x
                          : (end > line.first ? layout.chars[static_cast<size_t>(end - 1)].x + layout.chars[static_cast<size_t>(end - 1)].advance
                                              : line.left);
        float d = std::fabs(local.x - x);
        // Splits each character at its middle: for one at x 10 with advance 8, a point at 13 picks
        // the caret before it and 15 the caret after it.
        if (d < nearest) {
            nearest = d;
            index = k;
        }
    }
    return index;
}

}  // namespace uitext
