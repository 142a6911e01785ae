/*
 * Checks the address, records it in the trace and hands it to the installed opener, logging the
 * reason when nothing is opened.
 */
#include "platform/ads/MoreGames.h"

#include "platform/core/Engine.h"

namespace br::ads {

bool openMoreGames(Engine& engine, const std::string& url) {
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web) {
        engine.logLine("more games: \"" + url + "\" is not a web address; not opened");
        return false;
    }
    engine.trace("url", {{"url", url}});
    if (engine.config().headless) return true;
    std::string why = "this build has no browser opener";
    if (!browserOpener || !browserOpener(url, why)) {
        engine.logLine("more games: the browser could not be started: " + why);
        return false;
    }
    return true;
}

}  // namespace br::ads
