#pragma once
// The component registry: each component class registers once, with its field list (what scene
// files may set and the snapshot may read), its callable operations (button handlers, delayed
// calls by name) and its shared static values.
//
//   BR_COMPONENT(Loading) {
//       c.shared("levelName", &Loading::levelName);
//   }
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/FieldCodec.h"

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
    unsigned hooks = kHookFixed | kHookUpdate | kHookLate | kHookGui;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<SharedInfo> shared;
    std::vector<StateInfo> state;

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

private:
    std::vector<std::unique_ptr<ClassInfo>> classes_;
};

template <class C>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    // `member` may belong to a base class of C (shared fields of UI elements, `enabled`).
    template <class T, class B>
    ClassBuilder& field(const char* name, T B::*member) {
        static_assert(std::is_base_of_v<B, C>);
        FieldInfo f;
        f.name = name;
        f.type = &FieldCodec<T>::typeName;
        f.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            FieldCodec<T>::read(j, ctx, static_cast<C&>(c).*member);
        };
        f.write = [member](const Component& c) { return FieldCodec<T>::write(static_cast<const C&>(c).*member); };
        f.referent = [member](const Component& c) -> GameObject* {
            return FieldCodec<T>::referent(static_cast<const C&>(c).*member);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A shared value: a static field of the class, listed in the snapshot as "Class.name".
    template <class T>
    ClassBuilder& shared(const char* name, T* variable) {
        using Codec = FieldCodec<std::remove_const_t<T>>;
        info_.shared.push_back({name, &Codec::typeName, [variable] { return Codec::write(*variable); },
                                [variable] { return Codec::referent(*variable); }});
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

    ClassBuilder& op(const char* name, void (C::*fn)()) {
        info_.operations.push_back({name, [fn](Component& c, const std::string&) { (static_cast<C&>(c).*fn)(); }});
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
    ClassBuilder<C> b(info);
    describe(b);
    return true;
}

}  // namespace br

#define BR_COMPONENT(C)                                                                    \
    static void br_describe_##C(::br::ClassBuilder<C>& c);                                 \
    [[maybe_unused]] static const bool br_registered_##C =                                 \
        ::br::registerComponent<C>(#C, &br_describe_##C);                                  \
    static void br_describe_##C([[maybe_unused]] ::br::ClassBuilder<C>& c)

#include "platform/Component.h"
#include "platform/Sequence.h"

template <class C>
br::ClassBuilder<C>& br::ClassBuilder<C>::op(const char* name, Sequence (C::*fn)()) {
    info_.operations.push_back(
        {name, [fn](Component& c, const std::string&) { c.startSequence((static_cast<C&>(c).*fn)()); }});
    return *this;
}
