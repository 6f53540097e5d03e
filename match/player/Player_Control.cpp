/*
 * Runs the player's tornado, mostly from its trigger contacts: a contact can end in the player's
 * death, a rival eaten, or an object counted and marked for swallowing. Points (minute) are added
 * on contact, while experience for an object arrives later through AddExp, called from that
 * object's first spiral step. A level-up in UpgradeFill only sets targets for the camera and the
 * particle effect; the per-frame updates then carry them out. isDie blocks contacts and experience
 * until the player is revived.
 */
#include "match/player/Player_Control.h"

#include <string>
#include "match/hud/UIManager.h"
#include "match/player/Object_Control.h"
#include "match/player/TornadoRules.h"
#include "state/Saturating.h"
#include "match/rivals/Enemy_Control.h"
#include "match/rivals/GoManage.h"
#include "match/world/ObjectShake.h"
#include "platform/bridge/HostBridge.h"
#include "platform/core/Scenes.h"
#include "platform/device/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Components.h"
#include "services/AudioManager.h"
#include "state/AllManager.h"

namespace {

/// What a level-up sets for the player alone, by the level reached (index 2..5); the rest of the
/// step is the same for every tornado (TornadoRules.h).
struct LevelView {
    // Becomes newCameraPos, the local position the camera glides to after the level-up.
    Vector3 cameraTarget;
    float labelHeight;
};
// Indexed by the level itself. Entries 0 and 1 stay empty because a level-up reaches 2 at the
// lowest; reaching 3, for example, puts the label at height 130.
constexpr LevelView kLevelViews[6] = {
    {}, {}, {{0.0f, 19.0f, -10.5f}, 110.0f}, {{0.0f, 24.0f, -11.0f}, 130.0f},
    {{0.0f, 34.0f, -14.0f}, 150.0f}, {{0.0f, 40.0f, -18.0f}, 170.0f},
};

template <class T>
T* Need(T* p, const char* what) {
    // Stops with an exception that names the missing piece, so callers can use the returned
    // pointer without a test of their own.
    if (!p) throw MissingReference(std::string("missing ") + what);
    return p;
}

}  // namespace

void Player_Control::Awake() { _instance = this; }

// Every map object asks for the player in its Start, so the remembered instance is tried before a
// search by name. It counts only while it is still named "Player", active, and in the caller's
// world.
GameObject* Player_Control::ScenePlayer(World& world) {
    const Player_Control* pc = _instance.get();
    GameObject* own = pc ? pc->gameObject : nullptr;
    if (own && own->name == "Player" && own->activeInHierarchy() && &own->world() == &world) return own;
    return GameObject::Find("Player");
}

void Player_Control::Start() {
    // The two labels and etc are used here without a null test, so the scene has to supply them
    // before Start runs.
    beatCount_Text->text = "0";
    playerName_Text->text = AllManager::playerName;
    playerName = playerName_Text->text;
    exp = rules::ExpNeeded(1);
    // The effect is found by position: it must stay the second child of the tornado, here and in
    // UpgradeFill.
    if (Transform* effect = transform->GetChild(1)) particlesSize = effect->GetComponent<ParticlesSize>();
    if (GameObject* hud = GameObject::Find("Canvas"))
        if (Transform* hint = hud->transform->Find("Text")) fzText = hint->gameObject;
    etc->speed = 10.0f;
}

void Player_Control::Update() {
    CameraUpdatePos(camera.get(), newCameraPos);
    RadialDetectionKeep();
    UpdateMinuteShowText();
}

// The joystick moves the tornado in its own update, which may run after this behaviour's: the
// clamp waits until every update of the frame is done, so that no frame ends off the map.
void Player_Control::LateUpdate() { AstrictScope(); }

// ---- map bounds, own leaderboard row ------------------------------------------------------------

void Player_Control::AstrictScope() {
    const Vector3 before = transform->position();
    const Vector3 p = rules::ClampToMap(before);
    // The transform is written only when the clamp really moved the point.
    if (p != before) transform->SetPosition(p);
}

