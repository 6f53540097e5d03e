#pragma once
// The live scene of one engine: object ownership, the behaviour call lists, timed calls, routines
// and deferred destruction, its clock and its scenes. Game code never uses World directly; it
// uses GameObject, Behaviour, Destroy, Instantiate and the static facades. Tests and the driver
// may.
//
// Every object knows the world it lives in (GameObject::world()), and everything done to an
// object goes to that world. The static facades that name no object (GameObject::Find, Time,
// SceneManager, Resources, a GameObject::Create without a parent) use the current world: the one
// whose frame is running, between frames the most recently created one still alive.
//
// Subsystems above the scene graph (the physics, the audio) are provided to the world by the
// composition root and found by their components through Find<T>(); core knows only their names.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "platform/core/GameObject.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world the static facades use, or nullptr.
    static World* Current() { return current_; }
    /// Makes a world current while it runs a frame; the newest live one is current again after.
    class Running {
    public:
        explicit Running(World& w) { current_ = &w; }
        ~Running() { current_ = live().empty() ? nullptr : live().back(); }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    };

    /// This world's time (Time:: reads the current world's).
    Clock clock;
    /// This world's scenes and templates.
    SceneRegistry& scenes() { return *scenes_; }

    /// Makes `subsystem` the one of its type that components of this world find (nullptr: none).
    template <class T> void Provide(T* subsystem) { ProvideRaw(TypeKey<T>(), subsystem); }
    /// The subsystem of type T provided to this world, or nullptr.
    template <class T> T* Find() const { return static_cast<T*>(FindRaw(TypeKey<T>())); }
    /// A module's state kept per world (a registry, a cache): made on first use, destroyed with
    /// the world after its objects, so that two worlds in one process never share it.
    template <class T> T& Local() {
        if (void* p = FindLocal(TypeKey<T>())) return *static_cast<T*>(p);
        T* made = new T();
        locals_.push_back(LocalEntry{TypeKey<T>(), made, [](void* q) { delete static_cast<T*>(q); }});
        return *made;
    }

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
    /// Runs `f` once, at the very end of the current frame (after a requested scene load).
    void AtEndOfFrame(std::function<void()> f) { endOfFrame_.push_back(std::move(f)); }
    /// Runs what was asked for the frame's end, in order; what those ask for waits a frame.
    void RunEndOfFrame();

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
    /// Calls OnTriggerEnter / OnTriggerExit(other) on the behaviours of `self`, in component
    /// order, while `other` (whose handle is `otherHandle`) is still alive.
    void DispatchTrigger(GameObject& self, Collider& other, Handle otherHandle, bool enter);

    // timed calls and routines
    void AddTimedCall(Behaviour* owner, std::string name, float delay, float repeat);
    void CancelTimedCalls(Behaviour* owner, std::string_view name, bool all);
    bool HasTimedCall(const Behaviour* owner, std::string_view name) const;
    void AddRoutine(Behaviour* owner, std::string name, Routine routine);
    void StopRoutines(Behaviour* owner, std::string_view name, bool all);
    size_t routineCount() const;
    size_t timedCallCount() const;

    size_t objectCount() const { return objects_.size(); }
    /// Bumped whenever this world destroys an object or a component: a pointer to one of its
    /// objects looked up before is still good while this is unchanged.
    uint64_t removals() const { return removals_; }
    /// Bumped whenever an object of this world gets a new parent (caches of "what is above me").
    uint32_t hierarchyVersion() const { return hierarchyVersion_; }

private:
    template <class T> static const void* TypeKey() {
        static const char key = 0;
        return &key;
    }
    void ProvideRaw(const void* key, void* subsystem);
    void* FindLocal(const void* key) const;
    struct LocalEntry {
        const void* key;
        void* state;
        void (*destroy)(void*);
    };
    std::vector<LocalEntry> locals_;
    void* FindRaw(const void* key) const;
    static inline World* current_ = nullptr;
    static std::vector<World*>& live(); ///< worlds alive, oldest first; the last is current
    std::vector<std::pair<const void*, void*>> subsystems_;
    std::unique_ptr<SceneRegistry> scenes_;
    uint64_t removals_ = 0;
    uint32_t hierarchyVersion_ = 1;

    struct Entry {
        Handle h;
        uint64_t order;
        /// The behaviour as it was when the entry was made or last looked up: good while the
        /// world's removal count stands where the list says.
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
    std::vector<std::function<void()>> endOfFrame_;
};
