#pragma once
// The level grid's page marks: one dot per page, the one of the page nearest the panel lit.
#include <vector>

#include <glm/vec4.hpp>

#include "platform/core/Component.h"

namespace br {
class UIImage;
}

class LevelPageDots : public br::Component {
public:
    std::vector<br::Ref<br::UIImage>> dots;  // one per page of the grid
    glm::vec4 lit{0.949f, 0.702f, 0.239f, 1.0f};
    glm::vec4 dim{0.122f, 0.165f, 0.227f, 0.6f};

    void update() override;
};
