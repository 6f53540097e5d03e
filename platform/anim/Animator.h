#pragma once
// Animation controllers: integer parameters and a playback speed. An animator drives simple
// procedural clips on its object (a pulse, a bob, a slide) by name; speed 0 freezes it.
//
// An animator may instead carry a controller: states chosen by one integer parameter, each a
// cycle of limb swings on the object's children (a run, an idle sway, a still stand). Those poses
// are for the eye only: they are put on the limbs of the animators near the main camera just
// before a frame is collected for drawing and taken off again right after, so between frames
// every limb is at rest, in a window as headless, and a headless run costs nothing for them.
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "platform/core/GameObject.h"

/// One limb's part in a state: the child at `part` (a path under the animator's object) turns
/// about its local `axis` (unit length) by base + swing × sin(2π (t / period + phase)) degrees from its rest
/// rotation, and rises by lift × |sin(...)| from its rest position (a body bobbing as it runs).
struct LimbSwing {
    std::string part;
    Vector3 axis{1.0f, 0.0f, 0.0f};
    float base = 0.0f;   ///< degrees
    float swing = 0.0f;  ///< degrees
    float phase = 0.0f;  ///< in cycles
    float lift = 0.0f;   ///< local units
};

/// A state of a controller: the parameter value that selects it and its cycle.
struct AnimatorState {
    int value = 0;
    std::string name;       ///< "Run", "Idle", "Stand", ...
    float period = 1.0f;    ///< seconds per cycle
    std::vector<LimbSwing> limbs;
};

/// A controller: `parameter` picks the state whose value it holds (the first state when none
/// has that value).
struct AnimatorController {
    std::string name;
    std::string parameter;
    std::vector<AnimatorState> states;

    const AnimatorState* StateFor(int value) const;
};

class Animator final : public Behaviour {
public:
    FIELDS(Animator, speed, clip, amplitude, period)
    float speed = 1.0f;
    /// "" (none), "pulse" (scale breathes), "bob" (moves up and down), "spin" (turns about z).
    std::string clip;
    float amplitude = 0.08f;
    float period = 0.8f;
    /// States on the children (SetController).
    std::shared_ptr<const AnimatorController> controller;

    /// Drives the children by `c` from now on (nullptr: back to the clip).
    void SetController(std::shared_ptr<const AnimatorController> c);

    void SetInteger(const std::string& name, int value) { ints_[name] = value; }
    int GetInteger(const std::string& name) const {
        auto it = ints_.find(name);
        return it == ints_.end() ? 0 : it->second;
    }
    /// Every integer parameter set so far, by name.
    const std::map<std::string, int>& integers() const { return ints_; }
    /// The controller's state for its parameter now, or nullptr without a controller.
    const AnimatorState* CurrentState() const;
    /// Puts the current state's pose at time t (seconds) on the limbs.
    void Pose(float t);

    /// Poses every active controller animator of `world` within `radius` of `eye`, at the
    /// world's unscaled time. Returns how many were posed.
    static size_t PoseNear(World& world, const Vector3& eye, float radius);
    /// PoseNear around the main camera (called before each frame is collected for drawing).
    static void PoseVisible(World& world);
    /// Puts back at rest every limb of `world` posed since the last call (called once the frame
    /// is collected, so no game code ever sees a pose).
    static void RestPosed(World& world);
    /// Puts the limbs back at rest.
    void Rest();

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Limb {
        std::string part;
        Ref<Transform> t;
        Quaternion rest{1.0f, 0.0f, 0.0f, 0.0f};
        Vector3 restPos{0.0f};
    };
    void PrepareRig();
    void Register();
    void Unregister();

    std::map<std::string, int> ints_;
    float phase_ = 0.0f;
    Vector3 baseScale_{1.0f};
    Vector3 basePosition_{0.0f};
    std::vector<Limb> limbs_;            ///< rest placements, taken at the first pose
    std::vector<std::vector<std::pair<size_t, const LimbSwing*>>> statePoses_;  ///< per state
    int posedState_ = -1;                ///< the state the limbs show now (-1: at rest)
    bool rigReady_ = false;
    bool registered_ = false;            ///< to be posed before drawing
    bool listed_ = false;                ///< has its entry on that list
    float timeOffset_ = 0.0f;            ///< so a crowd does not run in step
};
