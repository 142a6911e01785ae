#include "screens/Levelcomplete.h"

#include "platform/Registry.h"

BR_COMPONENT(Levelcomplete) {
    c.shared("unlocklevel", &Levelcomplete::unlocklevel).shared("levelcomplete", &Levelcomplete::levelcomplete);
}
