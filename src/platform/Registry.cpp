/*
 * Keeps one entry per registered component class and looks it up by name or C++ type. Registration
 * calls add, then fills the entry it returns. Searches are linear and give the first match, so a
 * repeated name hides the later one; null means no match.
 */
#include "platform/Registry.h"

#include <algorithm>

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

// Built on first use, so static initializers in other source files can register in any order.
Registry& Registry::instance() {
    static Registry r;
    return r;
}

ClassInfo& Registry::add(const std::string& name, std::type_index type) {
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->type = type;
    // Each entry has its own heap block, so references and pointers to it stay valid while
    // classes_ grows.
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

std::vector<const ClassInfo*> Registry::all() const {
    std::vector<const ClassInfo*> out;
    for (auto& c : classes_) out.push_back(c.get());
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

}  // namespace br
