/*
 * Fills in only absent keys, so it can run repeatedly without touching saved progress.
 */
#include "state/Progress.h"

#include <cstdio>

#include "platform/store/PrefsStore.h"
#include "state/Catalog.h"
#include "state/gameEnum.h"

namespace progress {

void writeMissingDefaults(br::PrefsStore& prefs) {
    if (!prefs.hasKey(gameEnum::myTotalDollars)) prefs.setInt(gameEnum::myTotalDollars, 0);
    for (int t = 1; t <= catalog::kThemes; ++t)
        if (!prefs.hasKey(gameEnum::themeKey(t))) prefs.setInt(gameEnum::themeKey(t), 1);
    // Starts at 2 because truckKey(1) is an empty name; the first bus has no ownership record.
    for (int k = 2; k <= catalog::busCount(); ++k)
        if (!prefs.hasKey(gameEnum::truckKey(k))) prefs.setString(gameEnum::truckKey(k), "false");
}

void writeMissingLevelsUnlocked(br::PrefsStore& prefs) {
    if (!prefs.hasKey("TotalLevelsUnlocked")) prefs.setInt("TotalLevelsUnlocked", 1);
}

std::string clockText(int minutes, int seconds) {
    char buf[32];
    // Two digits is a minimum, not a limit: 125 and 7 give "125:07".
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
    return buf;
}

}  // namespace progress
