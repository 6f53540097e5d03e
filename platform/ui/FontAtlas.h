#pragma once
// The UI font and its glyph atlas: glyphs rasterised on demand (stb_truetype) into one growing
// single-channel texture, each stored twice side by side: its coverage and a dilated copy that
// draws the outline under it. Glyphs are kept per size bucket (a few fixed pixel sizes) and
// scaled to the requested size when drawn. The atlas is drawn into in place, in the texture
// registry, and Flush tells the renderer which rows changed: a new glyph costs the renderer its
// shelf's rows, not the whole atlas.
//
// Without a readable font file every character draws as a box (logged once per path), and a
// character the font lacks draws a box too, so layout works on machines without fonts.
#include <cstdint>
#include <memory>
#include <string>
#include <glm/glm.hpp>
#include "platform/render/RenderList.h"

namespace uitext {

/// One glyph at one bucket size. Rectangles are atlas pixels; offsets are bucket pixels.
struct GlyphInfo {
    int x = 0, y = 0, w = 0, h = 0;     ///< the coverage bitmap (w or h 0: nothing to draw)
    int ox = 0, oy = 0, ow = 0, oh = 0; ///< the outline bitmap: (w + 2 pad) x (h + 2 pad)
    int pad = 0;                        ///< outline radius
    float left = 0.0f;                  ///< bitmap's left edge from the pen, x right
    float top = 0.0f;                   ///< bitmap's top edge from the baseline, y down (negative: above)
    bool box = false;                   ///< drawn as the missing-glyph box
};

/// Vertical metrics per unit of font size (ascent - descent = 1), y up: descent is negative.
struct FontMetrics {
    float ascent = 0.8f;
    float descent = -0.2f;
    float lineGap = 0.0f;
};

class FontAtlas {
public:
    static FontAtlas& Instance();
    ~FontAtlas();

    /// A new font file: the glyphs drawn so far are dropped.
    void SetPath(const std::string& path);
    const std::string& path() const { return path_; }
    /// Reads the font on first use; false when texts fall back to boxes.
    bool loaded();

    FontMetrics metrics();
    /// Horizontal advance per unit of font size.
    float Advance(char32_t cp);
    /// The glyph at a bucket size, rasterised now if needed.
    GlyphInfo Glyph(char32_t cp, int bucket);
    /// The bucket that serves text drawn `pixelSize` window pixels high.
    static int BucketFor(float pixelSize);

    /// Atlas size in pixels. Growth keeps every glyph where it is, so uv * oldSize / newSize
    /// stays right for vertices made before a growth.
    glm::ivec2 size() const { return {width_, height_}; }
    /// Bumped when the atlas is cleared (full); glyph rectangles from before are void.
    uint32_t epoch() const { return epoch_; }
    /// The atlas texture.
    render::TextureId texture();
    /// Reports the rows glyphs were drawn into since the last Flush (the renderer sends them again).
    void Flush();

private:
    FontAtlas();
    struct Impl;
    void Load();
    bool Allocate(int w, int h, int& x, int& y);
    void Grow(bool wider);
    void Clear();
    void Changed(int first, int end);
    GlyphInfo BoxGlyph(bool wide, int bucket);
    GlyphInfo Store(const uint8_t* bitmap, int w, int h, int bucket, float left, float top, bool box);

    std::unique_ptr<Impl> impl_;
    std::string path_;
    int width_ = 0, height_ = 0;
    uint32_t epoch_ = 0;
    render::TextureId texture_ = 0;
};

/// Characters that draw no quad: spaces, line breaks and other blanks.
bool IsBlank(char32_t cp);
/// Control and zero-width characters: no quad and no advance.
bool IsInvisible(char32_t cp);
/// Ideographs, kana, hangul and CJK punctuation: a line may break before and after them.
bool IsCjk(char32_t cp);

}  // namespace uitext
