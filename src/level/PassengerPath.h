#pragma once
// Starts the path follower that the scene has put on a passenger (the way into or out of the bus).
#include "platform/core/GameObject.h"

namespace passengerpath {

// False when the passenger carries no path follower that can be started.
bool start(br::GameObject& passenger);

}  // namespace passengerpath
