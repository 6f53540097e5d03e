#pragma once
// Sets up the parts of the runtime that present a scene: the UI canvas system (layout, input
// routing, drawing) and the scene renderer that fills each frame's draw list. Call once per
// engine, before the first scene loads; harmless without a window.
#include <string>

class Engine;

void InstallPresentation(Engine& engine, const std::string& fontPath = "");
