/*
 * Gives JSON access to typed C++ fields through one small interface, so that tools need not know a
 * component's types. FIELDS generates a VisitFields that hands each listed member to a
 * FieldVisitor, which wraps it in a temporary FieldAccess; that in turn picks the conversion for
 * the member's type at compile time. CALLS and ROUTINES build similar name lookups for methods,
 * and COMPONENT uses the address of a static per type as that type's identity. References cross
 * the JSON border as paths but are held as handles, which cloning rewrites through Remap.
 */
#pragma once
// Field listing: each behaviour names its fields once (FIELDS), and the driver, the inspector,
// the tests and template instantiation all see the same list. A field is read and written as
// JSON; references read as the object's path (or null) and are written from a path.
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include "platform/core/Macros.h"
#include "platform/core/Object.h"

using json = nlohmann::json;
class GameObject;
class Component;

/// Path of an object from its root ("Canvas/GameOverPanel"); components give their object's path.
std::string ObjectPath(const Object* o);
/// The live object at a path (inactive ones included), or nullptr.
GameObject* FindByPath(std::string_view path);
/// The component of a type name on an object, or nullptr.
Component* FindComponentByTypeName(GameObject* go, std::string_view type);

/// One field seen through reflection.
class FieldAccess {
public:
    virtual ~FieldAccess() = default;
    virtual json Get() const = 0;
    /// Writes the field; false with a reason when the value does not fit the field.
    virtual bool Set(const json& value, std::string& error) = 0;
    /// Replaces references to the keys of `map` by the mapped handles (used when cloning).
    virtual void Remap(const std::map<Handle, Handle>& map) { (void)map; }
};

namespace fields {

// These traits are false for a general type; the specialisations match the wrapper and expose what
// it holds as `type`, which the conversions below use to recurse.
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using type = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using type = T; };
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type { using type = T; };

// Declared ahead for FromJson, since GameObject and Component are only forward-declared here. It
// gives the object that a Ref<T> should hold for `go`; nullptr makes FromJson refuse the path.
template <class T> Object* ResolveTarget(GameObject* go);

// Picks the form from the static type. Enums go out as their number and quaternions as x, y, z, w.
// Vectors and optionals recurse, so a vector of references becomes an array of paths and nulls.
template <class T>
json ToJson(const T& v) {
    if constexpr (std::is_same_v<T, bool>) return v;
    else if constexpr (std::is_enum_v<T>) return static_cast<long long>(v);
    else if constexpr (std::is_arithmetic_v<T>) return v;
    else if constexpr (std::is_same_v<T, std::string>) return v;
    else if constexpr (std::is_same_v<T, glm::vec2>) return json::array({v.x, v.y});
    else if constexpr (std::is_same_v<T, glm::vec3>) return json::array({v.x, v.y, v.z});
    else if constexpr (std::is_same_v<T, glm::vec4>) return json::array({v.x, v.y, v.z, v.w});
    else if constexpr (std::is_same_v<T, glm::quat>) return json::array({v.x, v.y, v.z, v.w});
    else if constexpr (IsRef<T>::value) {
        // A reference with no object behind it reads as null, which is also the value FromJson
        // takes to clear one.
        Object* o = v.object();
        if (!o) return nullptr;
        return ObjectPath(o);
    } else if constexpr (IsVector<T>::value) {
        json a = json::array();
        // The element type is named rather than deduced, because an element of std::vector<bool>
        // may be a proxy object and not a bool.
        for (const auto& e : v) a.push_back(ToJson<typename IsVector<T>::type>(e));
        return a;
    } else if constexpr (IsOptional<T>::value) {
        if (!v) return nullptr;
        return ToJson<typename IsOptional<T>::type>(*v);
    } else {
        // A type with no conversion still shows up in listings under this fixed text, while
        // FromJson refuses to write it.
        return "<opaque>";
    }
}

