#pragma once
// The game's own house networks behind the four network interfaces. They make no network
// traffic: an advertisement "loads" after the settings' load time and shows as a full-screen
// card promoting another mode of the game. Network A stands for the Android plugin: it is never
// ready unless the engine runs as Android.
#include <memory>

#include "platform/ads/AdNetworks.h"

namespace br {
class Engine;
}

namespace br::ads {

// Settings come from the engine's ads path (shipped defaults when that file is unusable). While
// the result lives, the runner's "ads" action reaches its networks.
std::unique_ptr<AdNetworks> makeHouseNetworks(Engine& engine);
std::unique_ptr<AdNetworks> makeHouseNetworks(Engine& engine, const AdSettings& settings);

}  // namespace br::ads
