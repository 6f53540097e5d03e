// A world's objects and behaviours: ownership and the subsystems provided to it, creation,
// waking and activity, scenes and templates, cloning, destruction (deferred to the frame's end)
// and the per-frame behaviour passes with their call lists. Timed calls and routines are in
// WorldSchedule.cpp.
#include "platform/core/World.h"
#include <algorithm>
#include "platform/core/Report.h"
#include "platform/core/WorldGuard.h"

// The list is built on the first call, so a World made during static initialisation still finds it
// ready.
std::vector<World*>& World::live() {
    static std::vector<World*> worlds;
    return worlds;
}

World::World() : scenes_(std::make_unique<SceneRegistry>(*this)) {
    live().push_back(this);
    current_ = this;
}

// Overwriting in place keeps one entry per key. Providing nullptr leaves the entry with a null
// value, which FindRaw reports just like a key that was never provided.
void World::ProvideRaw(const void* key, void* subsystem) {
    for (auto& [k, s] : subsystems_)
        if (k == key) {
            s = subsystem;
            return;
        }
    subsystems_.emplace_back(key, subsystem);
}

void* World::FindLocal(const void* key) const {
    for (const LocalEntry& e : locals_)
        if (e.key == key) return e.state;
    return nullptr;
}

void* World::FindRaw(const void* key) const {
    for (const auto& [k, s] : subsystems_)
        if (k == key) return s;
    return nullptr;
}

World::~World() {
    // Tear down without calling behaviours: the engine is going away.
    routines_.clear();
    timed_.clear();
    lanes_.clear();
    timedPool_.clear();
    // Every component leaves the world before any object is freed, so an OnWorldExit can still
    // reach other objects. Templates have no part in this, as EnterWorld refuses them.
    for (auto& go : objects_)
        if (go->inWorld_)
            for (auto& c : go->components_) c->OnWorldExit();
    objects_.clear();
    templates_.clear();
    scenes_.reset();
    // Module states go after the objects that may use them, the last made first. With 2 entries
    // the loop visits 1 and then 0; with none it does not run.
    for (size_t i = locals_.size(); i-- > 0;) locals_[i].destroy(locals_[i].state);
    locals_.clear();
    auto& l = live();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    current_ = l.empty() ? nullptr : l.back();
}

namespace worldcalls {
void LogCallError(const char* what, Behaviour* b, const std::exception& e) {
    std::string where = b && b->gameObject ? std::string(b->TypeName()) + " on " + b->gameObject->name : "?";
    Report::Error(std::string(what) + " of " + where + ": " + e.what());
}
} // namespace worldcalls

// ---- creation ---------------------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, Transform* parent) {
    // A child of a template is a template too, whatever the mode, so one tree never mixes stored
    // templates with live objects.
    bool asTemplate = mode_ == Mode::Template || (parent && parent->gameObject->isTemplate_);
    auto up = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* go = up.get();
    go->isTemplate_ = asTemplate;
    if (asTemplate) {
        templates_.push_back(std::move(up));
    } else {
        // The index is taken before the push, so it equals the object's place in objects_.
        // RemoveFromStore relies on it to find the object without a search.
        go->storeIndex_ = objects_.size();
        objects_.push_back(std::move(up));
    }
    if (parent) {
        go->transform->parent_ = parent;
        parent->children_.push_back(go->transform);
        // An object is active only if its own flag and its parent's resulting state are both true;
        // the parent's state already sums up everything above it.
        go->activeInHierarchy_ = go->activeSelf_ && parent->gameObject->activeInHierarchy_;
    } else {
        if (!asTemplate) roots_.push_back(go);
        go->activeInHierarchy_ = go->activeSelf_;
    }
    // In SceneBuild mode both steps are left to BuildScene, so no Awake runs while the scene is
    // half built. Entering comes first because Wake may run code that expects the components to be
    // in the world.
    if (!asTemplate && mode_ == Mode::Live) {
        EnterWorld(go);
        if (go->activeInHierarchy_) Wake(go);
    }
    return go;
}

