#pragma once
// The component registry: each component class registers once, with its field list (what scene
// files may set and the snapshot may read), its callable operations (button handlers, delayed
// calls by name) and its shared static values.
//
//   BR_COMPONENT(Loading) {
//       c.shared("levelName", &Loading::levelName);
//   }
//
// A family of names is one call: `c.opIndexed("Level", 1, n, [](Levelbtns& s, int k) { s.startLevel(k); })`
// registers Level1..LevelN. A range the game learns only at start-up (from a data file) is
// taken when the registry describes every class again then (`describeAgain`). The fields a base class gives
// all its subclasses are listed once, by a `describeBase(ClassBuilder<Base>&)` beside the base class, and
// taken with `c.base<Base>()`.
#include <concepts>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/FieldCodec.h"

namespace br {

class Component;
class Gui;
class Sequence;

struct FieldInfo {
    std::string name;
    // The value's kind as its codec names it ("float", "vec3", "ref<GameObject>", "list<string>"):
    // asked when printed, as a referenced class may register after this one.
    std::string (*type)() = nullptr;
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
    std::function<nlohmann::json(const Component&)> write;
    // The scene object a reference field points at (for "Component.field" targets), else null.
    std::function<GameObject*(const Component&)> referent;
};

struct OperationInfo {
    std::string name;
    std::function<void(Component&, const std::string& argument)> call;
};

struct SharedInfo {
    std::string name;
    std::string (*type)() = nullptr;
    std::function<nlohmann::json()> get;
    std::function<GameObject*()> referent;  // the scene object it points at, else null
    // Puts back the value the variable had when the class registered (none for constants).
    std::function<void()> reset;
    // Sets a plain value (number, text, vector) from what `get` gave; none for constants and references.
    std::function<bool(const nlohmann::json&)> set;
};

// A reference the component sets while it runs (not from scene files), e.g. the bus it spawned.
struct StateInfo {
    std::string name;
    std::function<GameObject*(const Component&)> referent;
};

// Per-frame hooks a class overrides; the engine only visits components that have the hook.
enum HookBits : unsigned { kHookFixed = 1, kHookUpdate = 2, kHookLate = 4, kHookGui = 8 };

struct ClassInfo {
    std::string name;
    int index = -1;  // place in the registry (dense, from 0); -1 for a class outside it
    unsigned hooks = kHookFixed | kHookUpdate | kHookLate | kHookGui;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<SharedInfo> shared;
    std::vector<StateInfo> state;
    // Lists the fields, operations, shared values and state references again (the class's
    // BR_COMPONENT body), e.g. when the number of levels a family of names follows is known.
    std::function<void(ClassInfo&)> describe;

    const FieldInfo* field(const std::string& n) const;
    const StateInfo* stateRef(const std::string& n) const;
    const SharedInfo* sharedValue(const std::string& n) const;
    const OperationInfo* operation(const std::string& n) const;
};

class Registry {
public:
    static Registry& instance();
    ClassInfo& add(const std::string& name, std::type_index type);
    const ClassInfo* find(const std::string& name) const;
    const ClassInfo* find(std::type_index type) const;
    // In registration order by name (sorted), for the snapshot.
    std::vector<const ClassInfo*> all() const;
    // Every class with its fields (and their types), operations, shared values and state
    // references: what scene files and the runner may name. `busride --registry` prints it.
    nlohmann::json describe() const;
    // Every shared value back to its initial value, as at the game's start: tests that start
    // engine after engine in one process begin each from the same state.
    void resetShared();
    // Every class describes itself again, as it did at registration: for families of names whose
    // range the game learns at start-up (the catalogue's levels and buses). Shared values go back to
    // their initial values first, which the new descriptions then keep as theirs.
    void describeAgain();

private:
    std::vector<std::unique_ptr<ClassInfo>> classes_;
};

template <class C>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    // `member` may belong to a base class of C (`enabled`).
    template <class T, class B>
    ClassBuilder& field(const std::string& name, T B::*member) {
        static_assert(std::is_base_of_v<B, C>);
        return fieldAt<T>(name, [member](C& c) -> T& { return c.*member; });
    }

    // Fields `prefix` + first .. `prefix` + last, e.g. Lock2..Lock20; `at(self, k)` is field k.
    template <class F>
    requires std::is_lvalue_reference_v<std::invoke_result_t<F, C&, int>> ClassBuilder& fieldIndexed(
        const std::string& prefix, int first, int last, F at) {
        using T = std::remove_reference_t<std::invoke_result_t<F, C&, int>>;
        for (int k = first; k <= last; ++k)
            fieldAt<T>(prefix + std::to_string(k), [at, k](C& c) -> T& { return at(c, k); });
        return *this;
    }

    // The fields of base class B, as its `describeBase(ClassBuilder<B>&)` lists them.
    template <class B>
    ClassBuilder& base() {
        static_assert(std::is_base_of_v<B, C> && !std::is_same_v<B, C>);
        ClassInfo fields;
        ClassBuilder<B> b(fields);
        describeBase(b);  // found beside B
        // B's accessors take the component as a B, which a C is.
        for (auto& f : fields.fields) info_.fields.push_back(std::move(f));
        return *this;
    }

