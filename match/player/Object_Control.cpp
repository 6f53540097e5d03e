#include "match/player/Object_Control.h"

#include <array>
#include <iterator>
#include <string>
#include "match/hud/UIManager.h"
#include "match/player/TornadoRules.h"
#include "match/rivals/Enemy_Control.h"
#include "match/world/ObjectShake.h"
#include "platform/core/Random.h"
#include "platform/core/Scenes.h"
#include "platform/motion/PathMover.h"
#include "platform/ui/UI.h"
#include "services/AudioManager.h"

int Object_Control::ScoreOf(GameObjectType type) {
    const int cls = static_cast<int>(type);
    return cls >= 0 && cls < static_cast<int>(std::size(rules::kClassPoints)) ? rules::kClassPoints[cls] : -1;
}

void Object_Control::SetAddScore() {
    const int s = ScoreOf(ObjectType);
    if (s >= 0) score = s;
}

void Object_Control::Awake() { isRoolUp = false; }

void Object_Control::Start() {
    if (GameObject* p = Player_Control::ScenePlayer(gameObject->world())) {
        player = p->transform;
        playerCs = p->GetComponent<Player_Control>();
    }
    pos = transform->position();
    rot = transform->eulerAngles();
    scale = transform->localScale();
    SetAddScore();
}

void Object_Control::FixedUpdate() {
    if (switchedOff_ && !isRoolUp) {
        // A contact switched the collider off, and the tornado did not take the object after all
        // (it was eaten in the same step, or is waiting to come back): it stands whole again.
        switchedOff_ = false;
        if (Collider* own = OwnCollider()) own->SetEnabled(true);
    }
    if (!isTrgger || !Go || !isRoolUp) {
        // Nothing to do until a tornado touches it and takes it (thousands of props wait like
        // this); the contact that marks it wakes it.
        SleepFixedUpdate();
        return;
    }
    // One look-up of the toucher, and its tag compared in place (a swallowed object asks every
    // physics step).
    Transform* toucher = Go.get();
    GameObject* g = toucher->gameObject;
    if (g && g->CompareTag("Player")) UnderAttack();
    else if (g && g->CompareTag("Enemy")) Enemy_UnderAttack(toucher);
}

Collider* Object_Control::OwnCollider() const {
    if (auto* c = GetComponent<BoxCollider>()) return c;
    if (auto* c = GetComponent<CapsuleCollider>()) return c;
    if (auto* c = GetComponent<SphereCollider>()) return c;
    if (auto* c = GetComponent<MeshCollider>()) return c;
    return nullptr;
}

void Object_Control::OnTriggerEnter(Collider& other) {
    Go = other.transform;
    isTrgger = true;
    WakeFixedUpdate();
    int level = 0;
    bool tornado = false;
    // A tornado out of play (eaten, waiting to come back) takes nothing.
    if (other.CompareTag("Player")) {
        if (auto* pc = other.GetComponent<Player_Control>()) { level = pc->windLevel; tornado = !pc->isDie; }
    } else if (other.CompareTag("Enemy")) {
        if (auto* ec = other.GetComponent<Enemy_Control>()) { level = ec->windLevel; tornado = !ec->isWaitingReturn(); }
    }
    if (!tornado || !rules::Swallows(level, static_cast<int>(ObjectType))) return;
    if (Collider* own = OwnCollider()) {
        own->SetEnabled(false);
        // The tornado's own contact handler marks the object in this same physics step; the next
        // step checks that it did.
        switchedOff_ = true;
    }
    // Switching the collider off ends every contact without a leave call, so a shake that a
    // smaller tornado started would never be taken off again and would hold the object at its
    // place through the whole swallow. It ends here with the contacts.
    if (!gameObject->GetComponent<ObjectShake>()) return;  // the usual case: nothing to end
    for (ObjectShake* shake : gameObject->GetComponents<ObjectShake>()) {
        shake->SetEnabled(false);
        Destroy(shake);
    }
}

void Object_Control::TouchedBy(int level) {
    switch (rules::TouchOf(level, static_cast<int>(ObjectType))) {
    case rules::Touch::Swallow:
        isRoolUp = true;
        WakeFixedUpdate();
        if (CompareTag("SplineMove"))
            if (auto* mover = GetComponent<PathMover>()) mover->Stop();
        break;
    case rules::Touch::Shake:
        gameObject->AddComponent<ObjectShake>();
        break;
    case rules::Touch::Nothing:
        break;
    }
}

// ---- the spiral -----------------------------------------------------------------------------

