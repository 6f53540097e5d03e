#pragma once
// Wiring of the UI toolkit into an engine: the layout pass, the event system (an input hook at
// the start of each frame) and the collector that turns every visible canvas into the frame's
// UI batches. Also the UI's settings (the font file).
#include <string>
#include "platform/render/RenderList.h"

class Engine;

namespace UISystem {
/// Hooks the UI into `engine`: input routing at the start of each frame, drawing into each
/// drawn frame. Call once per engine; calling again for the same engine does nothing.
void Install(Engine& engine);
/// True when Install ran for the current engine.
bool IsInstalled();
/// Runs the layout pass over every canvas of the current engine now.
void LayoutNow();
/// Appends the UI batches of every visible canvas (and the joystick) to `frame` and sets its
/// canvasSize: what the installed collector does each drawn frame. Usable without a window.
void Collect(render::FrameData& frame);
} // namespace UISystem

namespace UISettings {
/// The font file texts are drawn with (a .ttf, .otf or .ttc; collections use their first face).
/// Default: WenQuanYi Micro Hei. Changing it drops the glyphs drawn so far.
void SetFontPath(const std::string& path);
const std::string& FontPath();
/// True when the font file was read; false when texts fall back to boxes.
bool FontLoaded();
/// The glyph atlas texture (single channel), 0 until the first glyph is drawn.
render::TextureId FontAtlasTexture();
} // namespace UISettings
