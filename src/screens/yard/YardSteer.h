#pragma once
// Destruction mode's touch steering: two buttons that turn the wheel to full lock while held.
#include "platform/core/Component.h"

namespace br {
class UIElement;
}

class YardSteer : public br::Component {
public:
    static inline float wheelDegrees = 0;  // positive: left

    br::Ref<br::UIElement> left, right;

    void start() override;
    void update() override;
    void onDestroy() override { wheelDegrees = 0; }

private:
    static bool held(const br::UIElement* e);
};
