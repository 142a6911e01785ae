#include "platform/ads/MoreGames.h"

#include <SDL.h>

#include "platform/Engine.h"

namespace br::ads {

bool openMoreGames(Engine& engine, const std::string& url) {
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web) {
        engine.logLine("more games: \"" + url + "\" is not a web address; not opened");
        return false;
    }
    engine.trace("url", {{"url", url}});
    if (engine.config().headless) return true;
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine.logLine(std::string("more games: the browser could not be started: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace br::ads
