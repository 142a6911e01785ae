/*
 * Picks the shown state by reference: a key of the parameter map, or a static empty string.
 */
#include "platform/Animator.h"

#include "platform/Registry.h"

namespace br {

const std::string& Animator::current() const {
    static const std::string none;
    for (auto& [k, v] : params_)
        if (v) return k;
    return none;
}

BR_COMPONENT(Animator) {
    c.field("controller", &Animator::controller);
}

}  // namespace br
