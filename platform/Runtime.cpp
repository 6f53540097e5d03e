#include "platform/Runtime.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/UISystem.h"

void InstallPresentation(Engine& engine, const std::string& fontPath) {
    if (!fontPath.empty()) UISettings::SetFontPath(fontPath);
    engine.AddPreRenderHook([&engine] { Animator::PoseVisible(engine.world()); });
    SceneRenderer::Install(engine);
    UISystem::Install(engine);
    // Last of the collectors: the limbs are drawn posed and are at rest again for the game.
    engine.AddCollector([&engine](render::FrameData&) { Animator::RestPosed(engine.world()); });
}
