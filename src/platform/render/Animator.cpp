/*
 * Answers which parameter is shown, caching a pointer to the map's key, or to a static empty
 * string, until setBool() clears it.
 */
#include "platform/render/Animator.h"

#include "platform/core/Registry.h"

namespace br {

const std::string& Animator::current() const {
    static const std::string none;
    if (found_.name) return *found_.name;
    found_.name = &none;
    for (auto& [k, v] : params_)
        if (v) {
            found_.name = &k;
            break;
        }
    return *found_.name;
}

BR_COMPONENT(Animator) {
    c.field("controller", &Animator::controller);
}

}  // namespace br
