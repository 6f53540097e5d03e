/*
 * Reads the font file at first need, rasterises glyphs into one shared texture and hands back
 * their rectangles and advances. Glyph answers from a cache; on a miss Store gets room from
 * Allocate, writes the coverage and its dilated copy, and notes the touched rows for Flush.
 * Allocate grows the texture when no shelf fits. Once it cannot grow, Store calls Clear, which
 * bumps the epoch and voids the rectangles handed out before. A caller that collects several
 * glyphs therefore compares epochs before and after. No lock is taken here, so calls must not
 * overlap between threads.
 */
#include "platform/ui/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>
#include "platform/device/FileSystem.h"
#include "platform/device/Log.h"
#include "platform/render/Textures.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace uitext {
namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr int kInitialSize = 1024;
constexpr int kMaxSize = 4096;
// Must stay in ascending order: BucketFor takes the first entry that is large enough and falls
// back to the last one.
constexpr int kBuckets[] = {12, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128};
constexpr char32_t kBoxKey = 0x110000;     // beyond Unicode: the cache slot of the box glyph
constexpr char32_t kWideBoxKey = 0x110001; // and of its wide (CJK) form

// Big-endian read, independent of the machine's byte order. The caller checks that at + 4 bytes
// exist. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended into the
// higher bits.
uint32_t ReadU32(const std::string& d, size_t at) {
    auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(d[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}
uint32_t ReadU16(const std::string& d, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(d[at])) << 8 | static_cast<unsigned char>(d[at + 1]);
}

// stb_truetype trusts the file; check that the first face's table directory lies inside it so a
// truncated or foreign file is refused instead of read out of bounds.
bool CheckFontFile(const std::string& d, std::string& why) {
    if (d.size() < 12) { why = "file too short"; return false; }
    // Stays 0 for a plain font file. A collection holds the offset of its first face at byte 12,
    // hence the check for 16 bytes before that read.
    size_t face = 0;
    uint32_t tag = ReadU32(d, 0);
    if (tag == 0x74746366) { // "ttcf"
        if (d.size() < 16 || ReadU32(d, 8) == 0) { why = "empty font collection"; return false; }
        face = ReadU32(d, 12);
    } else if (tag != 0x00010000 && tag != 0x74727565 /* true */ && tag != 0x4F54544F /* OTTO */) {
        why = "not a TrueType or OpenType font";
        return false;
    }
    if (face + 12 > d.size()) { why = "face outside the file"; return false; }
    size_t tables = ReadU16(d, face + 4);
    // The directory is 12 bytes plus 16 per table, so a face with 10 tables needs 172 bytes from
    // its start. This has to pass before the loop may read the records.
    if (face + 12 + tables * 16 > d.size()) { why = "table directory outside the file"; return false; }
    for (size_t i = 0; i < tables; ++i) {
        size_t rec = face + 12 + i * 16;
        // 64-bit on purpose: the sum of two 32-bit values could wrap and slip under the file size.
        uint64_t off = ReadU32(d, rec + 8), len = ReadU32(d, rec + 12);
        if (off + len > d.size()) { why = "a table lies outside the file"; return false; }
    }
    return true;
}

// A horizontal strip of the atlas, filled from left to right: y is its first row, h its height
// including the one-pixel gap, x the next free column.
struct Shelf {
    int y, h, x;
};

// out = the source dilated by a disc of radius r, placed with r pixels of margin.
void Dilate(const uint8_t* src, int w, int h, int r, uint8_t* dst, int dstStride) {
    const int ow = w + 2 * r, oh = h + 2 * r;
    // All planes have the output's width but the source's height, because the vertical part of the
    // dilation is done later, when rows are combined.
    const size_t rowLen = static_cast<size_t>(ow), plane = rowLen * static_cast<size_t>(h);
    // rows[k]: the source rows dilated horizontally by [-k, k]; each from the one before.
    std::vector<uint8_t> rows(plane * static_cast<size_t>(r + 1), 0);
    for (int y = 0; y < h; ++y)
        std::copy_n(src + static_cast<size_t>(y) * static_cast<size_t>(w), w, rows.data() + static_cast<size_t>(y) * rowLen + r);
    // Taking the maximum of a pixel and its two neighbours widens the reach by one, so k passes
    // give [-k, k] without a separate wide search for each width.
    for (int k = 1; k <= r; ++k) {
        const uint8_t* prev = rows.data() + plane * static_cast<size_t>(k - 1);
        uint8_t* cur = rows.data() + plane * static_cast<size_t>(k);
        for (int y = 0; y < h; ++y) {
            const uint8_t* p = prev + static_cast<size_t>(y) * rowLen;
            uint8_t* c = cur + static_cast<size_t>(y) * rowLen;
            for (int X = 0; X < ow; ++X) {
                uint8_t m = p[X];
                if (X > 0) m = std::max(m, p[X - 1]);
                if (X + 1 < ow) m = std::max(m, p[X + 1]);
                c[X] = m;
            }
        }
    }
    // The extra half pixel rounds the disc. With r = 2 the reach is 2.5, so the half widths for dy
    // = 0, 1, 2 are 2, 2 and 1, and the disc's rows are 3, 5, 5, 5 and 3 pixels wide.
    const float reach = static_cast<float>(r) + 0.5f;
    std::vector<int> halfWidth(static_cast<size_t>(2 * r + 1));
    for (int dy = -r; dy <= r; ++dy)
        halfWidth[static_cast<size_t>(dy + r)] = std::min(
            r, static_cast<int>(std::floor(std::sqrt(std::max(0.0f, reach * reach - static_cast<float>(dy * dy))))));
    for (int Y = 0; Y < oh; ++Y) {
        uint8_t* out = dst + static_cast<size_t>(Y) * static_cast<size_t>(dstStride);
        std::fill_n(out, ow, uint8_t{0});
        for (int dy = -r; dy <= r; ++dy) {
            // Output row Y lies over source row Y - r because of the margin. Rows outside the
            // source count as empty and are skipped.
            const int y = Y - r + dy;
            if (y < 0 || y >= h) continue;
            const uint8_t* row = rows.data() + plane * static_cast<size_t>(halfWidth[static_cast<size_t>(dy + r)]) +
                                 static_cast<size_t>(y) * rowLen;
            for (int X = 0; X < ow; ++X) out[X] = std::max(out[X], row[X]);
        }
    }
}

}  // namespace

