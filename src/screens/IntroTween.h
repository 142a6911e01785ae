#pragma once
// The menus' intro: an object collapses to zero width and height and grows back to its own
// scale with a springy overshoot after `delay` seconds (1 s tween).
#include "platform/core/Ref.h"

namespace br {
class GameObject;
}

void growIn(const br::Ref<br::GameObject>& object, double delay, const char* what);