std::vector<GameObject*> World::Roots() const { return roots_; }

// The walk runs directly over roots_ and children_, so f must not create, destroy or reparent
// objects in them; collect first and change afterwards.
void World::ForEachObject(const std::function<bool(GameObject*)>& f, bool includeInactive) const {
    std::function<bool(GameObject*)> walk = [&](GameObject* go) {
        // Returning true here skips the inactive object with everything below it but lets the walk
        // go on; false would end it at every level.
        if (!includeInactive && !go->activeInHierarchy_) return true;
        if (!f(go)) return false;
        for (Transform* c : go->transform->children_)
            if (!walk(c->gameObject)) return false;
        return true;
    };
    for (GameObject* r : roots_)
        if (!walk(r)) return;
}

void World::EnterWorld(GameObject* go) {
    // Entering twice has no effect. BuildScene depends on this, since it offers every stored
    // object, including those that entered long ago.
    if (go->inWorld_ || go->isTemplate_) return;
    go->inWorld_ = true;
    for (size_t i = 0; i < go->components_.size(); i++) go->components_[i]->OnWorldEnter();
}

void World::Wake(GameObject* go) {
    if (!go->activeInHierarchy_ || go->isTemplate_) return;
    // The behaviours are gathered first because an Awake may add components and so move
    // components_. One added that way is woken by OnAdded, not by this loop.
    std::vector<Behaviour*> bs;
    for (auto& c : go->components_)
        if (auto* b = c.get()->AsBehaviour()) bs.push_back(b);
    for (Behaviour* b : bs) {
        Ref<Behaviour> ref(b);
        // If an earlier Awake switched the object off, the remaining behaviours stay unawoken;
        // RefreshActive wakes them when the object becomes active again.
        if (!ref || !go->activeInHierarchy_) break;
        if (!b->awoken_) {
            Register(b);
            Guard("Awake", b, [b] { b->Awake(); });
        }
        // All conditions are read again after Awake, which may have disabled the behaviour or
        // deactivated its object. It may also have led to CallEnable already through
        // OnBehaviourEnabledChanged, and enableCalled_ then prevents a second OnEnable.
        if (ref && b->enabled_ && !b->enableCalled_ && go->activeInHierarchy_) CallEnable(b);
    }
    std::vector<Transform*> kids = go->transform->children_;
    for (Transform* k : kids) {
        Ref<Transform> ref(k);
        // A child that an earlier sibling's Awake moved elsewhere is skipped, since its activity
        // now depends on another parent.
        if (ref && k->parent_ == go->transform) Wake(k->gameObject);
    }
}

// Puts the behaviour in all four call lists without asking which calls it uses; ForEachBehaviour
// drops it from those it does not need. The order number only grows, so appending keeps each list
// sorted. awoken_ is set before the callers run Awake, so that nothing Awake triggers can register
// it again.
void World::Register(Behaviour* b) {
    b->awoken_ = true;
    b->order_ = ++orderSeq_;
    b->listed_ = Behaviour::kIdleUpdate | Behaviour::kIdleLate | Behaviour::kIdleFixed | Behaviour::kIdleGUI;
    const Entry e{b->handle(), b->order_, b};
    fixedList_.entries.push_back(e);
    updateList_.entries.push_back(e);
    lateList_.entries.push_back(e);
    guiList_.entries.push_back(e);
}

void World::CallEnable(Behaviour* b) {
    // Set before the call, so that a change made inside OnEnable does not bring a second one.
    b->enableCalled_ = true;
    Guard("OnEnable", b, [b] { b->OnEnable(); });
    // A behaviour disabled and enabled again before its Start is queued twice; RunStarts skips the
    // second entry because started_ is set by then.
    if (!b->started_) pendingStart_.push_back(b->handle());
}