struct FontAtlas::Impl {
    // Set by the first Load whether it succeeds or not, so a bad file is neither read nor logged
    // again until SetPath changes the path.
    bool attempted = false;
    bool ok = false;
    // The font file's bytes. stb_truetype keeps a pointer to them in info, so they must stay
    // unchanged for as long as ok is true.
    std::string data;
    stbtt_fontinfo info{};
    float unitScale = 0.0f; ///< font units to a font size of 1
    FontMetrics metrics;
    std::unordered_map<char32_t, float> advances;
    // Keyed by code point << 8 | bucket; Clear empties it together with the shelves.
    std::unordered_map<uint64_t, GlyphInfo> glyphs;
    std::vector<Shelf> shelves;
    // First row below the last shelf. It starts at 1 so that the top row of the atlas stays empty.
    int nextY = 1;
    std::vector<render::RowSpan> changed; ///< rows written since the last Flush
};

bool IsBlank(char32_t cp) {
    return cp == 0x20 || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

bool IsInvisible(char32_t cp) {
    // Tab and the line breaks also lie below 0x20, so blanks are ruled out before the control
    // range is tested.
    if (IsBlank(cp)) return false;
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0x200B && cp <= 0x200F) || cp == 0xFEFF ||
           (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF;
}

bool IsCjk(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

FontAtlas& FontAtlas::Instance() {
    static FontAtlas atlas;
    return atlas;
}

FontAtlas::FontAtlas() : impl_(std::make_unique<Impl>()), path_(kDefaultFont) { Clear(); }
FontAtlas::~FontAtlas() = default;

void FontAtlas::SetPath(const std::string& path) {
    std::string p = path.empty() ? kDefaultFont : path;
    // Setting the same path again keeps the glyphs and also a failed load; it is no way to force a
    // retry.
    if (p == path_) return;
    path_ = p;
    impl_->attempted = false;
    // With ok false nothing uses info any more, which still points into the bytes cleared next.
    // The new file is read at the next call that needs it.
    impl_->ok = false;
    impl_->data.clear();
    impl_->advances.clear();
    Clear();
}

bool FontAtlas::loaded() {
    Load();
    return impl_->ok;
}

void FontAtlas::Load() {
    Impl& m = *impl_;
    if (m.attempted) return;
    m.attempted = true;
    m.ok = false;
    // Default metrics hold until a font has passed all checks, so layout gets a usable line height
    // after a failure too.
    m.metrics = FontMetrics{};
    std::string why;
    if (!FileSystem::ReadText(path_, m.data, &why)) {
        if (why.empty()) why = "cannot read it";
    } else if (CheckFontFile(m.data, why)) {
        auto* bytes = reinterpret_cast<const unsigned char*>(m.data.data());
        int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
        if (offset < 0 || !stbtt_InitFont(&m.info, bytes, offset)) {
            why = "stb_truetype cannot use it";
        } else {
            int ascent = 0, descent = 0, gap = 0;
            stbtt_GetFontVMetrics(&m.info, &ascent, &descent, &gap);
            if (ascent - descent <= 0) {
                why = "it has no height";
            } else {
                // Makes ascent - descent equal 1. A font with ascent 1600, descent -400 and gap
                // 200 gets a scale of 1/2000 and the metrics 0.8, -0.2 and 0.1.
                m.unitScale = 1.0f / static_cast<float>(ascent - descent);
                m.metrics = FontMetrics{static_cast<float>(ascent) * m.unitScale, static_cast<float>(descent) * m.unitScale,
                                        static_cast<float>(gap) * m.unitScale};
                m.ok = true;
                return;
            }
        }
    }
    m.data.clear();
    Debug::LogWarning("UI font " + path_ + " not loaded (" + why + "); texts are drawn as boxes");
}

FontMetrics FontAtlas::metrics() {
    Load();
    return impl_->metrics;
}

float FontAtlas::Advance(char32_t cp) {
    Load();
    Impl& m = *impl_;
    // Advances do not depend on bucket or atlas, so Clear leaves them alone; SetPath drops them
    // because they belong to the font.
    if (auto it = m.advances.find(cp); it != m.advances.end()) return it->second;
    float adv = IsCjk(cp) ? 1.0f : 0.6f; // the box's advance
    if (m.ok) {
        int g = stbtt_FindGlyphIndex(&m.info, static_cast<int>(cp));
        // Index 0 means the font lacks the character, which then keeps the box's advance to match
        // the box that Glyph draws. A space is exempt, since no box is drawn for it.
        if (g != 0 || cp == 0x20) {
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(&m.info, g, &advance, &bearing);
            adv = static_cast<float>(advance) * m.unitScale;
        }
    } else if (cp == 0x20) {
        adv = 0.3f;
    }
    m.advances[cp] = adv;
    return adv;
}

int FontAtlas::BucketFor(float pixelSize) {
    // Written as a negation so that NaN ends here too, along with zero and negative sizes.
    if (!(pixelSize > 0.0f)) return kBuckets[0];
    // The 5% tolerance accepts slight enlargement instead of moving up a bucket: 21 pixels needs
    // 19.95 and gets 20, while 22 needs 20.9 and gets 24. Sizes beyond the table use 128 and are
    // stretched.
    for (int b : kBuckets)
        if (static_cast<float>(b) >= pixelSize * 0.95f) return b;
    return kBuckets[std::size(kBuckets) - 1];
}

GlyphInfo FontAtlas::Glyph(char32_t cp, int bucket) {
    Load();
    Impl& m = *impl_;
    // The bucket has to fit the low 8 bits of the key. U+0041 at bucket 32 gives 0x4120; a larger
    // bucket would spill into the code point.
    bucket = std::clamp(bucket, 1, 255);
    const uint64_t key = static_cast<uint64_t>(cp) << 8 | static_cast<uint64_t>(bucket);
    if (auto it = m.glyphs.find(key); it != m.glyphs.end()) return it->second;
    GlyphInfo g;
    int index = m.ok ? stbtt_FindGlyphIndex(&m.info, static_cast<int>(cp)) : 0;
    if (index == 0) {
        g = BoxGlyph(IsCjk(cp), bucket);
    } else {
        float scale = static_cast<float>(bucket) * m.unitScale;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&m.info, index, scale, scale, &x0, &y0, &x1, &y1);
        int w = x1 - x0, h = y1 - y0;
        // An empty or absurdly large bitmap takes no atlas space. The glyph keeps w and h at 0 and
        // is cached like the others, so it is not tried again.
        if (w <= 0 || h <= 0 || w > 4 * bucket || h > 4 * bucket) {
            g.left = static_cast<float>(x0);
            g.top = static_cast<float>(y0);
        } else {
            std::vector<uint8_t> bitmap(static_cast<size_t>(w) * static_cast<size_t>(h));
            stbtt_MakeGlyphBitmap(&m.info, bitmap.data(), w, h, w, scale, scale, index);
            g = Store(bitmap.data(), w, h, bucket, static_cast<float>(x0), static_cast<float>(y0), false);
        }
    }
    // Must come after Store, which may Clear the cache; an entry made earlier would be lost or
    // point into the old atlas.
    m.glyphs[key] = g;
    return g;
}

GlyphInfo FontAtlas::BoxGlyph(bool wide, int bucket) {
    Impl& m = *impl_;
    // One box per width class and bucket is shared by all missing characters; Glyph additionally
    // caches it under each character's own key.
    const uint64_t key = static_cast<uint64_t>(wide ? kWideBoxKey : kBoxKey) << 8 | static_cast<uint64_t>(bucket);
    if (auto it = m.glyphs.find(key); it != m.glyphs.end()) return it->second;
    const float b = static_cast<float>(bucket);
    // At bucket 28 the narrow box is 13 x 17 with a stroke of 2, the wide one 22 x 17. The minimum
    // of 3 leaves a hole inside a one-pixel frame.
    int w = std::max(3, static_cast<int>(std::lround(b * (wide ? 0.8f : 0.45f))));
    int h = std::max(3, static_cast<int>(std::lround(b * 0.62f)));
    int stroke = std::max(1, bucket / 14);
    std::vector<uint8_t> bitmap(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < stroke || y < stroke || x >= w - stroke || y >= h - stroke)
                bitmap[static_cast<size_t>(y * w + x)] = 255;
    float left = std::round(b * (wide ? 0.1f : 0.075f));
    // A top of -h stands the box on the baseline.
    GlyphInfo g = Store(bitmap.data(), w, h, bucket, left, -static_cast<float>(h), true);
    m.glyphs[key] = g;
    return g;
}

GlyphInfo FontAtlas::Store(const uint8_t* bitmap, int w, int h, int bucket, float left, float top, bool box) {
    GlyphInfo g;
    g.left = left;
    g.top = top;
    g.box = box;
    // The outline radius grows with the bucket: 1 at 20, 2 at 28, 9 at 128, so the outline looks
    // about equally thick relative to the text.
    const int pad = std::max(1, static_cast<int>(std::lround(static_cast<float>(bucket) / 14.0f)));
    // One block: the coverage at the left, the outline to its right.
    const int blockW = w + 1 + w + 2 * pad, blockH = h + 2 * pad;
    int x = 0, y = 0;
    if (!Allocate(blockW, blockH, x, y)) {
        Debug::LogWarning("UI glyph atlas is full; it is cleared and refilled");
        Clear();
        if (!Allocate(blockW, blockH, x, y)) return g; // bigger than an empty atlas: drawn blank
    }
    // Fetched after Allocate, which may have grown or replaced the pixels and changed width_, the
    // row stride used below.
    uint8_t* px = render::EditTexture(texture_)->pixels.data();
    for (int r = 0; r < h; ++r) std::copy_n(bitmap + r * w, w, px + static_cast<size_t>(y + pad + r) * width_ + x);
    Dilate(bitmap, w, h, pad, px + static_cast<size_t>(y) * width_ + x + w + 1, width_);
    Changed(y, y + blockH);
    // Coverage starts pad rows down, level with the glyph inside its outline. A 13 x 17 glyph with
    // pad 2 allocated at (1, 1) has its coverage at (1, 3) and its outline at (15, 1), 17 x 21
    // large.
    g.x = x;
    g.y = y + pad;
    g.w = w;
    g.h = h;
    g.ox = x + w + 1;
    g.oy = y;
    g.ow = w + 2 * pad;
    g.oh = h + 2 * pad;
    g.pad = pad;
    return g;
}

void FontAtlas::Changed(int first, int end) { impl_->changed.push_back(render::RowSpan{first, end}); }

// Finds room for a w x h block and returns its corner in x and y. They are left untouched on
// failure, which means that the block exceeds the limit or the atlas is full at its largest size.
bool FontAtlas::Allocate(int w, int h, int& x, int& y) {
    Impl& m = *impl_;
    const int needW = w + 1, needH = h + 1; // one empty pixel between glyphs
    if (needW > kMaxSize || needH > kMaxSize) return false;
    for (;;) {
        // A shelf may be at most a quarter plus 2 rows taller than needed, so small glyphs do not
        // waste tall shelves: a need of 22 accepts heights 22 to 29.
        for (Shelf& s : m.shelves)
            if (needH <= s.h && s.h <= needH + needH / 4 + 2 && s.x + needW <= width_) {
                x = s.x;
                y = s.y;
                s.x += needW;
                return true;
            }
        if (m.nextY + needH <= height_ && needW + 1 <= width_) {
            m.shelves.push_back(Shelf{m.nextY, needH, 1 + needW});
            x = 1;
            y = m.nextY;
            m.nextY += needH;
            // A new shelf's rows go to the renderer whole, the empty ones between glyphs too, so
            // that what filtering reads around a glyph has always been sent.
            Changed(y, m.nextY);
            return true;
        }
        // Height goes first because it grows in place; widening changes the stride and copies all
        // rows. Each turn doubles one side up to kMaxSize, so the loop ends.
        if (height_ < kMaxSize) Grow(false);
        else if (width_ < kMaxSize) Grow(true);
        else return false;
    }
}

void FontAtlas::Grow(bool wider) {
    Impl& m = *impl_;
    render::TextureData& t = *render::EditTexture(texture_);
    if (!wider) {
        // Taller in place (its storage is reserved for the full height): every glyph keeps its
        // rows, and the renderer is sent the rows there were (the next glyph's change says so).
        t.pixels.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 2, 0);
        t.height = height_ *= 2;
    } else {
        render::TextureData next{width_ * 2, height_, 1, std::vector<uint8_t>(static_cast<size_t>(width_) * 2 * static_cast<size_t>(height_), 0)};
        for (int r = 0; r < height_; ++r)
            std::copy_n(t.pixels.data() + static_cast<size_t>(r) * width_, width_, next.pixels.data() + static_cast<size_t>(r) * width_ * 2);
        // Only now, since the copy above still needs the old width as its source stride. The noted
        // rows are dropped because the whole texture is replaced.
        width_ *= 2;
        m.changed.clear();
        render::UpdateTexture(texture_, std::move(next));
    }
}

void FontAtlas::Clear() {
    Impl& m = *impl_;
    width_ = kInitialSize;
    height_ = kInitialSize;
    render::TextureData t{width_, height_, 1, {}};
    // Room for the full height at this width, so that Grow can lengthen the pixels without
    // reallocating them.
    t.pixels.reserve(static_cast<size_t>(width_) * static_cast<size_t>(kMaxSize));
    t.pixels.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    // The first call, from the constructor, registers the texture. Later calls replace its
    // contents under the same id, so ids held elsewhere remain usable.
    if (texture_ == 0) texture_ = render::RegisterTexture(std::move(t));
    else render::UpdateTexture(texture_, std::move(t));
    m.shelves.clear();
    m.glyphs.clear();
    m.nextY = 1;
    m.changed.clear();
    ++epoch_;
}

render::TextureId FontAtlas::texture() { return texture_; }

void FontAtlas::Flush() {
    Impl& m = *impl_;
    if (m.changed.empty()) return;
    render::TextureRowsChanged(texture_, std::move(m.changed));
    // A moved-from vector has no guaranteed contents; clearing makes it empty for the next batch.
    m.changed.clear();
}

}  // namespace uitext
