#include "frontend/StartBackdrop.h"

#include <algorithm>
#include <cmath>
#include <string>
#include "match/player/ParticlesSize.h"
#include "platform/core/Scenes.h"
#include "state/AllManager.h"

void StartBackdrop::Start() { Dress(); }

void StartBackdrop::Dress() {
    if (!tornado) return;
    // The save file has been read by now: wear what the player selected.
    wornSkin = AllManager::tornadoNum;
    wornPedestal = AllManager::pedNum;
    for (Transform* c : tornado->children()) Destroy(c->gameObject);
    const int skin = std::clamp(AllManager::tornadoNum, 1, 8);
    GameObject* t = Resources::Load("TornadoModel/Tornado/Effect_Tornado" + std::to_string(skin));
    if (!t) return;
    GameObject* effect = Instantiate(t, tornado.get());
    effect->name = t->name;
    // Particles don't follow the holder's scale by themselves.
    if (auto* size = effect->GetComponent<ParticlesSize>()) size->ScalSize = tornado->localScale().x;
    if (AllManager::pedNum < 1 || AllManager::pedNum > 7) return;
    GameObject* p = Resources::Load("TornadoModel/Pedestal/Pedestal_Effect" + std::to_string(AllManager::pedNum));
    if (!p) return;
    // The selected pedestal replaces the effect's own base, its last child.
    if (effect->transform->childCount() > 0)
        effect->transform->GetChild(effect->transform->childCount() - 1)->gameObject->SetActive(false);
    Instantiate(p, effect->transform)->name = p->name;
}

void StartBackdrop::Update() {
    // A new selection in the shop shows at once.
    if (AllManager::tornadoNum != wornSkin || AllManager::pedNum != wornPedestal) Dress();
    ++frame;
    const float t = static_cast<float>(frame) / 60.0f;
    if (tornado) {
        // A lazy figure of eight around the crossing.
        const float a = t * 0.35f;
        tornado->SetLocalPosition(centre + Vector3(std::sin(a) * wanderRadius, 0.0f, std::sin(a * 2.0f) * wanderRadius * 0.5f));
    }
    if (pivot) {
        pivot->SetLocalPosition(tornado ? tornado->localPosition() * 0.35f + centre * 0.65f : centre);
        pivot->SetLocalEulerAngles({0.0f, std::fmod(static_cast<float>(frame) * orbitStep, 360.0f), 0.0f});
    }
}
