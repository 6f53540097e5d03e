/*
 * Steers one rival tornado and runs its growth, death and return. Each FixedUpdate goes through
 * Decide, which clamps the rival to the map and then chases, flees, feeds or wanders by character
 * type, distance and level. Touching objects earns points in OnTriggerEnter, and AddExp turns
 * experience into level-ups. When a stronger rival eats this one, it is parked far below the map
 * with waitingReturn_ set, and Resurgence rebuilds it at level 1 five seconds later. Start must
 * have found the player first, since the movement code reads player and playerCs directly.
 */
#include "match/rivals/Enemy_Control.h"

#include <cmath>
#include "match/player/Object_Control.h"
#include "match/player/TornadoRules.h"
#include "state/Saturating.h"
#include "match/rivals/GoManage.h"
#include "match/world/ObjectShake.h"
#include "platform/core/Random.h"
#include "platform/core/Scenes.h"
#include "platform/device/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Components.h"

namespace {

/// The direction to `to`, of length 1; nothing when the two points coincide.
Vector3 Normalized(const Vector3& v) {
    float len = glm::length(v);
    // The negated comparison also catches NaN, and isfinite catches an infinite length. Without
    // this the division could put NaN into a position, which every later step would carry on.
    if (!(len > 1e-5f) || !std::isfinite(len)) return Vector3(0.0f);
    return v / len;
}

/// A direct child named `name` that is not on its way out (a destroyed effect stays in the
/// hierarchy until the end of the frame, next to its replacement of the same name).
Transform* LiveChildNamed(Transform* parent, const std::string& name) {
    for (Transform* c : parent->children())
        if (c->gameObject->name == name && !c->gameObject->isDestroying()) return c;
    return nullptr;
}

/// The height of the label canvas set on reaching each level 2..5 (index 0 and 1 unused); the
/// rest of a level-up is the same for every tornado (TornadoRules.h).
constexpr float kCanvasHeight[6] = {0.0f, 0.0f, 4.5f, 4.8f, 3.8f, 3.2f};

/// Wander directions by Rnum (not normalised: diagonals are longer).
const Vector3 kWanderDir[9] = {
    {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, -1}, {-1, 0, 1}, {-1, 0, -1}, {1, 0, 1}, {0, 0, -1}, {-1, 0, 0},
};

} // namespace

// ---- start-up ---------------------------------------------------------------------------------

void Enemy_Control::Start() {
    if (GameObject* go = GameObject::Find("BriskoControlsCanvas")) easyCanvas = go->transform;
    if (GameObject* go = GameObject::Find("Player")) {
        player = go->transform;
        playerCs = go->GetComponent<Player_Control>();
    }
    canvas = transform->Find("Canvas");
    exp = rules::ExpNeeded(1);
    // Child 1 has to be the tornado effect. Its name is kept in torName because Resurgence
    // destroys this object and loads a new one, which is then found again by that name.
    Transform* effect = transform->GetChild(1);
    if (effect) particlesSize = effect->gameObject->GetComponent<ParticlesSize>();
    StartCoroutine("UpdateRandomNum");
    if (effect) {
        TornadoEffect = effect->gameObject;
        torName = effect->gameObject->name;
    }
}

// Redraws the moods every 4 s. The upper bound of Range is excluded, so Rnum is 1 to 8 and the
// other two are 1 or 2.
Routine Enemy_Control::UpdateRandomNum() {
    for (;;) {
        Rnum = Random::Range(1, 9);
        charact4Num = Random::Range(1, 3);
        moveRnum = Random::Range(1, 3);
        co_await WaitForSeconds(4.0f);
    }
}

// ---- movement -----------------------------------------------------------------------------------

void Enemy_Control::FixedUpdate() { Decide(); }

bool Enemy_Control::PlayerDead() const { return playerCs->isDie; }

float Enemy_Control::DistanceToPlayer() const { return vec3::Distance(transform->position(), player->position()); }