void World::CallDisable(Behaviour* b) {
    // started_ is left alone, so enabling the behaviour again brings OnEnable but not another
    // Start.
    b->enableCalled_ = false;
    Guard("OnDisable", b, [b] { b->OnDisable(); });
}

void World::OnAdded(GameObject* go, Component* c) {
    // An object that has not entered yet needs nothing here: EnterWorld will go through all its
    // components, this one included.
    if (go->isTemplate_ || !go->inWorld_) return;
    c->OnWorldEnter();
    // On an inactive object Awake waits for RefreshActive, and during a scene build for the Wake
    // that BuildScene runs over the roots.
    if (auto* b = c->AsBehaviour(); b && go->activeInHierarchy_ && mode_ == Mode::Live) {
        Register(b);
        Guard("Awake", b, [b] { b->Awake(); });
        if (b->enabled_ && go->activeInHierarchy_ && !b->enableCalled_) CallEnable(b);
    }
}

// Recomputes activity from this object down and makes the calls the change brings. The object's
// own behaviours are handled before its children, and a behaviour that was never awoken gets its
// Awake here on first activation.
void World::RefreshActive(GameObject* go, bool parentActive) {
    bool now = go->activeSelf_ && parentActive;
    if (now != go->activeInHierarchy_) {
        go->activeInHierarchy_ = now;
        go->transform->NoteChange();
        // For templates, for objects not yet entered and outside Live mode only the flags change;
        // no behaviour is called.
        bool live = go->inWorld_ && !go->isTemplate_ && mode_ == Mode::Live;
        if (live) {
            std::vector<Behaviour*> bs;
            for (auto& c : go->components_)
                if (auto* b = c.get()->AsBehaviour()) bs.push_back(b);
            for (Behaviour* b : bs) {
                Ref<Behaviour> ref(b);
                if (!ref) continue;
                if (now) {
                    if (!b->awoken_) {
                        Register(b);
                        Guard("Awake", b, [b] { b->Awake(); });
                    }
                    if (ref && b->enabled_ && !b->enableCalled_ && go->activeInHierarchy_) CallEnable(b);
                } else {
                    if (b->enableCalled_) CallDisable(b);
                    // Routines stop when the object goes inactive, whether or not OnDisable was
                    // due. Disabling just the behaviour, in OnBehaviourEnabledChanged, leaves them
                    // running.
                    StopRoutines(b, "", true);
                }
            }
        }
    }
    std::vector<Transform*> kids = go->transform->children_;
    for (Transform* k : kids) {
        Ref<Transform> ref(k);
        // The flag is read again instead of passing the value computed above, because a behaviour
        // called meanwhile may have switched this object once more.
        if (ref && k->parent_ == go->transform) RefreshActive(k->gameObject, go->activeInHierarchy_);
    }
}

void World::OnActiveChanged(GameObject* go) {
    Transform* p = go->transform->parent_;
    RefreshActive(go, p ? p->gameObject->activeInHierarchy_ : true);
}

void World::OnParentChanged(GameObject* go) {
    // Zero is never a version: when the counter wraps from its highest value it goes on to 1.
    if (++hierarchyVersion_ == 0) hierarchyVersion_ = 1;
    if (!go->isTemplate_) {
        // Looking the object up first keeps roots_ free of duplicates. An object that loses its
        // parent becomes the last root.
        auto it = std::find(roots_.begin(), roots_.end(), go);
        if (go->transform->parent_) {
            if (it != roots_.end()) roots_.erase(it);
        } else if (it == roots_.end()) {
            roots_.push_back(go);
        }
    }
    Transform* p = go->transform->parent_;
    RefreshActive(go, p ? p->gameObject->activeInHierarchy_ : true);
}

