#pragma once
// The texture registry, PNG reading and writing.
//
// Textures are registered once and referenced by id. A texture that changes is replaced whole
// (UpdateTexture) or, by its owner, changed in place row by row (EditTexture, then
// TextureRowsChanged: a font atlas gaining glyphs or growing taller); either way its version goes
// up, and the renderer uploads it again the next time it draws with it: whole, or only the rows
// changed since the version it holds.
#include <cstdint>
#include <string>
#include "platform/render/RenderList.h"

namespace render {

/// Stores a texture and returns its id, never 0. Refused (0, with a warning in the log) when the
/// size is not positive, channels is not 1 or 4, or the pixels don't match width x height x channels.
TextureId RegisterTexture(TextureData data);
/// Replaces a registered texture's data (any size) and bumps its version. False for unknown ids
/// and refused data; the old data then stays.
bool UpdateTexture(TextureId id, TextureData data);
/// The texture, or nullptr for 0 and unknown ids. Valid until the next UpdateTexture of that id.
const TextureData* GetTexture(TextureId id);
/// 1 after registration, +1 per update; 0 for unknown ids.
uint32_t TextureVersion(TextureId id);
/// How many times a registered texture has changed (replaced or changed in place), all textures
/// together: while it stands still, every texture looks as it did.
uint64_t TextureChanges();

/// The texture's data for its owner to change in place (nullptr for 0 and unknown ids). Pixels may
/// be changed, and the image made taller (height and pixels together, the width kept); every
/// change is then reported with TextureRowsChanged.
TextureData* EditTexture(TextureId id);
/// These rows of the texture were changed in place (clipped to its height). When it was made
/// taller since the last change, the rows it had before count as changed too. Bumps the version.
void TextureRowsChanged(TextureId id, std::vector<RowSpan> rows);
/// The rows changed in place since `version`: spans in order, apart from each other (none when
/// nothing changed). False when that is not known (the texture was replaced whole since, or the
/// changes go back further than are kept): then the whole texture is to be uploaded.
bool RowsChangedSince(TextureId id, uint32_t version, std::vector<RowSpan>& rows);

/// Reads a PNG (or any image stb_image reads) as RGBA8, rows top to bottom. False with a reason
/// for a missing, unreadable or broken file; `out` is then left unchanged.
bool LoadPng(const std::string& path, TextureData& out, std::string* error = nullptr);
/// Loads the file once (mipmapped) and registers it; the same path gives the same id. 0 when it
/// can't be read (warned once).
TextureId LoadTexture(const std::string& path);
/// Writes the texture as a PNG (1 or 4 channels, rows top to bottom).
bool WritePng(const std::string& path, const TextureData& image, std::string* error = nullptr);

}  // namespace render
