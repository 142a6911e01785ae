#pragma once
// Opens the more-games page in the system's browser through the installed opener (the window
// backend's: SDL's URL opener, never a shell).
// Only http and https addresses are opened; headless runs open nothing but still report the
// address in the trace ("url" event).
#include <string>

namespace br {
class Engine;
}

namespace br::ads {

// True when the address was handed to the browser (or would have been, headless).
bool openMoreGames(Engine& engine, const std::string& url);

// Hands a web address to the system's browser: true when it was started, else false with the
// reason in `why`. Installed by the window backend when it is linked in; none: nothing opens.
using BrowserOpener = bool (*)(const std::string& url, std::string& why);
inline BrowserOpener browserOpener = nullptr;

}  // namespace br::ads