void World::OnBehaviourEnabledChanged(Behaviour* b) {
    // Before Awake a change of enabled_ needs no call: Wake, OnAdded and RefreshActive read the
    // flag when they awaken the behaviour. If it is enabled on an inactive object, OnEnable waits
    // for RefreshActive.
    if (!b->awoken_ || !b->gameObject || !b->gameObject->inWorld_) return;
    if (b->enabled_ && b->gameObject->activeInHierarchy_ && !b->enableCalled_) CallEnable(b);
    else if (!b->enabled_ && b->enableCalled_) CallDisable(b);
}

// ---- scenes and templates ----------------------------------------------------------------------

void World::BuildScene(const std::function<void()>& build) {
    Mode prev = mode_;
    mode_ = Mode::SceneBuild;
    try {
        build();
    } catch (const std::exception& e) {
        Report::Error(std::string("building the scene failed: ") + e.what());
    }
    // Restored before anything enters or wakes, so that with Live as the previous mode, objects
    // created by an Awake enter and wake at once. After an exception the objects built so far
    // still join the world.
    mode_ = prev;
    // Everything built joins the world, then what is active wakes, roots in order.
    for (size_t i = 0; i < objects_.size(); i++) EnterWorld(objects_[i].get());
    std::vector<GameObject*> roots = roots_;
    for (GameObject* r : roots) {
        Ref<GameObject> ref(r);
        if (ref) Wake(r);
    }
}

// If build throws, the error is reported and the result is nullptr, so callers must be ready for
// that.
GameObject* World::BuildTemplate(const std::function<GameObject*()>& build) {
    Mode prev = mode_;
    mode_ = Mode::Template;
    GameObject* root = nullptr;
    try {
        root = build();
    } catch (const std::exception& e) {
        Report::Error(std::string("building a template failed: ") + e.what());
    }
    mode_ = prev;
    return root;
}

void World::ClearScene() {
    // Copied because DestroyTree erases each root from roots_. The destruction happens at once,
    // not at the frame's end, and templates are untouched since they are never roots.
    std::vector<GameObject*> roots = roots_;
    for (GameObject* r : roots)
        if (!r->persistent_) DestroyNow(r);
}

void World::MakePersistent(GameObject* go) {
    Transform* root = go->transform->root();
    // The mark goes on the root because ClearScene looks at roots only; everything below the root
    // is therefore kept with it.
    root->gameObject->persistent_ = true;
}

// ---- cloning ----------------------------------------------------------------------------------

