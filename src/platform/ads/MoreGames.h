#pragma once
// Opens the more-games page in the system's browser through SDL's URL opener (never a shell).
// Only http and https addresses are opened; headless runs open nothing but still report the
// address in the trace ("url" event).
#include <string>

namespace br {
class Engine;
}

namespace br::ads {

// True when the address was handed to the browser (or would have been, headless).
bool openMoreGames(Engine& engine, const std::string& url);

}  // namespace br::ads
