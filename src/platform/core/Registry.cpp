/*
 * Keeps one description per component class and answers lookups by name or by type with a linear
 * scan, giving null for an unknown key. Entries are created by add, filled by its caller, and then
 * read by describe and all. describeAgain rebuilds the lists in place, so the class entries stay
 * while their contents are replaced.
 */
#include "platform/core/Registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace br {

const FieldInfo* ClassInfo::field(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const StateInfo* ClassInfo::stateRef(const std::string& n) const {
    for (auto& f : state)
        if (f.name == n) return &f;
    return nullptr;
}

const SharedInfo* ClassInfo::sharedValue(const std::string& n) const {
    for (auto& f : shared)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* ClassInfo::operation(const std::string& n) const {
    for (auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

// Built on the first call, so registrations made while static objects are initialised find it
// ready whatever order the source files run in.
Registry& Registry::instance() {
    static Registry r;
    return r;
}

// The returned reference outlives later additions: the vector owns pointers, so growth moves those
// and not the entries.
ClassInfo& Registry::add(const std::string& name, std::type_index type) {
    // Two registrations would make scene files mean whichever came first: a programming error.
    const ClassInfo* same = find(name) ? find(name) : find(type);
    if (same) {
        std::fprintf(stderr, "busride: the component class \"%s\" is registered twice (first as \"%s\")\n",
                     name.c_str(), same->name.c_str());
        std::abort();
    }
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->type = type;
    info->index = static_cast<int>(classes_.size());
    classes_.push_back(std::move(info));
    return *classes_.back();
}

const ClassInfo* Registry::find(const std::string& name) const {
    for (auto& c : classes_)
        if (c->name == name) return c.get();
    return nullptr;
}

const ClassInfo* Registry::find(std::type_index type) const {
    for (auto& c : classes_)
        if (c->type == type) return c.get();
    return nullptr;
}

nlohmann::json Registry::describe() const {
    using nlohmann::json;
    json classes = json::object();
    for (const ClassInfo* c : all()) {
        json fields = json::array(), ops = json::array(), shared = json::array(), state = json::array();
        for (auto& f : c->fields) fields.push_back({{"name", f.name}, {"type", f.type()}});
        for (auto& o : c->operations) ops.push_back(o.name);
        for (auto& v : c->shared) shared.push_back({{"name", v.name}, {"type", v.type()}});
        for (auto& r : c->state) state.push_back(r.name);
        classes[c->name] = {{"fields", fields}, {"operations", ops}, {"shared", shared}, {"state", state}};
    }
    // Every component takes "enabled" in scene files, whatever its class registers.
    json every = json::array();
    every.push_back({{"name", "enabled"}, {"type", FieldCodec<bool>::typeName()}});
    json out = json::object();
    out["everyComponent"] = every;
    out["classes"] = classes;
    return out;
}

void Registry::resetShared() {
    for (auto& c : classes_)
        for (auto& v : c->shared)
            if (v.reset) v.reset();
}

void Registry::describeAgain() {
    // Must come before describing: ClassBuilder::shared records the current value as the initial
    // one, so a counter that began at 0 and stands at 5 would from then on reset to 5.
    resetShared();
    for (auto& c : classes_) {
        if (!c->describe) continue;
        // The describe callback appends, so lists left full would hold each name twice. Pointers
        // from field or operation into these lists do not survive this.
        c->fields.clear();
        c->operations.clear();
        c->shared.clear();
        c->state.clear();
        c->describe(*c);
    }
}

std::string registeredName(std::type_index type) {
    const ClassInfo* c = Registry::instance().find(type);
    return c ? c->name : "Component";
}

std::vector<const ClassInfo*> Registry::all() const {
    std::vector<const ClassInfo*> out;
    for (auto& c : classes_) out.push_back(c.get());
    // Registration order depends on static initialisation across source files; sorting by the
    // unique names makes the result stable.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

}  // namespace br