GameObject* World::Clone(GameObject* original, Transform* parent, bool worldPositionStays) {
    std::map<Handle, Handle> map;
    std::vector<Component*> cloned;
    bool asTemplate = mode_ == Mode::Template || (parent && parent->gameObject->isTemplate_);

    std::function<GameObject*(GameObject*, Transform*)> copy = [&](GameObject* src, Transform* dstParent) {
        auto up = std::unique_ptr<GameObject>(new GameObject(*this, src->name));
        GameObject* dst = up.get();
        dst->isTemplate_ = asTemplate;
        if (asTemplate) {
            templates_.push_back(std::move(up));
        } else {
            dst->storeIndex_ = objects_.size();
            objects_.push_back(std::move(up));
        }
        dst->tag = src->tag;
        dst->layer = src->layer;
        dst->activeSelf_ = src->activeSelf_;
        dst->transform->localPosition_ = src->transform->localPosition_;
        dst->transform->localRotation_ = src->transform->localRotation_;
        dst->transform->localScale_ = src->transform->localScale_;
        map[src->handle()] = dst->handle();
        map[src->transform->handle()] = dst->transform->handle();
        // Index 0 is left out: it is the transform, which the new object already has and whose
        // values were copied above.
        for (size_t i = 1; i < src->components_.size(); i++) {
            std::unique_ptr<Component> c = src->components_[i]->Clone();
            c->gameObject = dst;
            c->transform = dst->transform;
            map[src->components_[i]->handle()] = c->handle();
            cloned.push_back(c.get());
            dst->components_.push_back(std::move(c));
        }
        if (dstParent) {
            dst->transform->parent_ = dstParent;
            dstParent->children_.push_back(dst->transform);
        }
        for (Transform* child : src->transform->children_) copy(child->gameObject, dst->transform);
        return dst;
    };

    // The root is copied without a parent and attached further down. If the new parent lies inside
    // the original, the walk over the original's children therefore never meets the copy.
    GameObject* root = copy(original, nullptr);
    root->name = original->name + "(Clone)";
    LambdaFieldVisitor remap([&](const char*, FieldAccess& f) { f.Remap(map); });
    // This has to wait for the whole tree: a component on the root may refer to a child that had
    // no copy yet when the component was cloned.
    for (Component* c : cloned) c->VisitFields(remap);

    // Placement: under a parent keep the local values (or the world ones); without one, take the
    // original's world placement.
    Transform* t = root->transform;
    Vector3 wp = original->transform->position();
    Quaternion wr = original->transform->rotation();
    Vector3 ws = original->transform->lossyScale();
    if (parent) {
        t->parent_ = parent;
        parent->children_.push_back(t);
        // The fields were set directly, not through the setters, so the transform has to be told
        // that its placement changed.
        t->MarkDirty();
        if (worldPositionStays) {
            // Only position and rotation are taken from the world here; the scale stays the local
            // one.
            t->SetPosition(wp);
            t->SetRotation(wr);
        }
    } else {
        // Without a parent, local and world values are the same. An original at local (1,0,0)
        // under an unrotated, unscaled parent at (10,0,0) gives a copy at (11,0,0).
        t->localPosition_ = wp;
        t->localRotation_ = wr;
        t->localScale_ = ws;
        t->MarkDirty();
        if (!asTemplate) roots_.push_back(root);
    }

    std::function<void(GameObject*, bool)> flags = [&](GameObject* go, bool parentActive) {
        go->activeInHierarchy_ = go->activeSelf_ && parentActive;
        for (Transform* k : go->transform->children_) flags(k->gameObject, go->activeInHierarchy_);
    };
    // The copies took over only activeSelf_, so the resulting state is worked out from the top
    // down, each parent before its children.
    flags(root, parent ? parent->gameObject->activeInHierarchy_ : true);

    if (!asTemplate && mode_ == Mode::Live) {
        std::function<void(GameObject*)> enter = [&](GameObject* go) {
            EnterWorld(go);
            for (Transform* k : go->transform->children_) enter(k->gameObject);
        };
        // The whole tree enters before any of it wakes, so an Awake on the root finds its children
        // in the world already.
        enter(root);
        if (root->activeInHierarchy_) Wake(root);
    }
    return root;
}

// ---- destruction ------------------------------------------------------------------------------

void World::MarkForDestroy(GameObject* go, float delay) {
    if (delay <= 0.0f) {
        // Repeated immediate requests add one entry only. A delayed request does not set
        // destroying_, so the object can still be destroyed sooner; the delayed entry then finds a
        // dead handle and is skipped.
        if (go->destroying_) return;
        go->destroying_ = true;
        // A negative due time means due at the next flush, whatever the clock says. With the clock
        // at 10, a delay of 2.5 is stored as 12.5 instead.
        pendingDestroy_.push_back({go->handle(), -1.0, false});
    } else {
        pendingDestroy_.push_back({go->handle(), clock.time + delay, false});
    }
}

void World::MarkForDestroy(Component* c, float delay) {
    // A GameObject and the hierarchy rely on its transform, so this one component has to live as
    // long as its object.
    if (dynamic_cast<Transform*>(c)) {
        Report::Error("a Transform cannot be destroyed on its own; destroy its object");
        return;
    }
    pendingDestroy_.push_back({c->handle(), delay <= 0.0f ? -1.0 : clock.time + delay, true});
}

void World::DestroyNow(GameObject* go) {
    if (!go) return;
    DestroyTree(go);
}