// Type 1 only calls Move. Types 2 to 4 look at the player first, within a radius that grows with
// their own level, and scan for other rivals only when the player is outside it.
void Enemy_Control::Decide() {
    AstrictScope();
    const int L = windLevel;
    switch (characterNum) {
    case 1:
        Move();
        break;
    case 2: {
        const int LP = playerCs->windLevel;
        // At level 2 the radius is 4 * 2 + 3 = 11. An equal level, a dead player or a paused
        // pursuit all end in RT, which looks for food.
        if (DistanceToPlayer() < static_cast<float>(4 * L + 3)) {
            if (L < LP) Flee(player);
            else if (L > LP && isPursue && !PlayerDead()) Pursue(player, 0.19f, 400);
            else RT();
        } else {
            RivalScan(static_cast<float>(4 * L + 3), 0.1f, 500);
        }
        break;
    }
    case 3: {
        const int LP = playerCs->windLevel;
        // This type notices the player from further off than it notices rivals: at level 2, 15
        // against 9.
        if (DistanceToPlayer() < static_cast<float>(6 * L + 3)) {
            if (L < LP) Flee(player);
            else if (L > LP && isPursue && !PlayerDead()) Pursue(player, 0.2f, 500);
            else RT();
        } else {
            RivalScan(static_cast<float>(3 * L + 3), 0.19f, 500);
        }
        break;
    }
    case 4: {
        const int LP = playerCs->windLevel;
        const bool near = DistanceToPlayer() < static_cast<float>(3 * L + 7);
        // With charact4Num 1 the rival behaves by level, and its Approach has no step limit,
        // unlike Pursue. With 2 it keeps away from a living player of any other level, even a
        // weaker one. The draw every 4 s can switch between the two.
        if (near && charact4Num == 1) {
            if (L < LP) Flee(player);
            else if (L > LP && !PlayerDead()) Approach(player);
            else RT();
        } else if (near && charact4Num == 2) {
            if (!PlayerDead() && L != LP) Flee(player);
            else RT();
        } else {
            RivalScan(static_cast<float>(3 * L + 3), 0.19f, 200);
        }
        break;
    }
    default:
        break;
    }
}

// Runs before the step's movement, so a move past the edge is corrected on the next step. Height
// is left alone, so a parked rival is not lifted back up.
void Enemy_Control::AstrictScope() {
    const Vector3 before = transform->position();
    const Vector3 p = rules::ClampToMap(before);
    if (p != before) transform->SetPosition(p);
}

// Takes one step of moveSpeed towards the target and counts it in timer. The count belongs to this
// rival, not to the target, so it carries on when the prey changes.
void Enemy_Control::Pursue(Transform* target, float s, int n) {
    transform->SetPosition(transform->position() + Normalized(target->position() - transform->position()) * moveSpeed);
    timer += 1;
    // A one in three chance per step to switch to the chase speed s. The new speed stays in
    // moveSpeed, so fleeing and wandering use it too until a chase ends and puts 0.16 back.
    if (Random::Range(1, 4) == 1) moveSpeed = s;
    // After n counted steps the rival tires: isPursue stays false for 3 s until GoNoPursue sets it
    // again.
    if (timer == n) {
        timer = 0;
        isPursue = false;
        moveSpeed = 0.16f;
        Invoke("GoNoPursue", 3.0f);
    }
}

// If both stand on the same point, Normalized gives zero and the rival stays where it is for this
// step.
void Enemy_Control::Flee(Transform* target) {
    transform->SetPosition(transform->position() - Normalized(target->position() - transform->position()) * moveSpeed);
}

void Enemy_Control::Approach(Transform* target) {
    transform->SetPosition(transform->position() + Normalized(target->position() - transform->position()) * moveSpeed);
}

// Takes the first rival in playerList order that is closer than r, not the nearest one. Entries
// that are empty, are this rival itself or have no Enemy_Control are passed over.
void Enemy_Control::RivalScan(float r, float s, int n) {
    Enemy_Control* found = nullptr;
    const Vector3 self = transform->position();
    for (const auto& entry : GoManage::_instance->playerList) {
        Transform* t = entry;
        if (!t || t == transform) continue;
        if (!(vec3::Distance(self, t->position()) < r)) continue;
        if (auto* ec = t->gameObject->GetComponent<Enemy_Control>()) {
            found = ec;
            break;
        }
    }
    if (!found) {
        RT();
        return;
    }
    const int LO = found->windLevel;
    // Reached with a weaker rival while isPursue is off, the second branch applies: the levels
    // differ, so this one backs away until the pause is over. Equal levels ignore each other and
    // feed.
    if (rules::EatsTornado(windLevel, LO) && isPursue) Pursue(found->transform, s, n);
    else if (windLevel != LO) Flee(found->transform);
    else RT();
}

