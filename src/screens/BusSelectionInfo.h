#pragma once
// What the bus selection screen tells the player besides the carousel: the name of the bus shown
// with its figures (top speed, pull-away, length, seats, from the bus's own prefab), and which
// mode (career or free ride) is chosen.
#include "platform/core/Component.h"

namespace br {
class UIText;
}

class BusSelectionInfo : public br::Component {
public:
    br::Ref<br::UIText> caption;
    br::Ref<br::GameObject> careerMark, freeMark;
    br::Ref<br::UIText> topSpeed, acceleration, length, seats;
    br::Ref<br::GameObject> figures;  // the panel of the figures: put away while the buy dialog is open

    static const char* busName(int bus);
    void update() override;

private:
    int shownFigures_ = 0;  // the bus whose figures the texts hold
    void showFigures(int bus);
};
