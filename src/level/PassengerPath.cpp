#include "level/PassengerPath.h"

#include "platform/Registry.h"

namespace passengerpath {

bool start(br::GameObject& passenger) {
    br::Component* follower = passenger.getComponent("PathFollower");
    if (!follower) return false;
    // Started by name so that passengers do not depend on the follower's header.
    for (const char* op : {"Play", "StartFollowing", "Follow", "Begin", "StartPath"})
        if (follower->classInfo().operation(op)) return follower->call(op);
    return false;
}

}  // namespace passengerpath