// Every branch checks the whole value before it touches `out`, so a failed write leaves the field
// as it was and puts the reason in `err`. New branches must keep to this.
template <class T>
bool FromJson(const json& j, T& out, std::string& err) {
    // This has to come before the integer branch, since bool counts as an integral type in C++ and
    // would otherwise accept numbers.
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) { err = "expected a boolean"; return false; }
        out = j.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
        if (!j.is_number_integer()) { err = "expected an integer"; return false; }
        // Only values the field holds exactly: nothing wraps round.
        using Int = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
        // The JSON library keeps unsigned and signed integers apart, and reading a huge unsigned
        // one as signed would wrap, so each kind gets its own test. For a uint8_t field, 300 fails
        // against the maximum 255, and -1 takes the signed path and fails in_range. For an enum
        // the limits are those of its underlying type, not its list of enumerators.
        const bool fits = j.is_number_unsigned()
                              ? j.get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<Int>::max())
                              : std::in_range<Int>(j.get<long long>());
        if (!fits) {
            err = "expected an integer from " + std::to_string(std::numeric_limits<Int>::min()) + " to " +
                  std::to_string(std::numeric_limits<Int>::max());
            return false;
        }
        out = static_cast<T>(j.is_number_unsigned() ? static_cast<Int>(j.get<unsigned long long>())
                                                    : static_cast<Int>(j.get<long long>()));
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) { err = "expected a number"; return false; }
        // The test follows the conversion to the field's own type: 1e300 is finite as a double but
        // becomes infinite as a float, and is refused.
        const T v = static_cast<T>(j.get<double>());
        if (!std::isfinite(v)) { err = "expected a number within the field's range"; return false; }
        out = v;
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) { err = "expected a string"; return false; }
        out = j.get<std::string>();
        return true;
    } else if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                         std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>) {
        constexpr int n = std::is_same_v<T, glm::vec2> ? 2 : std::is_same_v<T, glm::vec3> ? 3 : 4;
        if (!j.is_array() || j.size() != n) { err = "expected an array of " + std::to_string(n) + " numbers"; return false; }
        // All numbers are checked before the second loop assigns any, so [1, 2, "x"] does not
        // leave a vec3 half written.
        for (int i = 0; i < n; i++)
            if (!j[i].is_number() || !std::isfinite(static_cast<float>(j[i].get<double>()))) {
                err = "expected numbers within the range of a float";
                return false;
            }
        for (int i = 0; i < n; i++) out[i] = static_cast<float>(j[i].get<double>());
        return true;
    } else if constexpr (IsRef<T>::value) {
        if (j.is_null()) { out = T(); return true; }
        if (!j.is_string()) { err = "expected an object path or null"; return false; }
        // The path is looked up once, at the time of writing, and only the target's handle is
        // stored. An object that does not exist yet therefore cannot be named, and a later rename
        // does not change what the field refers to.
        GameObject* go = FindByPath(j.get<std::string>());
        if (!go) { err = "no object at path " + j.get<std::string>(); return false; }
        Object* target = ResolveTarget<typename IsRef<T>::type>(go);
        if (!target) { err = "the object at that path has no such component"; return false; }
        out.SetHandle(target->handle());
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) { err = "expected an array"; return false; }
        // Elements gather in a temporary, so one bad element rejects the whole array. On success
        // the new array replaces the old contents rather than adding to them.
        T tmp;
        for (const auto& e : j) {
            typename IsVector<T>::type v{};
            if (!FromJson(e, v, err)) return false;
            tmp.push_back(v);
        }
        out = std::move(tmp);
        return true;
    } else if constexpr (IsOptional<T>::value) {
        // Null empties the optional itself and is not passed on to the inner type, so for an
        // optional reference it means "no value" and not "a null reference".
        if (j.is_null()) { out.reset(); return true; }
        typename IsOptional<T>::type v{};
        if (!FromJson(j, v, err)) return false;
        out = v;
        return true;
    } else {
        (void)j; (void)out;
        err = "this field cannot be written";
        return false;
    }
}

