#pragma once
// The level grid's buttons: one per level (operations Level1, Level2 ...) and the two page arrows.
#include "platform/core/Component.h"

class Levelbtns : public br::Component {
public:
    // Starts level k (1 to catalog::levels()) if it is unlocked.
    void startLevel(int k);
    // Starts level k through the loading screen, as a new attempt; the caller has
    // checked that the player may play it.
    static void playLevel(int k);
    void RightArrow();
    void LeftArrow();
};
