#pragma once
// The level grid's buttons: the 20 level buttons and the two page arrows.
#include "platform/Component.h"

class Levelbtns : public br::Component {
public:
    // Starts level k (1 to 20) if it is unlocked.
    void startLevel(int k);
    void RightArrow();
    void LeftArrow();

#define BR_LEVEL_BUTTON(N) \
    void Level##N() { startLevel(N); }
    BR_LEVEL_BUTTON(1) BR_LEVEL_BUTTON(2) BR_LEVEL_BUTTON(3) BR_LEVEL_BUTTON(4) BR_LEVEL_BUTTON(5)
    BR_LEVEL_BUTTON(6) BR_LEVEL_BUTTON(7) BR_LEVEL_BUTTON(8) BR_LEVEL_BUTTON(9) BR_LEVEL_BUTTON(10)
    BR_LEVEL_BUTTON(11) BR_LEVEL_BUTTON(12) BR_LEVEL_BUTTON(13) BR_LEVEL_BUTTON(14) BR_LEVEL_BUTTON(15)
    BR_LEVEL_BUTTON(16) BR_LEVEL_BUTTON(17) BR_LEVEL_BUTTON(18) BR_LEVEL_BUTTON(19) BR_LEVEL_BUTTON(20)
#undef BR_LEVEL_BUTTON
};
