#include "platform/Runtime.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/UISystem.h"

void InstallPresentation(Engine& engine, const std::string& fontPath) {
    if (!fontPath.empty()) UISettings::SetFontPath(fontPath);
    engine.AddPreRenderHook([] { Animator::PoseVisible(); });
    SceneRenderer::Install(engine);
    UISystem::Install(engine);
}
