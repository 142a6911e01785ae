#pragma once
// Where the game's assets are, found from the running binary so that an installed game and a
// build tree both run without being told: <prefix>/bin/busride reads
// <prefix>/share/busride/assets, and a binary in a build tree reads the build tree's "assets"
// link to the sources' assets.
#include <string>

namespace br {

std::string defaultAssetsDir();

}  // namespace br
