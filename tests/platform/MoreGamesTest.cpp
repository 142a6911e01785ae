// The more-games page: only web addresses reach the browser opener that the window backend
// installs, and a browser that does not start is reported as not opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/MoreGames.h"
#include "platform/core/Engine.h"

namespace {

std::vector<std::string> opened;
bool browserStarts = true;

bool fakeBrowser(const std::string& url, std::string& why) {
    opened.push_back(url);
    if (!browserStarts) why = "no display";
    return browserStarts;
}

TEST(MoreGames, OnlyWebAddressesReachTheBrowserAndItsFailureIsReported) {
    // The window backend, linked in, has installed SDL's opener.
    const br::ads::BrowserOpener installed = br::ads::browserOpener;
    ASSERT_NE(installed, nullptr);
    br::ads::browserOpener = fakeBrowser;
    br::EngineConfig cfg;
    cfg.headless = false;
    cfg.logToStderr = false;
    br::Engine engine(cfg);
    struct Case {
        const char* url;
        bool starts, reachesBrowser, result;
    };
    const Case cases[] = {{"https://example.org/more", true, true, true},
                          {"http://example.org/more", true, true, true},
                          {"https://example.org/more", false, true, false},
                          {"file:///etc/passwd", true, false, false},
                          {"javascript:alert(1)", true, false, false},
                          {" https://example.org", true, false, false},
                          {"", true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        browserStarts = c.starts;
        EXPECT_EQ(br::ads::openMoreGames(engine, c.url), c.result);
        EXPECT_EQ(opened.size(), c.reachesBrowser ? 1u : 0u);
    }
    // A build without a browser opener opens nothing.
    br::ads::browserOpener = nullptr;
    EXPECT_FALSE(br::ads::openMoreGames(engine, "https://example.org/more"));
    br::ads::browserOpener = installed;
}

}  // namespace