void Player_Control::UpdateMinuteShowText() {
    GoManage* gm = GoManage::_instance.get();
    if (!gm || !gm->rankPanel) return;
    // The player's own row is the last child of the rank panel, and its points label is that row's
    // first child; reordering either breaks this display.
    Transform* ownRow = gm->rankPanel->GetChild(gm->rankPanel->childCount() - 1);
    Transform* points = ownRow ? ownRow->GetChild(0) : nullptr;
    Text* label = points ? points->GetComponent<Text>() : nullptr;
    if (!label) return;
    const std::string shown = std::to_string(minute);
    // This runs every frame, so the label is assigned only when the number has changed.
    if (label->text != shown) label->text = shown;
}

// ---- experience and levels ----------------------------------------------------------------------

bool Player_Control::AddExp(int n) {
    if (isDie) return false;  // nothing credits an eaten tornado (a swallow it began, a late step)
    // The result tells the caller whether this gain triggered UpgradeFill; GainExp updates
    // currentExp and the experience bar's image.
    if (!rules::GainExp(currentExp, exp, SliderValueImage.get(), n)) return false;
    UpgradeFill();
    return true;
}

void Player_Control::UpgradeFill() {
    Transform* effect = transform->GetChild(1);
    particlesSize = effect ? effect->GetComponent<ParticlesSize>() : nullptr;
    // At the top level nothing below runs, so the level, scale and experience threshold stay as
    // they are.
    if (windLevel >= rules::kTopLevel) return;
    windLevel = windLevel < 1 ? 2 : windLevel + 1;  // a level below 1 (set from outside) counts as 1
    const LevelView& step = kLevelViews[windLevel];

    // ParticlesSize notices the new factor in its own Update and does the rescaling there.
    if (particlesSize) particlesSize->ScalSize = rules::kLevelParticleScale[windLevel];
    // A negative length in the table means that this level leaves the shape of "Mag1" alone.
    if (rules::kLevelMagLength[windLevel] >= 0.0f && effect)
        if (Transform* mag = effect->Find("Mag1"))
            if (auto* ps = mag->GetComponent<ParticleSystem>()) ps->shape.length = rules::kLevelMagLength[windLevel];
    newCameraPos = step.cameraTarget;
    isUpdateCmaeraPos = true;
    // The factor multiplies the current scale, so each table entry is relative to the level before
    // it, not to level 1.
    transform->SetLocalScale(transform->localScale() * rules::kLevelScale[windLevel]);
    if (playerMsgPanel) {
        // The label's original place is saved once, before the first level-up overwrites it, so
        // that BackToLevelOne can restore it.
        if (!labelAtLevelOneKnown_) {
            labelAtLevelOne_ = playerMsgPanel->transform->localPosition();
            labelAtLevelOneKnown_ = true;
        }
        playerMsgPanel->transform->SetLocalPosition(Vector3(0.0f, step.labelHeight, 0.0f));
    }

    exp = rules::ExpNeeded(windLevel);
    // Each level starts from zero; experience beyond the old threshold is not carried over.
    currentExp = 0;
    if (windLevel >= 3) Debug::Log("升级：当前所需经验值" + std::to_string(exp));
}

// Resets the level, the experience and the label height. The transform's scale, the effect and the
// camera target are not touched here. Without an earlier level-up the label never moved, so there
// is nothing to restore.
void Player_Control::BackToLevelOne() {
    windLevel = 1;
    exp = rules::ExpNeeded(1);
    currentExp = 0;
    if (playerMsgPanel && labelAtLevelOneKnown_) playerMsgPanel->transform->SetLocalPosition(labelAtLevelOne_);
}

// ---- shield ---------------------------------------------------------------------------------

void Player_Control::StartInvincible() {
    // The shield only keeps rivals from eating the player; the player can still eat rivals and
    // swallow objects while it lasts.
    isInvincible = true;
    if (invincible_Panel) invincible_Panel->SetActive(true);
    Invoke("CloseInvincible", rules::kShieldSeconds);
}

void Player_Control::CloseInvincible() {
    isInvincible = false;
    if (invincible_Panel) invincible_Panel->SetActive(false);
}

// ---- camera pull-back and see-through step -------------------------------------------------------

void Player_Control::CameraUpdatePos(Transform* target, const Vector3& endPos) {
    if (!isUpdateCmaeraPos || !target) return;
    // Moves at most 0.35 units a call and lands exactly on the target, which is why the equality
    // test below can end the glide. From the level 2 target to the level 3 one is about 5.02
    // units, so it takes 15 frames.
    target->SetLocalPosition(vec3::MoveTowards(target->localPosition(), endPos, 0.35f));
    if (target->localPosition() == endPos) isUpdateCmaeraPos = false;
}

