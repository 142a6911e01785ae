#pragma once
// The empty-tank barrier across the road beyond a fuel station: a bus that hits it is out of fuel.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class PetrolEmptytag : public br::Component {
public:
    br::Ref<br::GameObject> levelfail;  // the fail page

    void onCollisionEnter(const br::Collision& collision) override;
};