// Feeds on the nearest object in reach, or falls back to Move. The step is a fixed 0.16, whatever
// moveSpeed is, and aims at height 0, where the tornado travels.
void Enemy_Control::RT() {
    const Vector3 self = transform->position();
    // The filter is the number the lookup gives, used as the mask itself; without a layer of that
    // name it is -1, every layer.
    std::vector<Collider*>& hits = scanHits_;
    Physics::OverlapSphere(self, static_cast<float>(radius), hits, LayerMask::NameToLayer("layername"));
    if (hits.empty()) {
        Debug::Log("随机走");
        Move();
        return;
    }
    Object_Control* nearest = nullptr;
    float best = 0.0f;
    for (Collider* c : hits) {
        auto* oc = c->gameObject->GetComponent<Object_Control>();
        if (!oc) continue;
        float d = vec3::Distance(self, oc->transform->position());
        if (!nearest || d < best) {
            nearest = oc;
            best = d;
        }
    }
    // Only the nearest object counts. A level 2 rival whose nearest object is of class 2 wanders
    // on, even if a class 1 object lies slightly further away.
    if (nearest && rules::Swallows(windLevel, static_cast<int>(nearest->ObjectType))) {
        Vector3 p = nearest->transform->position();
        transform->SetPosition(vec3::MoveTowards(self, Vector3(p.x, 0.0f, p.z), 0.16f));
        return;
    }
    Move();
}

void Enemy_Control::Move() {
    const Vector3 p = transform->position();
    // Past a border, Rnum is forced to the direction pointing back in: 8 is -x, 1 is +x, 7 is -z,
    // 2 is +z. The limits lie inside the clamp rectangle (198 against 199), so a clamped rival
    // still meets them.
    if (p.x > rules::kTurnBackX) { Rnum = 8; moveRnum = 1; }
    else if (p.x < -rules::kTurnBackX) { Rnum = 1; moveRnum = 1; }
    else if (p.z > rules::kTurnBackZ) { Rnum = 7; moveRnum = 1; }
    else if (p.z < -rules::kTurnBackZ) { Rnum = 2; moveRnum = 1; }

    // The approach does not compare levels. Type 1 never takes it, and isRamRun blocks it for a
    // while after a wandering step.
    if (DistanceToPlayer() > 5.0f && moveRnum == 1 && characterNum != 1 && !PlayerDead() && !isRamRun) {
        Approach(player);
        return;
    }
    // Distance plays no part here: a player of a higher level is fled from anywhere on the map.
    if (rules::EatsTornado(playerCs->windLevel, windLevel)) Flee(player);
    else RomdanMove();
    isRamRun = true;
    Invoke("Con", 1.5f);
}

void Enemy_Control::RomdanMove() {
    // Keeps the table index valid and skips its zero entry. At speed 0.16 a diagonal direction
    // moves about 0.226 per step.
    if (Rnum < 1 || Rnum > 8) return;
    transform->SetPosition(transform->position() + kWanderDir[Rnum] * moveSpeed);
}

void Enemy_Control::GoNoPursue() { isPursue = true; }

void Enemy_Control::Con() { isRamRun = false; }

// ---- effect culling ---------------------------------------------------------------------------

void Enemy_Control::Update() { ShowEffect(); }

// Switches the effect off at 35 units or more from the player and on again below that. It does
// nothing while isControlShowTornadoEffect is false, as during the 2 s after a level-up.
void Enemy_Control::ShowEffect() {
    if (!isControlShowTornadoEffect) return;
    // The cached effect may be gone or on its way out after a return, so the live one is looked up
    // by name.
    if (!TornadoEffect || TornadoEffect->isDestroying()) {
        Transform* t = LiveChildNamed(transform, torName);
        TornadoEffect = t ? t->gameObject : nullptr;
        if (!TornadoEffect) return;
    }
    const float d = DistanceToPlayer();
    if (d >= 35.0f && TornadoEffect->activeSelf()) TornadoEffect->SetActive(false);
    else if (d < 35.0f && !TornadoEffect->activeSelf()) TornadoEffect->SetActive(true);
}

