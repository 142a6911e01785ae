#pragma once
// Hides a level designer's marker while the game runs; the object itself stays where it is.
#include "platform/core/Component.h"

class WayPointRendereroff : public br::Component {
public:
    void start() override;
};
