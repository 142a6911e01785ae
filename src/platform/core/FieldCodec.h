#pragma once
// How a field value is read from a scene file and written to the snapshot. Each field type has a
// FieldCodec; engine types (textures, materials, button bindings) add theirs next to their own
// definitions. References to scene objects are paths ("/Levels/Level3/BusStop_1") resolved after
// the whole file has been built.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"

namespace br {

class GameObject;
class Component;

// A scene or prefab file that cannot be used; the message names the file and the place in it.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LoadContext {
    std::string file;                             // file being loaded, for messages
    std::vector<std::string> place;               // place inside it, e.g. objects 2 components 0 speed
    std::vector<GameObject*> roots;               // tops of the tree being loaded, for paths
    std::vector<std::function<void()>> deferred;  // reference resolutions, run after building
    // The tops once built, for children built later (SceneLoader); made when the first such is met.
    std::shared_ptr<std::vector<std::weak_ptr<GameObject>>> laterRoots;

    // The place as a path, e.g. /objects/2/components/0/speed (only built for messages).
    std::string where() const;
    // Enters a part of the place for as long as it lives.
    struct Scope {
        LoadContext& ctx;
        Scope(LoadContext& c, std::string part) : ctx(c) { ctx.place.push_back(std::move(part)); }
        ~Scope() { ctx.place.pop_back(); }
    };
    [[noreturn]] void fail(const std::string& message) const;
    [[noreturn]] void failAt(const std::vector<std::string>& at, const std::string& message) const;
    // "/Root/Child/Leaf" within the tree being loaded; nullptr when no such object.
    GameObject* resolvePath(const std::string& path) const;
};

// Component lookups that FieldCodec needs without pulling in GameObject.h.
std::vector<Component*> componentsOf(GameObject& object);
GameObject* ownerOf(Component& component);
const std::string& nameOf(const GameObject& object);
// The name a component class is registered under ("Component" when it is not registered), for the
// type names the registry prints.
std::string registeredName(std::type_index type);

template <class T, class Enable = void>
struct FieldCodec;

// A JSON number as a float; a value beyond the float range is an error, not undefined behaviour.
inline float readFloat(const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.fail("expected a number");
    const double d = j.get<double>();
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
        ctx.fail("the number is out of range");
    return static_cast<float>(d);
}

template <class T>
struct ArithmeticCodec {
    static void read(const nlohmann::json& j, LoadContext& ctx, T& v) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) ctx.fail("expected true or false");
            v = j.get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer()) ctx.fail("expected an integer");
            const bool fits = j.is_number_unsigned()
                                  ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                                  : std::in_range<T>(j.get<int64_t>());
            if (!fits) ctx.fail("the integer is out of range");
            v = j.get<T>();
        } else if constexpr (std::is_same_v<T, float>) {
            v = readFloat(j, ctx);
        } else {
            if (!j.is_number()) ctx.fail("expected a number");
            v = j.get<T>();
        }
    }
    static nlohmann::json write(const T& v) { return v; }
    static GameObject* referent(const T&) { return nullptr; }
    static std::string typeName() {
        if constexpr (std::is_same_v<T, bool>)
            return "bool";
        else if constexpr (std::is_integral_v<T>)
            return "int";
        else if constexpr (std::is_same_v<T, float>)
            return "float";
        else
            return "double";
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T>>> : ArithmeticCodec<T> {};

template <>
struct FieldCodec<std::string> {
    static void read(const nlohmann::json& j, LoadContext& ctx, std::string& v) {
        if (!j.is_string()) ctx.fail("expected a text");
        v = j.get<std::string>();
    }
    static nlohmann::json write(const std::string& v) { return v; }
    static GameObject* referent(const std::string&) { return nullptr; }
    static std::string typeName() { return "string"; }
};

// A text that may be unset: null in files and snapshots.
template <>
struct FieldCodec<std::optional<std::string>> {
    static void read(const nlohmann::json& j, LoadContext& ctx, std::optional<std::string>& v) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string()) ctx.fail("expected a text or null");
        v = j.get<std::string>();
    }
    static nlohmann::json write(const std::optional<std::string>& v) {
        return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
    }
    static GameObject* referent(const std::optional<std::string>&) { return nullptr; }
    static std::string typeName() { return "optional<string>"; }
};

template <int N>
struct VecCodec {
    using V = glm::vec<N, float, glm::defaultp>;
    static void read(const nlohmann::json& j, LoadContext& ctx, V& v) {
        if (!j.is_array() || j.size() != static_cast<size_t>(N))
            ctx.fail("expected an array of " + std::to_string(N) + " numbers");
        for (int i = 0; i < N; ++i) {
            if (!j[i].is_number()) ctx.fail("expected an array of numbers");
            v[i] = readFloat(j[i], ctx);
        }
    }
    static nlohmann::json write(const V& v) {
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    static GameObject* referent(const V&) { return nullptr; }
    static std::string typeName() { return "vec" + std::to_string(N); }
};
template <>
struct FieldCodec<glm::vec2> : VecCodec<2> {};
template <>
struct FieldCodec<glm::vec3> : VecCodec<3> {};

// Colours: [r, g, b, a] numbers 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<glm::vec4> {
    static void read(const nlohmann::json& j, LoadContext& ctx, glm::vec4& v);
    static nlohmann::json write(const glm::vec4& v) { return VecCodec<4>::write(v); }
    static GameObject* referent(const glm::vec4&) { return nullptr; }
    static std::string typeName() { return "color"; }
};
bool parseHexColor(const std::string& text, glm::vec4& out);

