#pragma once
// What the bus selection screen tells the player besides the carousel: the name of the bus shown
// and which mode (career or free ride) is chosen.
#include "platform/Component.h"

namespace br {
class UIText;
}

class BusSelectionInfo : public br::Component {
public:
    br::Ref<br::UIText> caption;
    br::Ref<br::GameObject> careerMark, freeMark;

    static const char* busName(int bus);
    void update() override;
};
