/*
 * Holds registered textures with a version count and a short history of changed rows, and reads
 * and writes image files through stb_image. Whole replacements and in-place edits both raise the
 * version. A caller that remembers the version it last saw can ask for the rows changed since, and
 * is told when only the whole texture will do. Loading by path goes through the same registration,
 * with a cache in front. The registry and the change count are shared without a lock.
 */
#include "platform/render/Textures.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include "platform/device/Log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace render {
namespace {

// The rows one in-place change touched.
struct RowChange {
    // The version the texture reached with this change.
    uint32_t version;
    std::vector<RowSpan> rows;
};

// Spans in order, overlapping and touching ones made one, empty ones dropped.
void Merge(std::vector<RowSpan>& rows) {
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const RowSpan& r) { return r.first >= r.end; }), rows.end());
    std::sort(rows.begin(), rows.end(), [](const RowSpan& a, const RowSpan& b) { return a.first < b.first; });
    // Compacts in place: each span either extends the last kept one or becomes the next. For
    // example 5-8, 0-3 and 3-4 sort to 0-3, 3-4, 5-8 and end as 0-4 and 5-8.
    size_t kept = 0;
    for (const RowSpan& r : rows) {
        if (kept > 0 && r.first <= rows[kept - 1].end) rows[kept - 1].end = std::max(rows[kept - 1].end, r.end);
        else rows[kept++] = r;
    }
    rows.resize(kept);
}

// Changes in place kept per texture: a renderer further behind uploads the texture whole.
constexpr size_t kKeptChanges = 64;

struct Entry {
    TextureData data;
    uint32_t version = 1;
    uint32_t replaced = 1;          ///< the version of the last whole replacement
    std::vector<RowChange> changes; ///< in-place changes since, oldest first (the last kKeptChanges)
    int height = 0;                 ///< the height at the last change
};

// A deque leaves existing entries where they are when one is added at the end, so pointers to a
// texture's data survive later registrations. Entries are not removed, which keeps ids valid.
std::deque<Entry>& Registry() {
    static std::deque<Entry> textures;
    return textures;
}

// Registration doesn't count as a change, only updates and row reports do.
uint64_t changeCount = 0;

bool Valid(const TextureData& t, std::string& why) {
    if (t.width <= 0 || t.height <= 0 || t.width > 16384 || t.height > 16384) {
        why = "bad size " + std::to_string(t.width) + "x" + std::to_string(t.height);
        return false;
    }
    if (t.channels != 1 && t.channels != 4) {
        why = "channels must be 1 or 4, not " + std::to_string(t.channels);
        return false;
    }
    // The side limit checked above keeps this product at 1 GiB or less.
    size_t expected = static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * static_cast<size_t>(t.channels);
    if (t.pixels.size() != expected) {
        why = "expected " + std::to_string(expected) + " bytes of pixels, got " + std::to_string(t.pixels.size());
        return false;
    }
    return true;
}

Entry* Find(TextureId id) {
    // Ids are the position plus one, which leaves 0 free to mean no texture.
    if (id == 0 || id > Registry().size()) return nullptr;
    return &Registry()[id - 1];
}

}  // namespace

TextureId RegisterTexture(TextureData data) {
    std::string why;
    if (!Valid(data, why)) {
        Debug::LogWarning("texture refused: " + why);
        return 0;
    }
    const int height = data.height;
    Registry().push_back(Entry{std::move(data), 1, 1, {}, height});
    return static_cast<TextureId>(Registry().size());
}

bool UpdateTexture(TextureId id, TextureData data) {
    Entry* e = Find(id);
    if (!e) return false;
    std::string why;
    if (!Valid(data, why)) {
        Debug::LogWarning("texture update refused: " + why);
        return false;
    }
    e->data = std::move(data);
    // Making both equal tells anyone holding an older version to take the whole texture, so the
    // row history can be cleared.
    e->replaced = ++e->version;
    ++changeCount;
    e->changes.clear();
    e->height = e->data.height;
    return true;
}

TextureData* EditTexture(TextureId id) {
    Entry* e = Find(id);
    return e ? &e->data : nullptr;
}

// Each call makes one version, even when no rows remain after clipping; RowsChangedSince relies on
// the history having no gaps.
void TextureRowsChanged(TextureId id, std::vector<RowSpan> rows) {
    Entry* e = Find(id);
    if (!e) return;
    const int height = e->data.height;
    if (height != e->height) { // made taller: the rows it had go to a new image
        // The owner reports only the rows it wrote. If an atlas grows from 256 to 512 rows and
        // rows 256-300 are reported, the stored span becomes 0-300.
        rows.push_back(RowSpan{0, e->height});
        e->height = height;
    }
    for (RowSpan& r : rows) {
        // The end is clipped against the already clipped start, so a reversed or outside span
        // becomes empty and Merge drops it.
        r.first = std::clamp(r.first, 0, height);
        r.end = std::clamp(r.end, r.first, height);
    }
    Merge(rows);
    if (e->changes.size() == kKeptChanges) e->changes.erase(e->changes.begin());
    e->changes.push_back(RowChange{++e->version, std::move(rows)});
    ++changeCount;
}

// With changes 7 to 70 kept, a caller at version 6 gets their rows, but one at 5 also needs change
// 6, which is gone, and gets false. A caller already at the current version gets true and no rows.
// On false, rows is left as it was.
bool RowsChangedSince(TextureId id, uint32_t version, std::vector<RowSpan>& rows) {
    const Entry* e = Find(id);
    if (!e || version < e->replaced || version > e->version) return false;
    // Each change in place is one version: they are all kept back to `version` when the oldest
    // kept one is no later than the one after it.
    if (version < e->version && (e->changes.empty() || e->changes.front().version > version + 1)) return false;
    rows.clear();
    for (const RowChange& c : e->changes)
        if (c.version > version) rows.insert(rows.end(), c.rows.begin(), c.rows.end());
    // Different changes may have touched the same rows, so the collected spans are merged again.
    Merge(rows);
    return true;
}

const TextureData* GetTexture(TextureId id) {
    Entry* e = Find(id);
    return e ? &e->data : nullptr;
}

uint64_t TextureChanges() { return changeCount; }

uint32_t TextureVersion(TextureId id) {
    Entry* e = Find(id);
    return e ? e->version : 0;
}

bool LoadPng(const std::string& path, TextureData& out, std::string* error) {
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds; n receives the file's own
    // count.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!pixels) {
        if (error) *error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
        return false;
    }
    TextureData t;
    t.width = w;
    t.height = h;
    t.channels = 4;
    // The pixels are copied because the decoder's buffer has to be released with stbi_image_free.
    t.pixels.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    out = std::move(t);
    return true;
}

TextureId LoadTexture(const std::string& path) {
    // The key is the path as written, so two spellings of one file are loaded as two textures.
    static std::unordered_map<std::string, TextureId> byPath;
    if (auto it = byPath.find(path); it != byPath.end()) return it->second;
    TextureData t;
    std::string error;
    if (!LoadPng(path, t, &error)) {
        Debug::LogWarning("texture not loaded: " + error);
        byPath[path] = 0; // asked every frame, warned once
        return 0;
    }
    t.mipmaps = true;
    TextureId id = RegisterTexture(std::move(t));
    if (id) byPath[path] = id;
    return id;
}

bool WritePng(const std::string& path, const TextureData& image, std::string* error) {
    std::string why;
    // The writer gets only a pointer and trusts the sizes, so a pixel count that doesn't match
    // must be stopped here.
    if (!Valid(image, why)) {
        if (error) *error = why;
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, image.channels, image.pixels.data(),
                        image.width * image.channels)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace render
