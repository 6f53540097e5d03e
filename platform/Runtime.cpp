#include "platform/Runtime.h"
#include "platform/core/Engine.h"
#include "platform/render/SceneRenderer.h"

void InstallPresentation(Engine& engine, const std::string& fontPath) {
    (void)fontPath;
    SceneRenderer::Install(engine);
}