    // A shared value: a static field of the class, listed in the snapshot as "Class.name".
    template <class T>
    ClassBuilder& shared(const std::string& name, T* variable) {
        using Codec = FieldCodec<std::remove_const_t<T>>;
        std::function<void()> reset;
        std::function<bool(const nlohmann::json&)> set;
        if constexpr (!std::is_const_v<T>) {
            reset = [variable, initial = *variable] { *variable = initial; };
            using V = std::remove_const_t<T>;
            if constexpr (std::is_arithmetic_v<V> || std::is_same_v<V, std::string> ||
                          std::is_same_v<V, std::optional<std::string>> || std::is_same_v<V, glm::vec2> ||
                          std::is_same_v<V, glm::vec3>)
                set = [variable](const nlohmann::json& j) {
                    try {
                        LoadContext ctx;
                        Codec::read(j, ctx, *variable);
                        return true;
                    } catch (const std::exception&) {
                        return false;
                    }
                };
        }
        info_.shared.push_back({name, &Codec::typeName, [variable] { return Codec::write(*variable); },
                                [variable] { return Codec::referent(*variable); }, std::move(reset),
                                std::move(set)});
        return *this;
    }

    // Working state that points at a scene object: not read from scene files, but reachable as
    // "Class.name" by the runner's targets and the snapshot's objects.
    template <class T, class B>
    ClassBuilder& state(const char* name, T B::*member) {
        static_assert(std::is_base_of_v<B, C>);
        info_.state.push_back({name, [member](const Component& c) -> GameObject* {
                                   return FieldCodec<T>::referent(static_cast<const C&>(c).*member);
                               }});
        return *this;
    }

    // An operation from a lambda or a free function taking the component.
    template <class F>
    requires(std::is_invocable_v<F, C&> &&
             !std::is_member_function_pointer_v<F>) ClassBuilder& op(const std::string& name, F fn) {
        info_.operations.push_back(
            {name, [fn](Component& c, const std::string&) { fn(static_cast<C&>(c)); }});
        return *this;
    }
    // Operations `prefix` + first .. `prefix` + last: `fn(self, k)` runs operation k.
    template <class F>
    requires std::is_invocable_v<F, C&, int> ClassBuilder& opIndexed(const std::string& prefix, int first,
                                                                     int last, F fn) {
        for (int k = first; k <= last; ++k) op(prefix + std::to_string(k), [fn, k](C& c) { fn(c, k); });
        return *this;
    }

    ClassBuilder& op(const char* name, void (C::*fn)()) {
        info_.operations.push_back(
            {name, [fn](Component& c, const std::string&) { (static_cast<C&>(c).*fn)(); }});
        return *this;
    }
    ClassBuilder& op(const char* name, void (C::*fn)(std::string)) {
        info_.operations.push_back(
            {name, [fn](Component& c, const std::string& a) { (static_cast<C&>(c).*fn)(a); }});
        return *this;
    }
    ClassBuilder& op(const char* name, void (C::*fn)(const std::string&)) {
        info_.operations.push_back(
            {name, [fn](Component& c, const std::string& a) { (static_cast<C&>(c).*fn)(a); }});
        return *this;
    }
    // An operation that is a timed sequence: calling it by name starts the sequence.
    ClassBuilder& op(const char* name, Sequence (C::*fn)());

private:
    // A field reached through `at(self)`; write and referent only read through it, so one
    // accessor serves the const paths as well.
    template <class T, class At>
    ClassBuilder& fieldAt(std::string name, At at) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = &FieldCodec<T>::typeName;
        f.read = [at](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            FieldCodec<T>::read(j, ctx, at(static_cast<C&>(c)));
        };
        f.write = [at](const Component& c) {
            return FieldCodec<T>::write(at(const_cast<C&>(static_cast<const C&>(c))));
        };
        f.referent = [at](const Component& c) -> GameObject* {
            return FieldCodec<T>::referent(at(const_cast<C&>(static_cast<const C&>(c))));
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    ClassInfo& info_;
};

template <class C>
bool registerComponent(const char* name, void (*describe)(ClassBuilder<C>&)) {
    static_assert(std::is_base_of_v<Component, C>);
    ClassInfo& info = Registry::instance().add(name, typeid(C));
    info.create = [] { return std::static_pointer_cast<Component>(std::make_shared<C>()); };
    // A hook still declared by Component itself is not overridden anywhere up to C.
    info.hooks = (std::is_same_v<decltype(&C::fixedUpdate), void (Component::*)()> ? 0u : kHookFixed) |
                 (std::is_same_v<decltype(&C::update), void (Component::*)()> ? 0u : kHookUpdate) |
                 (std::is_same_v<decltype(&C::lateUpdate), void (Component::*)()> ? 0u : kHookLate) |
                 (std::is_same_v<decltype(&C::onGUI), void (Component::*)(Gui&)> ? 0u : kHookGui);
    info.describe = [describe](ClassInfo& i) {
        ClassBuilder<C> b(i);
        describe(b);
    };
    info.describe(info);
    return true;
}

}  // namespace br

#define BR_COMPONENT(C)                                                                                      \
    static void br_describe_##C(::br::ClassBuilder<C>& c);                                                   \
    [[maybe_unused]] static const bool br_registered_##C = ::br::registerComponent<C>(#C, &br_describe_##C); \
    static void br_describe_##C([[maybe_unused]] ::br::ClassBuilder<C>& c)

#include "platform/core/Component.h"
#include "platform/time/Sequence.h"

template <class C>
br::ClassBuilder<C>& br::ClassBuilder<C>::op(const char* name, Sequence (C::*fn)()) {
    info_.operations.push_back(
        {name, [fn](Component& c, const std::string&) { c.startSequence((static_cast<C&>(c).*fn)()); }});
    return *this;
}
