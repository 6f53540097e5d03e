#include "platform/Runtime.h"
#include "platform/engine/Engine.h"
#include "platform/motion/FrameSpin.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/UISystem.h"

void InstallPresentation(Engine& engine, const std::string& fontPath) {
    if (!fontPath.empty()) UISettings::SetFontPath(fontPath);
    engine.AddPreRenderHook([] { FrameSpin::Apply(); });
    SceneRenderer::Install(engine);
    UISystem::Install(engine);
}
