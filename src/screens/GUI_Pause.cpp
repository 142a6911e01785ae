#include "screens/GUI_Pause.h"

#include "platform/Registry.h"

BR_COMPONENT(GUI_Pause) {
    c.shared("myScript", &GUI_Pause::myScript);
}
