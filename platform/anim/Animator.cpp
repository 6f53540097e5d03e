#include "platform/anim/Animator.h"
#include <algorithm>
#include <cmath>
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Components.h"

namespace {
constexpr float kTau = 6.2831853f;

// A world's controller animators waiting to be posed before drawing (World::Local).
struct Posed {
    std::vector<Ref<Animator>> list;
    size_t sweepAt = 4096; ///< headless runs never pose: the list is swept when it grows to this
    std::vector<Ref<Animator>> now; ///< posed for the frame being collected, to be put back at rest
};
} // namespace

const AnimatorState* AnimatorController::StateFor(int value) const {
    for (const AnimatorState& s : states)
        if (s.value == value) return &s;
    return states.empty() ? nullptr : &states.front();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    Unregister();
    controller = std::move(c);
    rigReady_ = false;
    if (isActiveAndEnabled()) Register();
}

void Animator::PrepareRig() {
    rigReady_ = true;
    limbs_.clear();
    statePoses_.clear();
    posedState_ = -1;
    if (!controller) return;
    // Each limb once, with its rest placement as the model was built; each state as the list of
    // (limb, swing) pairs it moves.
    for (const AnimatorState& s : controller->states) {
        std::vector<std::pair<size_t, const LimbSwing*>> moves;
        for (const LimbSwing& l : s.limbs) {
            size_t i = 0;
            while (i < limbs_.size() && limbs_[i].part != l.part) ++i;
            if (i == limbs_.size()) {
                Transform* t = transform->Find(l.part);
                if (!t) continue;
                limbs_.push_back(Limb{l.part, t, t->localRotation(), t->localPosition()});
            }
            moves.emplace_back(i, &l);
        }
        statePoses_.push_back(std::move(moves));
    }
    // A fixed offset from where the object stands: neighbours do not swing in step.
    const Vector3 p = transform->position();
    const float h = std::sin(p.x * 12.9898f + p.z * 78.233f) * 43758.5453f;
    timeOffset_ = (h - std::floor(h)) * 4.0f;
}

void Animator::Start() {
    baseScale_ = transform->localScale();
    basePosition_ = transform->localPosition();
}

void Animator::Update() {
    if (controller) {
        Behaviour::Update();  // posed before drawing, never per frame
        return;
    }
    if (clip.empty() || speed == 0.0f || period <= 0.0f) return;
    phase_ += Time::unscaledDeltaTime() * speed / period;
    phase_ -= std::floor(phase_);
    float s = std::sin(phase_ * kTau);
    if (clip == "pulse") transform->SetLocalScale(baseScale_ * (1.0f + amplitude * s));
    else if (clip == "bob") transform->SetLocalPosition(basePosition_ + Vector3(0, amplitude * 100.0f * s, 0));
    else if (clip == "spin") transform->SetLocalEulerAngles(Vector3(0, 0, -phase_ * 360.0f));
}

void Animator::Register() {
    if (!controller || !gameObject) return;
    registered_ = true;
    if (listed_) return;
    listed_ = true;
    // Headless runs never pose: drop what is gone now and then.
    Posed& posed = gameObject->world().Local<Posed>();
    auto& list = posed.list;
    if (list.size() >= posed.sweepAt) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const Ref<Animator>& r) {
                                      Animator* a = r.get();
                                      if (a && !a->registered_) a->listed_ = false;
                                      return !a || !a->registered_;
                                  }),
                   list.end());
        posed.sweepAt = std::max<size_t>(4096, 2 * list.size());
    }
    list.push_back(Ref<Animator>(this));
}

// The entry goes at the next pass over the list.
void Animator::Unregister() { registered_ = false; }

void Animator::OnEnable() { Register(); }
void Animator::OnDisable() { Unregister(); }
void Animator::OnDestroy() { Unregister(); }

const AnimatorState* Animator::CurrentState() const {
    return controller ? controller->StateFor(GetInteger(controller->parameter)) : nullptr;
}

void Animator::Pose(float t) {
    if (!rigReady_) PrepareRig();
    const AnimatorState* state = CurrentState();
    if (!state) return;
    const int index = static_cast<int>(state - controller->states.data());
    if (index != posedState_) {
        // A new state: the limbs it leaves alone go back to rest.
        if (posedState_ >= 0) Rest();
        posedState_ = index;
    }
    const float cycles = state->period > 0.0f ? (t * speed + timeOffset_) / state->period : 0.0f;
    for (const auto& [i, swing] : statePoses_[static_cast<size_t>(index)]) {
        const Limb& limb = limbs_[i];
        Transform* lt = limb.t.get();
        if (!lt) continue;
        const float s = std::sin((cycles + swing->phase) * kTau);
        const float degrees = swing->base + swing->swing * s;
        const Quaternion turn = limb.rest * glm::angleAxis(glm::radians(degrees), swing->axis);
        if (swing->lift != 0.0f) lt->SetLocalPosition(limb.restPos + Vector3(0.0f, swing->lift * std::fabs(s), 0.0f));
        lt->SetLocalRotation(turn);
    }
}

void Animator::Rest() {
    for (const Limb& limb : limbs_)
        if (Transform* lt = limb.t.get()) {
            lt->SetLocalPosition(limb.restPos);
            lt->SetLocalRotation(limb.rest);
        }
    posedState_ = -1;
}

void Animator::RestPosed(World& world) {
    auto& now = world.Local<Posed>().now;
    for (const Ref<Animator>& r : now)
        if (Animator* a = r.get()) a->Rest();
    now.clear();
}

size_t Animator::PoseNear(World& world, const Vector3& eye, float radius) {
    // Game time: a stilled match (the results on screen) stills the limbs with everything else.
    const float t = static_cast<float>(world.clock.time);
    const float r2 = radius * radius;
    size_t posed = 0;
    Posed& books = world.Local<Posed>();
    auto& list = books.list;
    size_t out = 0;
    for (size_t i = 0; i < list.size(); i++) {
        const Ref<Animator> r = list[i];
        Animator* a = r.get();
        if (!a) continue;  // gone
        if (!a->registered_) {
            a->listed_ = false;
            continue;
        }
        list[out++] = r;
        if (!a->isActiveAndEnabled()) continue;
        const Vector3 d = a->transform->position() - eye;
        if (glm::dot(d, d) > r2) continue;
        a->Pose(t);
        books.now.emplace_back(a);
        ++posed;
    }
    list.resize(out);
    return posed;
}

void Animator::PoseVisible(World& world) {
    Camera* cam = Camera::main();
    if (!cam) return;
    // The camera looks down on the tornado from behind: what it sees lies around the point it
    // looks at, closer than its height times a few.
    const Vector3 eye = cam->transform->position();
    const float height = std::max(eye.y, 10.0f);
    PoseNear(world, eye + cam->transform->forward() * height, height * 2.2f);
}
