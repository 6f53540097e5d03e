#include "platform/Runtime.h"
#include "platform/engine/Engine.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/UISystem.h"

void InstallPresentation(Engine& engine, const std::string& fontPath) {
    if (!fontPath.empty()) UISettings::SetFontPath(fontPath);
    SceneRenderer::Install(engine);
    UISystem::Install(engine);
}
