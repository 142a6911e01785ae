#pragma once
// The crash display: one of three pictures for 0, 1 or 2 crashes of the current attempt.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class HealthBar : public br::Component {
public:
    std::vector<br::Ref<br::GameObject>> Bars;  // no crash, one crash, two crashes

    void update() override;
};