void World::FlushDestroyed() {
    // An OnDestroy may mark further objects, which the next round takes in the same flush. The
    // limit keeps objects that go on marking others from holding the frame; what remains waits for
    // the next flush.
    for (int guard = 0; guard < 16; guard++) {
        const double now = clock.time;
        // The small margin absorbs rounding: a destroy due at 12.5 is taken at 12.4999995.
        auto isDue = [now](const PendingDestroy& p) { return p.due < 0 || p.due <= now + 1e-6; };
        // Most frames nothing is due (the waiting ones are delayed destroys): a look at each.
        if (std::none_of(pendingDestroy_.begin(), pendingDestroy_.end(), isDue)) break;
        // The due ones come out in order; the others stay, in order, before what the destroys
        // below mark.
        std::vector<PendingDestroy> due;
        // With entries [now, at 12.5, now] and the clock at 10, the first and third move to due
        // and the second slides to index 0, leaving one entry.
        size_t out = 0;
        for (const PendingDestroy& p : pendingDestroy_) {
            if (isDue(p)) due.push_back(p);
            else pendingDestroy_[out++] = p;
        }
        pendingDestroy_.resize(out);
        for (auto& p : due) {
            // Looked up one by one, because destroying an earlier entry may have taken this one
            // along, as a parent does its children.
            Object* o = ObjectTable::Get(p.target);
            if (!o) continue;
            if (p.isComponent) DestroyComponent(static_cast<Component*>(o));
            else DestroyTree(static_cast<GameObject*>(o));
        }
    }
    // Destroying an object does not touch routines_ itself; entries with a dead owner, and those
    // only flagged as stopped, are removed here in one go.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const RoutineEntry& r) { return r.stopped || !ObjectTable::Get(r.owner); }),
                    routines_.end());
}

// Works from the leaves up, so children get OnDestroy before their parent. For each object the
// behaviour calls come first, then OnWorldExit, then the unlinking, and last the release of its
// memory.
void World::DestroyTree(GameObject* go) {
    std::vector<Transform*> kids = go->transform->children_;
    for (Transform* k : kids) {
        Ref<Transform> ref(k);
        if (ref) DestroyTree(k->gameObject);
    }
    Ref<GameObject> self(go);
    if (!self) return;
    for (size_t i = 0; i < go->components_.size(); i++) {
        if (auto* b = go->components_[i]->AsBehaviour()) {
            if (b->enableCalled_) CallDisable(b);
            // A behaviour that never awoke gets no OnDestroy. Clearing awoken_ afterwards prevents
            // a second one and keeps triggers and WakeFixed away from it.
            if (b->awoken_) Guard("OnDestroy", b, [b] { b->OnDestroy(); });
            b->awoken_ = false;
        }
    }
    if (!self) return;
    // children created by OnDestroy go too
    while (!go->transform->children_.empty()) DestroyTree(go->transform->children_.back()->gameObject);
    if (go->inWorld_)
        for (auto& c : go->components_) c->OnWorldExit();
    go->inWorld_ = false;
    if (Transform* p = go->transform->parent_) {
        auto& c = p->children_;
        c.erase(std::remove(c.begin(), c.end(), go->transform), c.end());
        go->transform->parent_ = nullptr;
    } else {
        auto it = std::find(roots_.begin(), roots_.end(), go);
        if (it != roots_.end()) roots_.erase(it);
    }
    RemoveFromStore(go);
}

