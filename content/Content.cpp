/*
 * Registers both template sets first, then ties each scene's name and build index to the function
 * that builds that scene.
 */
#include "content/Content.h"

#include "content/MainScene.h"
#include "content/StartScene.h"
#include "content/Templates.h"
#include "platform/engine/Engine.h"
#include "platform/core/Scenes.h"

void RegisterContent(Engine& engine) {
    templates::RegisterTemplates();
    scenes::RegisterStartTemplates();
    engine.scenes().Register("StartPanel", 0, scenes::BuildStartScene);
    engine.scenes().Register("MainScene", 1, scenes::BuildMainScene);
}
