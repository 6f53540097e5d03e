/*
 * Opens and closes the back panel and carries out its return button, choosing the action by the
 * active scene's name. Toggle recognises an open panel by its name under the canvas, so a new
 * panel must be given the template's name. EscKey's two updates work as a pair: LateUpdate records
 * whether a text field had focus, and the next Update reads it.
 */
#include "match/hud/EscPanel.h"

#include "match/hud/UIManager.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/core/Scenes.h"
#include "platform/ui/UI.h"

void EscPanel::OnReturnButton() {
    const std::string scene = SceneManager::GetActiveSceneName();
    if (scene == "MainScene") {
        if (UIManager::_instance) UIManager::_instance->ReturnStartPanel();
    } else if (scene == "StartPanel") {
        GameObject* canvas = GameObject::Find("Canvas");
        if (canvas && canvas->transform->Find("Load_Panel")) return;
        SceneManager::LoadScene(0);
    }
}

void EscPanel::OnCloseButton() { Destroy(gameObject); }

void EscKey::Toggle() {
    // Nothing to go back to while a scene is loading.
    if (GameObject* canvas = GameObject::Find("Canvas"); canvas && canvas->transform->Find("Load_Panel")) return;
    GameObject* host = GameObject::Find("Canvas_Overlay");
    if (!host) host = GameObject::Find("Canvas");
    if (!host) return;
    if (Transform* open = host->transform->Find("EscPanel")) {
        // A panel being destroyed can still be found; it does not count as open, so a new one is
        // made.
        if (!open->gameObject->isDestroying()) {
            Destroy(open->gameObject);
            return;
        }
    }
    GameObject* tmpl = Resources::Load("UI/EscPanel");
    if (!tmpl) return;
    GameObject* panel = Instantiate(tmpl, host->transform);
    panel->name = tmpl->name;
}

void EscKey::Update() {
    const InputState* in = gameObject->world().Find<InputState>();
    if (!in || !in->keyDown[static_cast<size_t>(KeyCode::Escape)]) return;
    // typing_ covers an Esc that has already taken the focus from the field before this check
    // runs.
    if (typing_ || EventSystem::FocusedField()) return;
    Toggle();
}

void EscKey::LateUpdate() { typing_ = EventSystem::FocusedField() != nullptr; }
