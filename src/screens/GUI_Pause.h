#pragma once
// The pause page drawn with screen textures.
#include "platform/Component.h"

class GUI_Pause : public br::Component {
public:
    static inline br::Ref<GUI_Pause> myScript;
};
