#pragma once
// The level grid's buttons: the 20 level buttons (operations Level1..Level20) and the two page arrows.
#include "platform/Component.h"

class Levelbtns : public br::Component {
public:
    // Starts level k (1 to 20) if it is unlocked.
    void startLevel(int k);
    void RightArrow();
    void LeftArrow();
};
