#pragma once
// The live scene of one engine: object ownership, the behaviour call lists, timed calls, routines
// and deferred destruction. Game code never uses World directly; it uses GameObject, Behaviour,
// Destroy, Instantiate and the static facades. Tests and the driver may.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "platform/core/GameObject.h"

class World {
public:
    World();
    ~World();

    /// Where new objects go: the live world, a scene being built (awakened when the build ends),
    /// or a template being built (never awakened).
    enum class Mode { Live, SceneBuild, Template };
    Mode mode() const { return mode_; }

    GameObject* CreateObject(std::string name, Transform* parent);
    /// Roots in hierarchy order (persistent roots included).
    std::vector<GameObject*> Roots() const;
    /// Calls f for every live object in hierarchy order; stops when f returns false.
    void ForEachObject(const std::function<bool(GameObject*)>& f, bool includeInactive) const;

    /// Runs `build` with new objects going into a fresh scene, then wakes what is active.
    void BuildScene(const std::function<void()>& build);
    /// Runs `build` creating a template (not part of the world); returns its root.
    GameObject* BuildTemplate(const std::function<GameObject*()>& build);
    /// Destroys every root not kept across loads (used by scene loads).
    void ClearScene();
    void MakePersistent(GameObject* go);

    GameObject* Clone(GameObject* original, Transform* parent, bool worldPositionStays);
    void MarkForDestroy(GameObject* go, float delay);
    void MarkForDestroy(Component* c, float delay);
    void DestroyNow(GameObject* go);
    /// Destroys what was marked this frame (end of frame).
    void FlushDestroyed();

    // lifecycle plumbing, called by GameObject / Behaviour
    void OnAdded(GameObject* go, Component* c);
    void OnActiveChanged(GameObject* go);
    void OnParentChanged(GameObject* go);
    void OnBehaviourEnabledChanged(Behaviour* b);
    /// Back into the physics-step calls (Behaviour::WakeFixedUpdate); it rejoins at the next step.
    void WakeFixed(Behaviour* b);

    // per-frame passes, in frame order
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunTimedCalls();
    void RunRoutines();
    void RunLateUpdate();
    void RunGUI();
    void DispatchTrigger(Collider& self, Collider& other, bool enter);

    // timed calls and routines
    void AddTimedCall(Behaviour* owner, std::string name, float delay, float repeat);
    void CancelTimedCalls(Behaviour* owner, std::string_view name, bool all);
    bool HasTimedCall(const Behaviour* owner, std::string_view name) const;
    void AddRoutine(Behaviour* owner, std::string name, Routine routine);
    void StopRoutines(Behaviour* owner, std::string_view name, bool all);
    size_t routineCount() const;
    size_t timedCallCount() const;

    size_t objectCount() const { return objects_.size(); }

private:
    struct Entry {
        Handle h;
        uint64_t order;
        /// The behaviour as it was when the entry was made or last looked up: good while the
        /// object table's removal count stands where the list says.
        Behaviour* b = nullptr;
    };
    /// A call list and the removal count at which all its entries' pointers were last good.
    struct CallList {
        std::vector<Entry> entries;
        uint64_t goodAt = ~0ull; ///< no count: look every entry up
    };
    struct TimedCall {
        Handle owner;
        std::string name;
        float repeat = 0.0f;
        bool cancelled = false;
        bool used = false; ///< a slot of the pool holding a call (scheduled or running now)
    };
    /// What the heap orders: small, so that keeping it ordered moves little.
    struct TimedKey {
        double due;
        uint64_t seq;
        uint32_t slot;
    };
    struct RoutineEntry {
        Handle owner;
        std::string name;
        Routine routine;
        uint64_t seq;
        bool stopped = false;
    };
    struct PendingDestroy {
        Handle target;
        double due;
        bool isComponent;
    };

    void Adopt(GameObject* go, bool asTemplate);
    void EnterWorld(GameObject* go);
    void Wake(GameObject* go);
    void RefreshActive(GameObject* go, bool parentActive);
    void CallEnable(Behaviour* b);
    void CallDisable(Behaviour* b);
    void DestroyTree(GameObject* go);
    void DestroyComponent(Component* c);
    void RemoveFromStore(GameObject* go);
    template <class F> void ForEachBehaviour(CallList& list, uint8_t idleBit, F&& f);
    void Register(Behaviour* b);
    void FreeTimedSlot(uint32_t slot);
    template <class F> void Guard(const char* what, Behaviour* b, F&& f);

    Mode mode_ = Mode::Live;
    std::vector<std::unique_ptr<GameObject>> objects_;   ///< live and scene objects
    std::vector<std::unique_ptr<GameObject>> templates_; ///< template objects
    std::vector<GameObject*> roots_;                     ///< live roots in creation order
    // The call lists of each per-frame pass, in wake order; a behaviour leaves a list once it is
    // seen not to override that call, so idle behaviours cost nothing.
    CallList fixedList_, updateList_, lateList_, guiList_; ///< each sorted by order
    std::vector<Entry> fixedWake_; ///< woken since the last step, to be merged into fixedList_
    uint64_t orderSeq_ = 0;
    std::vector<Handle> pendingStart_;
    std::vector<TimedCall> timedPool_;  ///< the calls, by slot; freed slots are reused
    std::vector<uint32_t> timedFree_;   ///< free slots of timedPool_
    /// Calls made with one same delay come due in the order they were made, so each such lane is
    /// a plain queue, in (due, seq) order; only a call that would break a lane's order (a repeat,
    /// or a delay without a lane) goes on the heap. The next call is the earliest of the heap's
    /// top and the lanes' fronts.
    struct TimedLane {
        float delay = 0.0f;
        std::vector<TimedKey> keys;
        size_t head = 0; ///< keys before this have come up
    };
    static constexpr size_t kMaxTimedLanes = 8;
    std::vector<TimedLane> lanes_;
    std::vector<TimedKey> timed_;       ///< a heap of the other scheduled slots, earliest (due, seq) first
    void PushTimed(const TimedKey& key, float delay);
    bool PopTimedDue(double limit, TimedKey& out);
    size_t scheduledTimed() const;
    std::vector<RoutineEntry> routines_;
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<GameObject*> sceneBuildRoots_;
    uint64_t seq_ = 0;
    std::vector<TimedKey> dueNow_;  ///< the calls of this frame while they run
    size_t cancelledTimed_ = 0;     ///< cancelled entries still in timed_ (the heap)
};