void World::DestroyComponent(Component* c) {
    GameObject* go = c->gameObject;
    if (auto* b = c->AsBehaviour()) {
        if (b->enableCalled_) CallDisable(b);
        if (b->awoken_) Guard("OnDestroy", b, [b] { b->OnDestroy(); });
        }
    Ref<Component> ref(c);
    if (!ref) return;
    if (go->inWorld_) c->OnWorldExit();
    auto& cs = go->components_;
    cs.erase(std::remove_if(cs.begin(), cs.end(), [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
             cs.end());
    // The raised count tells ForEachBehaviour that the pointers in its call lists may be dead.
    removals_++;
}

void World::RemoveFromStore(GameObject* go) {
    if (go->isTemplate_) {
        auto it = std::find_if(templates_.begin(), templates_.end(), [go](auto& p) { return p.get() == go; });
        if (it != templates_.end()) templates_.erase(it);
        removals_++;
        return;
    }
    // The last object fills the gap: removing index 1 of 5 moves the object from index 4 to 1,
    // updates its storeIndex_ and leaves 4. objects_ is thus not in creation order; roots_ keeps
    // the hierarchy's.
    size_t i = go->storeIndex_;
    if (i >= objects_.size() || objects_[i].get() != go) return;
    // The object is held here until the store is whole again, so code run by its destructor never
    // meets a gap.
    std::unique_ptr<GameObject> dead = std::move(objects_[i]);
    if (i + 1 != objects_.size()) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->storeIndex_ = i;
    }
    objects_.pop_back();
    dead.reset();
    removals_++;
}

void World::RunEndOfFrame() {
    // The list is taken out before the loop, so a function may call AtEndOfFrame without
    // disturbing the walk.
    for (auto& f : std::exchange(endOfFrame_, {})) f();
}

// ---- per-frame passes ---------------------------------------------------------------------------

template <class F>
void World::ForEachBehaviour(CallList& calls, uint8_t idleBit, F&& f) {
    // Calls f for each started, active and enabled behaviour of the list, in order. Entries that
    // are destroyed, turn out not to use this call or asked to sleep are dropped as the list is
    // walked; entries added meanwhile are kept for the next pass.
    //
    // While nothing at all is destroyed, every entry's pointer stays good (one made since the
    // list was last walked was good when it was made), so the walk reads the behaviours straight
    // from the list. Once something was destroyed, each entry is looked up by its handle and
    // its pointer renewed, until a whole walk went by without a removal.
    std::vector<Entry>& list = calls.entries;
    bool trusted = calls.goodAt == removals_;
    const uint64_t startRemovals = removals_;
    size_t n = list.size();
    size_t out = 0;
    auto drop = [idleBit](Behaviour* b) {
        if (!b) return true;
        if (b->idle_ & idleBit) return true;
        if (b->asleep_ & idleBit) {
            // The cleared bit tells WakeFixed that the entry is gone and must be added again. An
            // idle behaviour keeps its bit, since it is not meant to return.
            b->listed_ &= static_cast<uint8_t>(~idleBit);
            return true;
        }
        return false;
    };
    // The entries are read and renewed where they lie (by index: a call may append to the list
    // and move it), and moved only to close a gap left by a dropped one.
    for (size_t i = 0; i < n; i++) {
        Behaviour* b = list[i].b;
        if (!trusted) {
            b = static_cast<Behaviour*>(ObjectTable::Get(list[i].h));
            list[i].b = b;
        }
        if (drop(b)) continue;
        // A behaviour not started, disabled or inactive is passed over but keeps its entry and so
        // its place in the order.
        if (b->started_ && b->enabled_ && b->gameObject->activeInHierarchy_) {
            const uint64_t removals = removals_;
            f(b);
            // Looked up again only when the call destroyed something (it may have been b).
            if (removals_ != removals) {
                trusted = false;
                b = static_cast<Behaviour*>(ObjectTable::Get(list[i].h));
                if (drop(b)) continue;
                list[i].b = b;
            } else if (drop(b)) {
                continue;
            }
        }
        // With [A, B, C] and B dropped, C is copied to index 1 and the list shrinks to two.
        if (out != i) list[out] = list[i];
        out++;
    }
    // Keep what was appended during the pass.
    for (size_t i = n; i < list.size(); i++) list[out++] = list[i];
    list.resize(out);
    // Every pointer kept is good if nothing was destroyed during the walk: those looked up were
    // renewed, the others were good already, and the appended were good when made.
    calls.goodAt = removals_ == startRemovals ? startRemovals : ~0ull;
}

void World::RunStarts() {
    // A Start may enable other behaviours, whose Start then runs in the next round of this same
    // call. After 64 rounds the rest waits for the next call.
    for (int guard = 0; guard < 64 && !pendingStart_.empty(); guard++) {
        std::vector<Handle> batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (Handle h : batch) {
            auto* b = static_cast<Behaviour*>(ObjectTable::Get(h));
            // One that is inactive now leaves the queue without a Start; CallEnable queues it
            // again when it is next enabled.
            if (!b || b->started_ || !b->isActiveAndEnabled()) continue;
            b->started_ = true;
            Guard("Start", b, [b] { b->Start(); });
        }
    }
}

void World::WakeFixed(Behaviour* b) {
    // Cleared even if the behaviour is still listed, which cancels a sleep the walk has not acted
    // on yet.
    b->asleep_ &= static_cast<uint8_t>(~Behaviour::kIdleFixed);
    // Setting the listed bit below makes several wakes before one step add a single entry. One not
    // yet awoken is left to Register, which lists it anyway.
    if (!b->awoken_ || (b->listed_ & Behaviour::kIdleFixed) || (b->idle_ & Behaviour::kIdleFixed)) return;
    b->listed_ |= Behaviour::kIdleFixed;
    fixedWake_.push_back({b->handle(), b->order_, b});
}

void World::RunFixedUpdate() {
    if (!fixedWake_.empty()) {
        // The woken rejoin at their places in wake order.
        auto byOrder = [](const Entry& a, const Entry& b) { return a.order < b.order; };
        std::sort(fixedWake_.begin(), fixedWake_.end(), byOrder);
        std::vector<Entry>& list = fixedList_.entries;
        // Kept as an index, because the insert may move the list and make iterators useless.
        const auto mid = static_cast<std::ptrdiff_t>(list.size());
        list.insert(list.end(), fixedWake_.begin(), fixedWake_.end());
        // Both parts must be sorted. Orders 1, 4, 7 with 5 and 2 woken become 1, 4, 7, 2, 5 after
        // the sort and insert, and 1, 2, 4, 5, 7 here.
        std::inplace_merge(list.begin(), list.begin() + mid, list.end(), byOrder);
        fixedWake_.clear();
    }
    ForEachBehaviour(fixedList_, Behaviour::kIdleFixed, [this](Behaviour* b) { Guard("FixedUpdate", b, [b] { b->FixedUpdate(); }); });
}
void World::RunUpdate() {
    // A behaviour awoken during this pass is appended to the list and gets no Update before a
    // later pass, and then only once RunStarts has started it.
    ForEachBehaviour(updateList_, Behaviour::kIdleUpdate, [this](Behaviour* b) { Guard("Update", b, [b] { b->Update(); }); });
}
void World::RunLateUpdate() {
    ForEachBehaviour(lateList_, Behaviour::kIdleLate, [this](Behaviour* b) { Guard("LateUpdate", b, [b] { b->LateUpdate(); }); });
}
void World::RunGUI() {
    ForEachBehaviour(guiList_, Behaviour::kIdleGUI, [this](Behaviour* b) { Guard("OnGUI", b, [b] { b->OnGUI(); }); });
}

void World::DispatchTrigger(GameObject& self, Collider& other, Handle otherHandle, bool enter) {
    GameObject* go = &self;
    for (size_t i = 0; i < go->components_.size(); i++) {
        auto* b = go->components_[i]->AsBehaviour();
        // Only awoken_ is asked for, so a disabled behaviour still receives triggers.
        if (!b || !b->awoken_) continue;
        // Checked before each call, as the previous handler may have destroyed the other collider.
        // The handle comes in separately because it could not be read from a dead one.
        if (!ObjectTable::Get(otherHandle)) return;
        Guard(enter ? "OnTriggerEnter" : "OnTriggerExit", b, [&] {
            if (enter) b->OnTriggerEnter(other);
            else b->OnTriggerExit(other);
        });
    }
}
