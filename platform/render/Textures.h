#pragma once
// The texture registry, PNG reading and writing.
//
// Textures are registered once and referenced by id; a texture that changes (a font atlas that
// gains glyphs or grows) is replaced in place and its version goes up, and the renderer uploads
// it again the next time it draws with it.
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

/// Reads a PNG (or any image stb_image reads) as RGBA8, rows top to bottom. False with a reason
/// for a missing, unreadable or broken file; `out` is then left unchanged.
bool LoadPng(const std::string& path, TextureData& out, std::string* error = nullptr);
/// Loads the file once (mipmapped) and registers it; the same path gives the same id. 0 when it
/// can't be read (warned once).
TextureId LoadTexture(const std::string& path);
/// Writes the texture as a PNG (1 or 4 channels, rows top to bottom).
bool WritePng(const std::string& path, const TextureData& image, std::string* error = nullptr);

}  // namespace render
