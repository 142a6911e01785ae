#pragma once
// Destruction mode's score: how many of the yard's crates and cones (tag "YardProp") have been
// knocked over or shoved away.
#include <vector>

#include "platform/core/Component.h"

namespace br {
class UIText;
}

class YardScore : public br::Component {
public:
    br::Ref<br::UIText> label;
    int knocked = 0;

    void start() override;
    void update() override;

private:
    struct Prop {
        br::Ref<br::GameObject> object;
        glm::vec3 start;
        bool down = false;
    };
    std::vector<Prop> props_;
};