void Object_Control::SpiralStep(const Vector3& center, int level) {
    // Circle the tornado's axis, spin a little about the object's own axes, shrink by 2 % and
    // rise: worked out here and written to the transform once.
    static const Quaternion kSpins[5] = {EulerToQuat({1, 1, 1}), EulerToQuat({1, 0, 1}), EulerToQuat({0, 0, 1}),
                                         EulerToQuat({1, 0, 0}), EulerToQuat({0, 1, 0})};
    // The turn about the tornado's axis for levels 0..5, made once: measured against angleAxis each
    // call (the same bits), a played headless match spends 162 M instead of 197 M instructions in
    // this step (about 100 fewer a call, 354,000 calls on map 1; 1.1 % of the whole match), and a
    // call takes 13-14 instead of 15-16 ns timed alone.
    static const auto kAround = [] {
        std::array<Quaternion, 6> a{};
        for (int l = 0; l < 6; l++) a[l] = glm::angleAxis(glm::radians(static_cast<float>(22 - 2 * l)), vec3::up);
        return a;
    }();
    const Quaternion around = level >= 0 && level < 6
                                  ? kAround[static_cast<size_t>(level)]
                                  : glm::angleAxis(glm::radians(22.0f - 2.0f * static_cast<float>(level)), vec3::up);
    Vector3 p = center + around * (transform->position() - center);
    const Quaternion r = around * transform->rotation() * kSpins[Random::Range(1, 6) - 1];
    p += vec3::up * (0.08f * static_cast<float>(level));
    transform->SetPlacement(p, r, transform->localScale() * 0.98f);
}

void Object_Control::UnderAttack() {
    if (!isRoolUp || !player || !playerCs) return;
    const int level = playerCs->windLevel;
    SpiralStep(player->position(), level);
    if (!isAddScore) return;

    isAddScore = false;
    if (playerCs->isDie) {
        // Taken just before the player was eaten: it still goes, but it is worth nothing now.
        Invoke("GameObjColse", 0.5f * static_cast<float>(level) + destroyTime);
        return;
    }
    if (AudioManager::_instance) AudioManager::_instance->RoolAudio_Play();
    UIManager* ui = UIManager::_instance.get();
    if (GameObject* tmpl = ui ? Resources::Load("UI/Minute_Text") : nullptr) {
        GameObject* pop = Instantiate(tmpl, ui->transform, true);
        if (CompareTag("Gold"))
            if (Transform* gold = pop->transform->Find("GoldImage")) gold->gameObject->SetActive(true);
        if (Text* t = pop->GetComponent<Text>()) t->text = "+ " + std::to_string(score);
        if (ui->minute_Text) pop->transform->SetPosition(ui->minute_Text->transform->position());
        Destroy(pop, 3.5f);
    }
    playerCs->AddExp(score);
    Invoke("GameObjColse", 0.5f * static_cast<float>(level) + destroyTime);
}

void Object_Control::Enemy_UnderAttack(Transform* o) {
    if (!isRoolUp || !o) return;
    // The rival's behaviour is looked up once per swallow: while the one found lives it is still
    // the first on that object.
    Enemy_Control* rival = rival_.get();
    if (!rival || rival->transform != o) {
        rival = o->GetComponent<Enemy_Control>();
        rival_ = rival;
    }
    if (!rival) return;
    const int level = rival->windLevel;
    SpiralStep(o->position(), level);
    if (!isAddScore) return;

    isAddScore = false;
    rival->AddExp(score);
    Invoke("GameObjColse", 0.3f * static_cast<float>(level) + destroyTime);
}

// ---- hiding and coming back ------------------------------------------------------------------

void Object_Control::GameObjColse() {
    switchedOff_ = false;  // taken: it gets its collider back when it returns
    const Vector3 p = transform->position();
    transform->SetPosition(Vector3(p.x, -1000.0f, p.z));
    isTrgger = false;
    isRoolUp = false;
    isAddScore = true;
    Invoke("GameObjectReturn", 15.0f);
}

void Object_Control::GameObjectReturn() {
    if (Collider* own = OwnCollider()) own->SetEnabled(true);
    if (CompareTag("SplineMove") || CompareTag("SelfSplineMove")) {
        if (auto* mover = GetComponent<PathMover>()) mover->StartMove();
        transform->SetEulerAngles(rot);
    } else {
        transform->SetEulerAngles(rot);
        transform->SetPosition(pos);
    }
    transform->SetLocalScale(scale);
}
