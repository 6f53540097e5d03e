#include "match/hud/EscPanel.h"

#include "match/hud/UIManager.h"
#include "platform/core/Scenes.h"

void EscPanel::OnReturnButton() {
    const std::string scene = SceneManager::GetActiveSceneName();
    if (scene == "MainScene") {
        UIManager::_instance->ReturnStartPanel();
    } else if (scene == "StartPanel") {
        GameObject* canvas = GameObject::Find("Canvas");
        if (canvas && canvas->transform->Find("Load_Panel")) return;
        SceneManager::LoadScene(0);
    }
}

void EscPanel::OnCloseButton() { Destroy(gameObject); }
