// A game with a window opens web addresses with SDL's URL opener (never a shell).
#include <SDL.h>

#include "platform/ads/MoreGames.h"

namespace {
[[maybe_unused]] const bool installed = [] {
    br::ads::browserOpener = [](const std::string& url, std::string& why) {
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        why = SDL_GetError();
        return false;
    };
    return true;
}();
}  // namespace