// Despite the name, this closes nothing: it hands the effect back to the distance check in
// ShowEffect.
void Enemy_Control::CloseEffect() { isControlShowTornadoEffect = true; }

// ---- growth -----------------------------------------------------------------------------------

void Enemy_Control::UpgradeFill() {
    isControlShowTornadoEffect = false;
    Transform* effect = LiveChildNamed(transform, torName);
    if (effect) TornadoEffect = effect->gameObject;
    if (TornadoEffect) TornadoEffect->SetActive(true);
    particlesSize = effect ? effect->gameObject->GetComponent<ParticlesSize>() : nullptr;
    if (windLevel >= rules::kTopLevel) return;
    windLevel += 1;
    // A level out of 2..5 (set from outside) takes the top row.
    const int row = windLevel >= 2 && windLevel <= rules::kTopLevel ? windLevel : rules::kTopLevel;
    if (particlesSize) {
        particlesSize->ScalSize = rules::kLevelParticleScale[row];
        // Level 2 has -1 in the table and keeps the shape's length; reaching level 3 sets it to 4.
        if (rules::kLevelMagLength[row] >= 0.0f) {
            if (Transform* mag = LiveChildNamed(particlesSize->transform, "Mag1"))
                if (auto* ps = mag->gameObject->GetComponent<ParticleSystem>())
                    ps->shape.length = rules::kLevelMagLength[row];
        }
    }
    // Recorded once, before the first height change, so that Resurgence can put the label back
    // where it began.
    if (canvas && !canvasAtLevelOneKnown_) {
        canvasAtLevelOne_ = canvas->localPosition();
        canvasAtLevelOneKnown_ = true;
    }
    // The factors multiply up: from scale 1 the levels give 1.75, 3.0625, about 5.05 and about
    // 8.09.
    ScaleKeepingLabel(transform->localScale() * rules::kLevelScale[row]);
    // Must follow the scaling, because reattaching the label gives it a new local position.
    if (canvas) canvas->SetLocalPosition(Vector3(0.0f, kCanvasHeight[row], 0.0f));
    exp = rules::ExpNeeded(row);
    currentExp = 0;
    Invoke("CloseEffect", 2.0f);
}

void Enemy_Control::ScaleKeepingLabel(const Vector3& scale) {
    // The name label keeps its size on screen: take it off while the tornado changes size.
    Transform* label = canvas;
    if (label) label->SetParent(transform->parent(), true);
    transform->SetLocalScale(scale);
    if (label) label->SetParent(transform, true);
}

// Returns true when the bar filled up. At level 1 with nothing gathered, a gain of 12 passes the
// 10 needed: the rival reaches level 2, the extra 2 are lost and the next threshold is 60.
bool Enemy_Control::AddExp(int n) {
    if (waitingReturn_) return false;  // out of play: nothing credits it
    if (!rules::GainExp(currentExp, exp, SliderValueImage.get(), n)) return false;
    UpgradeFill();
    return true;
}

// ---- contacts -----------------------------------------------------------------------------------

void Enemy_Control::OnTriggerEnter(Collider& other) {
    if (waitingReturn_) return;
    if (other.CompareTag("Enemy")) {
        auto* o = other.gameObject->GetComponent<Enemy_Control>();
        if (o && rules::EatsTornado(o->windLevel, windLevel) && !isInvincible) {
            // Set before CerateStruckPanel, which reads the winner's name from it.
            co = &other;
            // The winner gets half the points by whole-number division, so 7 gives 3, and the
            // loser drops to zero.
            o->minute = AddPoints(o->minute, minute / 2);
            minute = 0;
            transform->SetPosition(Vector3(0.0f, -1000.0f, 0.0f));
            CerateStruckPanel();
            DelayedCarate();
            Debug::Log("被撕裂");
            return;  // parked now: nothing else it touches counts
        }
    }
    auto* oc = other.gameObject->GetComponent<Object_Control>();
    if (!oc) return;
    // Comes before the isRoolUp check, so the score is credited by the object's state after this
    // touch.
    oc->TouchedBy(windLevel);
    if (oc->isRoolUp) minute = AddPoints(minute, oc->score);
    GoManage::_instance->MinuteRank();
}