// A cloned component starts as a plain copy, so its references still name the original's objects.
// With a map of A to A', a field holding A moves to A', while one holding B, which is not in the
// map, goes on naming B. Only references held directly or as elements of a vector are followed;
// other types are left alone.
template <class T>
void RemapValue(T& v, const std::map<Handle, Handle>& map) {
    if constexpr (IsRef<T>::value) {
        auto it = map.find(v.handle());
        if (it != map.end()) v.SetHandle(it->second);
    } else if constexpr (IsVector<T>::value && IsRef<typename IsVector<T>::type>::value) {
        for (auto& e : v) RemapValue(e, map);
    } else {
        (void)v; (void)map;
    }
}

// Holds a C++ reference to the member itself, so Set and Remap change the live component, and the
// access must not outlive it.
template <class T>
class FieldAccessImpl final : public FieldAccess {
public:
    explicit FieldAccessImpl(T& ref) : ref_(ref) {}
    json Get() const override { return ToJson(ref_); }
    bool Set(const json& value, std::string& error) override { return FromJson(value, ref_, error); }
    void Remap(const std::map<Handle, Handle>& map) override { RemapValue(ref_, map); }

private:
    T& ref_;
};

} // namespace fields

/// Receives every field of a component in declaration order.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void OnField(const char* name, FieldAccess& field) = 0;
    // The access object lives on the stack for the length of this one call. OnField must use it at
    // once and not keep its address.
    template <class T>
    void Visit(const char* name, T& ref) {
        fields::FieldAccessImpl<T> access(ref);
        OnField(name, access);
    }
};

/// A visitor from a lambda.
class LambdaFieldVisitor : public FieldVisitor {
public:
    explicit LambdaFieldVisitor(std::function<void(const char*, FieldAccess&)> f) : f_(std::move(f)) {}
    void OnField(const char* name, FieldAccess& field) override { f_(name, field); }

private:
    std::function<void(const char*, FieldAccess&)> f_;
};

// The member's C++ name is also its public field name, so renaming a member changes what tools
// have to ask for.
#define TW_VISIT_ONE(v, f) v.Visit(#f, f);
// Expands to one comparison per listed method inside CallByName. The method is called with no
// arguments and its result is dropped; an unmatched name falls through to the final `return
// false`.
#define TW_CALL_ONE(n, m) if (n == #m) { this->m(); return true; }
// Same pattern, but the method's result is handed back in `out`, so a listed method must return
// something assignable to a Routine. Calling it here only makes the routine; the caller decides
// what to do with it.
#define TW_ROUTINE_ONE(n, m) if (n == #m) { out = this->m(); return true; }

/// Names a component type: its type name (for the driver and GetComponent by name) and cloning.
#define COMPONENT(T)                                                                   \
public:                                                                                \
    static constexpr const char* StaticTypeName() { return #T; }                       \
    static const void* StaticTypeTag() {                                               \
        static const char tag = 0;                                                     \
        return &tag;                                                                   \
    }                                                                                  \
    const void* TypeTag() const override { return StaticTypeTag(); }                   \
    const char* TypeName() const override { return #T; }                               \
    std::unique_ptr<Component> Clone() const override { return std::make_unique<T>(*this); }

/// COMPONENT plus the list of fields the driver, the inspector and cloning see.
#define FIELDS(T, ...)                                                                 \
    COMPONENT(T)                                                                       \
    void VisitFields(FieldVisitor& visitor) override {                                 \
        TW_FOR_EACH(TW_VISIT_ONE, visitor, __VA_ARGS__)                                \
    }

/// The methods a behaviour lets timed calls (Invoke) reach by name.
#define CALLS(...)                                                                     \
    bool CallByName(std::string_view callName) override {                              \
        TW_FOR_EACH(TW_CALL_ONE, callName, __VA_ARGS__)                                \
        return false;                                             \
    }

/// The routines a behaviour lets StartCoroutine reach by name.
#define ROUTINES(...)                                                                  \
    bool MakeRoutine(std::string_view callName, Routine& out) override {               \
        TW_FOR_EACH(TW_ROUTINE_ONE, callName, __VA_ARGS__)                             \
        return false;                                       \
    }
