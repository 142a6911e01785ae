#pragma once
// The bus selection screen and the game modes.
#include "platform/Component.h"

class MenuGUI_FT : public br::Component {
public:
    static inline bool freeModeActivated = false;
    static inline bool Sound = false;  // sound on in level play; toggled by the pause page
};
