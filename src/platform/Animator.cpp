#include "platform/Animator.h"

#include "platform/Registry.h"

namespace br {

std::string Animator::current() const {
    for (auto& [k, v] : params_)
        if (v) return k;
    return {};
}

BR_COMPONENT(Animator) {
    c.field("controller", &Animator::controller);
}

}  // namespace br
