#include "screens/MenuGUI_FT.h"

#include "platform/Registry.h"

BR_COMPONENT(MenuGUI_FT) {
    c.shared("freeModeActivated", &MenuGUI_FT::freeModeActivated).shared("Sound", &MenuGUI_FT::Sound);
}
