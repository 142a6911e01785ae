// expect: builds
// The game sees the engine and its own folders (keeps the other probes honest: their failures
// come from what they include, not from broken flags).
#include "level/JControlledCar.h"
#include "platform/ads/MoreGames.h"
#include "platform/core/Engine.h"
#include "screens/Levelcomplete.h"