void Player_Control::RestoreRayObject() {
    Transform* shown = rayGameObject.get();
    // Forgotten before the early return, so a faded object that has since been destroyed is
    // dropped as well.
    rayGameObject = nullptr;
    if (!shown) return;
    const bool standard = shown->CompareTag("SelfSplineMove") || shown->CompareTag("StaticSelf");
    for (MeshRenderer* mr : shown->GetComponentsInChildren<MeshRenderer>())
        if (Material* m = mr->material()) m->shader = standard ? "Standard" : "Unlit/Texture";
}

void Player_Control::RadialDetectionKeep() {
    Camera* cam = Camera::main();
    if (!cam || !rayPoint) return;
    const Vector3 c = cam->transform->position();
    const Vector3 p = rayPoint->position();
    RaycastHit hit;
    Object_Control* oc = nullptr;
    // The ray starts behind the camera, as far behind it as rayPoint is in front, so objects
    // around the camera are found too. With rayPoint 20 units away it starts 40 units from it and
    // runs through the camera towards it.
    if (Physics::Raycast(c + (c - p), p - c, hit, 100.0f) && hit.collider)
        oc = hit.collider->gameObject->GetComponent<Object_Control>();
    if (!oc) {
        if (rayGameObject) RestoreRayObject();
        return;
    }
    // Only one object is remembered as faded, so the previous one gets its shader back before
    // another takes its place.
    if (rayGameObject && rayGameObject.get() != oc->transform) RestoreRayObject();
    // Only objects more than a match for the player fade: at level 2 that means classes 3 and 4,
    // while class 2 stays solid.
    if (static_cast<int>(oc->ObjectType) > windLevel && !oc->CompareTag("StaticSelf")) {
        for (MeshRenderer* mr : oc->GetComponentsInChildren<MeshRenderer>()) {
            if (Material* m = mr->material()) {
                m->shader = "Legacy Shaders/Transparent/Diffuse";
                m->color = Color(1.0f, 1.0f, 1.0f, 60.0f / 255.0f);
            }
        }
        rayGameObject = oc->transform;
    }
}

// ---- contacts -----------------------------------------------------------------------------------

