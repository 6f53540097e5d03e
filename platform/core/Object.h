#pragma once
// Identity and safe references for everything that lives in a scene.
//
// Every GameObject and Component is an Object with a handle in one global table. A Ref<T> holds
// only the handle: once its object is destroyed the Ref reads as empty (operator bool is false,
// get() is nullptr). Using an empty Ref with -> throws MissingReference, which the engine catches
// around every behaviour call and logs, so a missing object never becomes undefined behaviour.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

struct Handle {
    uint32_t index = 0; ///< 0 = none
    uint32_t gen = 0;
    bool operator==(const Handle&) const = default;
    bool operator<(const Handle& o) const { return index != o.index ? index < o.index : gen < o.gen; }
    explicit operator bool() const { return index != 0; }
};

class Object;

struct ObjectSlot {
    Object* ptr = nullptr;
    uint32_t gen = 1;
};

/// The table every live Object is registered in.
class ObjectTable {
public:
    static Handle Add(Object* o);
    static void Remove(Handle h);
    static Object* Get(Handle h) {
        if (h.index == 0 || h.index >= slots_.size()) return nullptr;
        const ObjectSlot& s = slots_[h.index];
        return s.gen == h.gen ? s.ptr : nullptr;
    }
    static size_t LiveCount();

private:
    static inline std::vector<ObjectSlot> slots_ = std::vector<ObjectSlot>(1); ///< index 0 is never used
    static inline std::vector<uint32_t> freeList_;
};

/// Base of GameObject and Component: a handle, and nothing copied but the value fields of
/// derived classes (a copy is a new object with its own handle).
class Object {
public:
    Object() : handle_(ObjectTable::Add(this)) {}
    Object(const Object&) : handle_(ObjectTable::Add(this)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { ObjectTable::Remove(handle_); }
    Handle handle() const { return handle_; }

private:
    Handle handle_;
};

/// Thrown when code uses an empty or destroyed reference.
class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Untyped part of Ref<T>, used by reflection to list and remap references.
class RefBase {
public:
    Handle handle() const { return h_; }
    Object* object() const { return ObjectTable::Get(h_); }
    void SetHandle(Handle h) { h_ = h; }

protected:
    Handle h_;
};

/// A reference to a GameObject or Component that reads as empty once the object is destroyed.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { if (p) h_ = static_cast<const Object*>(p)->handle(); }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) { h_ = o.handle(); }

    T* get() const { return static_cast<T*>(ObjectTable::Get(h_)); }
    T* operator->() const {
        T* p = get();
        if (!p) throw MissingReference("a reference to a missing or destroyed object was used");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
};
