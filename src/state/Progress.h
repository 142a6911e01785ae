#pragma once
// Progress written by more than one screen, and the one way the game shows a time.
#include <string>

namespace br {
class PrefsStore;
}

namespace progress {

// Stores the starting values of the shared progress keys that are missing: the balance 0, one open
// level in each theme, and every bus but the first not owned. Keys already there are kept.
void writeMissingDefaults(br::PrefsStore& prefs);

// Stores 1 under "TotalLevelsUnlocked" when it is missing.
void writeMissingLevelsUnlocked(br::PrefsStore& prefs);

// "MM:SS", each part at least two digits.
std::string clockText(int minutes, int seconds);

}  // namespace progress