void Player_Control::OnTriggerEnter(Collider& other) {
    // Eaten: the other contacts of the same physics step count for nothing.
    if (isDie) return;
    GameObject* go = other.gameObject;

    // First-match hint checkpoints.
    if (AllManager::isShowImage) {
        if (go->name == "Trigger1") {
            isTrigger1 = true;
            Debug::Log("Trigger1");
        } else if (go->name == "Trigger2") {
            isTrigger2 = true;
            Debug::Log("Trigger2");
        } else if (go->name == "Trigger3" && isTrigger1 && isTrigger2 && fzText) {
            // The hint needs both earlier checkpoints, in either order, before the third one shows
            // it for 5 seconds.
            fzText->SetActive(true);
            Destroy(fzText.get(), 5.0f);
        }
    }

    // Stays null for anything not tagged "Enemy", which skips both eating branches below.
    Enemy_Control* rival = go->CompareTag("Enemy") ? go->GetComponent<Enemy_Control>() : nullptr;

    // A larger rival eats the player.
    if (rival && rules::EatsTornado(rival->windLevel, windLevel) && !isInvincible) {
        HostBridge::Notice("GameOverPanel");
        // Set first, because AddExp, later contacts and the revival buttons all go by this flag.
        isDie = true;
        // Halts the joystick movement; a revival sets the speed again.
        if (etc) etc->speed = 0.0f;
        exp = rules::ExpNeeded(1);
        currentExp = 0;
        minute = 0;
        gameObject->SetActive(false);
        if (AudioManager::_instance) AudioManager::_instance->BeDefeateAudio_Play();
        UIManager* ui = Need(UIManager::_instance.get(), "UIManager");
        Transform* panel = ui->GameOverPanel.get();
        Transform* first = Need(panel, "GameOverPanel")->GetChild(0);
        Transform* js = first ? first->Find("Js") : nullptr;
        // Written before the panel appears, so it opens with the current count.
        if (Text* t = js ? js->GetComponent<Text>() : nullptr) t->text = std::to_string(ui->rsuJsNum);
        panel->gameObject->SetActive(true);
        // The countdown runs on the HUD, because the player's own object has just been switched
        // off.
        ui->StartRsurgenceJs();
        if (AudioManager::_instance) {
            AudioManager::_instance->TeatAudio_Play();
            AudioManager::_instance->GameShake();
        }
    }

    // The player eats a smaller rival.
    if (rival && rules::EatsTornado(windLevel, rival->windLevel)) {
        // Kept in a field because CerateStruckPanel takes no argument and may run 2 seconds later.
        co = &other;
        bool panelShown = false;
        if (canvas)
            for (Transform* child : canvas->children())
                if (child->CompareTag("Stuck")) panelShown = true;
        if (panelShown) Invoke("CerateStruckPanel", 2.0f);
        else CerateStruckPanel();

        // Half of the rival's points, rounded down: 7 gives 3. It has to be read before the
        // rival's points are cleared below.
        const int n = rival->minute / 2;
        if (GameObject* tmpl = Resources::Load("UI/Minute_Text")) {
            GameObject* pop = Instantiate(tmpl, canvas.get(), true);
            if (Text* t = pop->GetComponent<Text>()) t->text = "+" + std::to_string(n);
            // At the points display, like the pop-up of a swallowed object. (Its local position
            // read as a world position would put the text off the screen.)
            if (UIManager::_instance && UIManager::_instance->minute_Text)
                pop->transform->SetPosition(UIManager::_instance->minute_Text->transform->position());
            Destroy(pop, 3.5f);
        }
        // The same amount counts as points here and as experience in AddExp, which may raise the
        // level at once.
        minute = AddPoints(minute, n);
        rival->minute = 0;
        if (AddExp(n)) Debug::Log("升级");
        beatCount = AddPoints(beatCount, 1);
        if (beatCount_Text) beatCount_Text->text = std::to_string(beatCount);
        // Puts the rival far below the map, at the same depth as swallowed objects, until it comes
        // back.
        rival->transform->SetPosition(Vector3(0.0f, -1000.0f, 0.0f));
        if (AudioManager::_instance) {
            AudioManager::_instance->TeatAudio_Play();
            AudioManager::_instance->GameShake();
        }
        rival->DelayedCarate();
        Debug::Log("吃掉谁谁谁");
    }

    Object_Control* oc = go->GetComponent<Object_Control>();
    if (!oc) return;

    // Points are counted on contact.
    if (rules::Swallows(windLevel, static_cast<int>(oc->ObjectType))) {
        if (go->CompareTag("Gold")) {
            goldCount = AddPoints(goldCount, 1);
            if (UIManager::_instance && UIManager::_instance->GoldCountText_Text)
                UIManager::_instance->GoldCountText_Text->text = std::to_string(goldCount);
            if (AudioManager::_instance) AudioManager::_instance->AddGoldAudio_Play();
            // Gold gives its points as well as one coin. Experience is not added here: a class 2
            // object adds 6 points now and 6 experience on its first spiral step.
            minute = AddPoints(minute, oc->score);
        } else if (!go->CompareTag("Enemy")) {
            minute = AddPoints(minute, oc->score);
        }
    }

    // Swallow what the level allows, shake what is one class too big.
    oc->TouchedBy(windLevel);

    // Runs after the points have changed, so the ranking uses the new total.
    if (GoManage::_instance) GoManage::_instance->MinuteRank();
}

void Player_Control::OnTriggerExit(Collider& other) {
    // Ends the shake that TouchedBy started. A swallowed object gets no leave call once its
    // collider is off, so Object_Control removes its shakes itself.
    if (auto* shake = other.gameObject->GetComponent<ObjectShake>()) Destroy(shake);
}

void Player_Control::CerateStruckPanel() {
    GameObject* tmpl = Resources::Load("UI/StruckDown_Panel");
    if (!tmpl) return;
    GameObject* panel = Instantiate(tmpl, canvas.get());
    if (Transform* win = panel->transform->Find("WinText"))
        if (Text* t = win->GetComponent<Text>()) t->text = playerName;
    if (Transform* die = panel->transform->Find("DieText")) {
        // After the delay the loser may be gone; the panel then keeps the text its template came
        // with.
        Enemy_Control* loser = co ? co->gameObject->GetComponent<Enemy_Control>() : nullptr;
        Text* t = die->GetComponent<Text>();
        if (t && loser && loser->enemyName_Text) t->text = loser->enemyName_Text->text;
    }
    Destroy(panel, 2.5f);
}