void Enemy_Control::OnTriggerExit(Collider& other) {
    if (auto* shake = other.gameObject->GetComponent<ObjectShake>()) Destroy(shake);
}

void Enemy_Control::CerateStruckPanel() {
    GameObject* tmpl = Resources::Load("UI/StruckDown_Panel");
    if (!tmpl) return;
    GameObject* panel = Instantiate(tmpl, easyCanvas);
    if (Transform* win = panel->transform->Find("WinText")) {
        Enemy_Control* winner = co ? co->gameObject->GetComponent<Enemy_Control>() : nullptr;
        Text* t = win->gameObject->GetComponent<Text>();
        if (t && winner && winner->enemyName_Text) t->text = winner->enemyName_Text->text;
    }
    if (Transform* die = panel->transform->Find("DieText")) {
        Text* t = die->gameObject->GetComponent<Text>();
        if (t && enemyName_Text) t->text = enemyName_Text->text;
    }
    // The notice goes away as the player's own struck panel does.
    Destroy(panel, 2.5f);
}

// ---- death and return ---------------------------------------------------------------------------

void Enemy_Control::DelayedCarate() {
    waitingReturn_ = true;
    Invoke("Resurgence", 5.0f);
}

// Resets level, experience, size and label, replaces the effect, and moves the rival into the map
// last, once its shield is up.
void Enemy_Control::Resurgence() {
    waitingReturn_ = false;
    const Vector3 back = rules::RandomSpawnPoint(0.0f);

    currentExp = 0;
    windLevel = 1;
    exp = rules::ExpNeeded(1);
    if (SliderValueImage) SliderValueImage->SetFillAmount(0.0f);
    // Back to its size at level 1 with the label at its normal size and height.
    ScaleKeepingLabel(Vector3(1.0f));
    if (canvas && canvasAtLevelOneKnown_) canvas->SetLocalPosition(canvasAtLevelOne_);

    std::string pedestalName;
    if (Transform* old = LiveChildNamed(transform, torName)) {
        // The pedestal is taken to be the effect's last child. Its name has to be read before the
        // old effect is destroyed.
        if (old->childCount() > 0) pedestalName = old->GetChild(old->childCount() - 1)->gameObject->name;
        Destroy(old->gameObject);
    }

    if (GameObject* tmpl = Resources::Load("TornadoModel/Tornado/" + torName)) {
        GameObject* effect = Instantiate(tmpl, transform);
        // The instance must carry the plain torName, or the lookups by name would not find it.
        effect->name = torName;
        // "pedestal" has 8 letters and "Pedestal_Effect" 15, so the length test of 10 tells them
        // apart.
        effect->transform->SetLocalPosition(Vector3(0.0f));
        // A pedestal added at spawn is named after its "Pedestal_Effect" template; the built-in
        // one is "pedestal". Put the bought one back in place of the built-in one.
        if (pedestalName.size() >= 10) {
            if (effect->transform->childCount() > 0)
                Destroy(effect->transform->GetChild(effect->transform->childCount() - 1)->gameObject);
            if (GameObject* pedTmpl = Resources::Load("TornadoModel/Pedestal/" + pedestalName)) {
                GameObject* ped = Instantiate(pedTmpl, effect->transform);
                ped->name = pedestalName;
                ped->transform->SetLocalPosition(Vector3(0.0f));
            }
        }
    }
    // The old effect is still a child here, but LiveChildNamed skips it. Without a template this
    // leaves TornadoEffect empty.
    Transform* now = LiveChildNamed(transform, torName);
    TornadoEffect = now ? now->gameObject : nullptr;

    // Shield first, then the move, so a stronger rival at the spawn point cannot eat it on
    // arrival.
    StartInvincible();
    transform->SetPosition(back);
}

void Enemy_Control::StartInvincible() {
    isInvincible = true;
    if (invincible_Panel) invincible_Panel->SetActive(true);
    Invoke("CloseInvincible", rules::kShieldSeconds);
}

void Enemy_Control::CloseInvincible() {
    isInvincible = false;
    if (invincible_Panel) invincible_Panel->SetActive(false);
}