template <>
struct FieldCodec<Rect> {
    static void read(const nlohmann::json& j, LoadContext& ctx, Rect& r) {
        glm::vec4 v;
        VecCodec<4>::read(j, ctx, v);
        r = {v.x, v.y, v.z, v.w};
    }
    static nlohmann::json write(const Rect& r) { return {r.x, r.y, r.width, r.height}; }
    static GameObject* referent(const Rect&) { return nullptr; }
    static std::string typeName() { return "rect"; }
};

template <>
struct FieldCodec<nlohmann::json> {
    static void read(const nlohmann::json& j, LoadContext&, nlohmann::json& v) { v = j; }
    static nlohmann::json write(const nlohmann::json& v) { return v; }
    static GameObject* referent(const nlohmann::json&) { return nullptr; }
    static std::string typeName() { return "json"; }
};

// A scene object (or its transform): a path, or null.
template <>
struct FieldCodec<Ref<GameObject>> {
    static void read(const nlohmann::json& j, LoadContext& ctx, Ref<GameObject>& v);
    static nlohmann::json write(const Ref<GameObject>& v);
    static GameObject* referent(const Ref<GameObject>& v) { return v.get(); }
    static std::string typeName() { return "ref<GameObject>"; }
};

// A component: the path of its object; the component of that type on it.
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static void read(const nlohmann::json& j, LoadContext& ctx, Ref<C>& v) {
        if (!j.is_null() && !j.is_string()) ctx.fail("expected an object path or null");
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        const std::string path = j.get<std::string>();
        ctx.deferred.push_back([&v, path, &ctx, at = ctx.place] {
            GameObject* o = ctx.resolvePath(path);
            C* c = nullptr;
            if (o)
                for (Component* each : componentsOf(*o))
                    if ((c = dynamic_cast<C*>(each))) break;
            if (!c) ctx.failAt(at, "\"" + path + "\" has no component of the field's type");
            v = c;
        });
    }
    static nlohmann::json write(const Ref<C>& v) {
        C* c = v.get();
        return c ? nlohmann::json(nameOf(*ownerOf(*c))) : nlohmann::json(nullptr);
    }
    static GameObject* referent(const Ref<C>& v) {
        C* c = v.get();
        return c ? ownerOf(*c) : nullptr;
    }
    static std::string typeName() { return "ref<" + registeredName(typeid(C)) + ">"; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void read(const nlohmann::json& j, LoadContext& ctx, std::vector<T>& v) {
        if (!j.is_array()) ctx.fail("expected an array");
        v.clear();
        v.resize(j.size());  // sized first: deferred references keep pointing at stable elements
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(ctx, std::to_string(i));
            FieldCodec<T>::read(j[i], ctx, v[i]);
        }
    }
    static nlohmann::json write(const std::vector<T>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (auto& e : v) a.push_back(FieldCodec<T>::write(e));
        return a;
    }
    static GameObject* referent(const std::vector<T>&) { return nullptr; }
    static std::string typeName() { return "list<" + FieldCodec<T>::typeName() + ">"; }
};

// A list whose length the game learns only when it starts (one entry per bus of the catalogue it
// reads from its assets): made with `Size()` entries, read from scene files only at that length,
// and named "array<T,N>" as a fixed array of that length is.
template <class T, int (*Size)()>
struct SizedList : std::vector<T> {
    SizedList() : std::vector<T>(static_cast<size_t>(std::max(0, Size()))) {}
    using std::vector<T>::vector;
    using std::vector<T>::operator=;
};

// Written as a list is; read only at its length, and named as a fixed array.
template <class T, int (*Size)()>
struct FieldCodec<SizedList<T, Size>> : FieldCodec<std::vector<T>> {
    static void read(const nlohmann::json& j, LoadContext& ctx, SizedList<T, Size>& v) {
        const size_t n = static_cast<size_t>(std::max(0, Size()));
        if (!j.is_array() || j.size() != n) ctx.fail("expected an array of " + std::to_string(n));
        FieldCodec<std::vector<T>>::read(j, ctx, v);
    }
    static std::string typeName() {
        return "array<" + FieldCodec<T>::typeName() + "," + std::to_string(std::max(0, Size())) + ">";
    }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
    static void read(const nlohmann::json& j, LoadContext& ctx, std::array<T, N>& v) {
        if (!j.is_array() || j.size() != N) ctx.fail("expected an array of " + std::to_string(N));
        for (size_t i = 0; i < N; ++i) {
            LoadContext::Scope s(ctx, std::to_string(i));
            FieldCodec<T>::read(j[i], ctx, v[i]);
        }
    }
    static nlohmann::json write(const std::array<T, N>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (auto& e : v) a.push_back(FieldCodec<T>::write(e));
        return a;
    }
    static GameObject* referent(const std::array<T, N>&) { return nullptr; }
    static std::string typeName() {
        return "array<" + FieldCodec<T>::typeName() + "," + std::to_string(N) + ">";
    }
};

}  // namespace br
