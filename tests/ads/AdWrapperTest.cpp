// The ad wrapper: which network each placement shows, what it reloads afterwards, the video
// poll, the house card, the settings file and the more-games page.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "ads/GameConfigs.h"
#include "platform/ads/AdSettings.h"
#include "platform/runner/Automation.h"
#include "screens/ScreenTestSupport.h"
#include "support/TestAssets.h"

using namespace screentest;

namespace {

// The wrapper's own scheduled methods, as pending() looks them up. The network calls they lead to
// appear in the trace under other names, such as "B load".
const std::vector<std::string> kOps = {"RequestNetworkA", "LoadNetworkB", "RequestNetworkC"};

// Every network not ready and never loading by itself, except those named ready at start.
nlohmann::json settingsWithReady(const std::set<std::string>& ready) {
    nlohmann::json nets;
    for (const char* n : {"A", "B", "C", "video"})
        nets[n] = {{"ready", ready.count(n) > 0}, {"loadSeconds", -1}, {"showSeconds", 1}};
    return {{"moreGamesUrl", "https://example.org/more"}, {"networks", nets}};
}

// Runs a real engine on a small temporary assets folder. Every test must call start first, as the
// engine and the wrapper are null until then.
class AdWrapperTest : public ::testing::Test {
protected:
    void start(const nlohmann::json& settings, const std::string& platform = "desktop") {
        // Shared values are bound to statics that outlive an engine, so they are reset before each
        // start; the placement table starts many engines in one test.
        br::Registry::instance().resetShared();
        assets.scene(
            "Launch",
            nlohmann::json::parse(
                R"({"objects": [{"name": "GameConfigs", "components": [{"type": "GameConfigs"}]}]})"));
        assets.scene("Other", nlohmann::json::parse(R"({"objects": [{"name": "Thing"}]})"));
        const std::string path = assets.dir() + "/ads.json";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the engine is given its path.
        std::ofstream(path) << settings.dump();
        br::EngineConfig cfg;
        cfg.assetsDir = assets.dir();
        cfg.adsPath = path;
        cfg.platform = platform;
        cfg.logToStderr = false;
        e = std::make_unique<br::Engine>(cfg);
        trace.attach(*e);
        ASSERT_TRUE(e->loadSceneNow("Launch"));
        run(*e, 0.3);  // the first loads have been asked for
        wrapper = GameConfigs::mee.get();
        ASSERT_NE(wrapper, nullptr);
        // Drops whatever start-up left scheduled, so that pending() reports only what the test's
        // own request schedules. The trace is cleared next for the same reason, and both come
        // after the 0.3 s run that lets the first loads happen.
        wrapper->cancelInvoke();
        trace.events.clear();
    }
    // Gives the result of the latest request. "none" and "video-wait" are recorded results too,
    // while an empty text means that no request was traced since start.
    std::string lastShown() const {
        auto ads = trace.of("ad");
        return ads.empty() ? "" : ads.back()["shown"].get<std::string>();
    }
    // Sees only calls still waiting, so it has to be read before time advances past their delays.
    // A set has no order; the table checks order through the network trace instead.
    std::set<std::string> pending() const {
        std::set<std::string> out;
        for (auto& op : kOps)
            if (wrapper->isInvoking(op)) out.insert(op);
        return out;
    }
    brtest::TestAssets assets;
    std::unique_ptr<br::Engine> e;
    TraceLog trace;
    GameConfigs* wrapper = nullptr;
};

}  // namespace

// Each row gets a fresh engine with just the named networks ready, and is checked three ways: what
// was shown, what is scheduled right after, and which network calls follow. The menu row with only
// B ready schedules RequestNetworkA as well, yet expects just "B show" and "B load", because on
// desktop network A is not asked. Rows with everything ready pin the first choice of a placement:
// A for the menu, B for level selection, video for level complete, C for level fail.
TEST_F(AdWrapperTest, EachPlacementWalksItsOrderAndSchedulesItsReloads) {
    const std::set<std::string> all = {"RequestNetworkA", "LoadNetworkB", "RequestNetworkC"};
    // `net` is every network call in the 3 s after the request, in order: the show, then the 0.3 s
    // reloads in the order they were scheduled, then network A's request at 2.5 s (Android only, so
    // only in the cases where A is ready).
    struct Case {
        // "anything" is a name no other row uses; with B first it expects the same reloads as the
        // menu does.
        std::string placement;
        std::set<std::string> ready;
        std::string shown;
        std::set<std::string> reloads;
        std::vector<std::string> net;
    } cases[] = {
        {"menu", {"A"}, "A", {"RequestNetworkA"}, {"A show", "A request"}},
        {"menu", {"B"}, "B", {"LoadNetworkB", "RequestNetworkA"}, {"B show", "B load"}},
        {"menu", {"C"}, "C", all, {"C show", "B load", "C request"}},
        {"menu", {"video"}, "video", all, {"video show", "B load", "C request"}},
        {"menu", {}, "video-wait", all, {"B load", "C request"}},
        {"menu", {"A", "B", "C", "video"}, "A", {"RequestNetworkA"}, {"A show", "A request"}},
        {"pause", {"C", "video"}, "C", all, {"C show", "B load", "C request"}},
        {"anything", {"B", "C"}, "B", {"LoadNetworkB", "RequestNetworkA"}, {"B show", "B load"}},
        {"levelselection", {"B"}, "B", {"LoadNetworkB"}, {"B show", "B load"}},
        {"levelselection",
         {"C"},
         "C",
         {"RequestNetworkC", "LoadNetworkB"},
         {"C show", "C request", "B load"}},
        {"levelselection",
         {"video"},
         "video",
         {"RequestNetworkC", "LoadNetworkB"},
         {"video show", "C request", "B load"}},
        {"levelselection", {"A"}, "A", all, {"A show", "C request", "B load", "A request"}},
        {"levelselection", {}, "none", all, {"C request", "B load"}},
        {"levelselection", {"A", "B", "C", "video"}, "B", {"LoadNetworkB"}, {"B show", "B load"}},
        {"levelcomplete", {"video"}, "video", {}, {"video show"}},
        {"levelcomplete", {"A"}, "A", {"RequestNetworkA"}, {"A show", "A request"}},
        {"levelcomplete", {"B"}, "B", {"RequestNetworkA", "LoadNetworkB"}, {"B show", "B load"}},
        {"levelcomplete", {"C"}, "C", all, {"C show", "C request", "B load"}},
        {"levelcomplete", {}, "none", all, {"C request", "B load"}},
        {"levelcomplete", {"A", "B", "C", "video"}, "video", {}, {"video show"}},
        {"levelfail", {"C"}, "C", {"RequestNetworkC"}, {"C show", "C request"}},
        {"levelfail", {"video"}, "video", {"RequestNetworkC"}, {"video show", "C request"}},
        {"levelfail",
         {"A"},
         "A",
         {"RequestNetworkA", "RequestNetworkC"},
         {"A show", "C request", "A request"}},
        {"levelfail", {"B"}, "B", all, {"B show", "B load", "C request"}},
        {"levelfail", {}, "none", all, {"B load", "C request"}},
        {"levelfail", {"A", "B", "C", "video"}, "C", {"RequestNetworkC"}, {"C show", "C request"}},
    };
    for (const Case& c : cases) {
        // Network A can be ready only on Android, so the rows that list it switch the platform.
        start(settingsWithReady(c.ready), c.ready.count("A") ? "android" : "desktop");
        wrapper->ShowAd(c.placement);
        // The label names the failing row. The set is sorted, so "first" is the alphabetically
        // first ready network, and an empty set must not be dereferenced.
        const std::string what = c.placement + " with " + std::to_string(c.ready.size()) + " ready, first " +
                                 (c.ready.empty() ? "none" : *c.ready.begin());
        EXPECT_EQ(lastShown(), c.shown) << what;
        // Compared before the run below, which carries out these calls and so empties the list.
        EXPECT_EQ(pending(), c.reloads) << what;
        // Long enough to include network A's request, the latest call at 2.5 s.
        run(*e, 3.0);
        std::vector<std::string> net;
        for (auto& f : trace.of("ad-net"))
            net.push_back(f["network"].get<std::string>() + " " + f["op"].get<std::string>());
        EXPECT_EQ(net, c.net) << what;
    }
}

TEST_F(AdWrapperTest, ReloadsRunAfterTheirDelays) {
    start(settingsWithReady({"B"}));
    wrapper->ShowAd("menu");
    // The checks at 0.25 s and 0.35 s enclose the 0.3 s reload delay: too early for the load at
    // first, then past it.
    run(*e, 0.25);
    EXPECT_FALSE(trace.has("ad-net", {{"network", "B"}, {"op", "load"}}));
    run(*e, 0.1);
    EXPECT_TRUE(trace.has("ad-net", {{"network", "B"}, {"op", "load"}}));
    EXPECT_FALSE(trace.has("ad-net", {{"network", "A"}, {"op", "request"}}));  // desktop: never asked
}

TEST_F(AdWrapperTest, VideoPollShowsLaterOverAnotherScreen) {
    start(settingsWithReady({}));
    wrapper->ShowAd("menu");
    EXPECT_EQ(lastShown(), "video-wait");
    // The poll was started in the Launch scene; changing scene here shows that it carries on and
    // can still put a video over another screen.
    e->loadScene("Other");
    // Two seconds cover several polls at most 0.25 s apart, none of which may show a video that is
    // not ready.
    run(*e, 2.0);
    EXPECT_FALSE(trace.has("ad-net", {{"network", "video"}, {"op", "show"}}));
    wrapper->networks()->setReady("video", true);
    run(*e, 0.3);  // the next poll, at most 0.25 s later
    EXPECT_TRUE(trace.has("ad-net", {{"network", "video"}, {"op", "show"}}));
    EXPECT_EQ(e->sceneName(), "Other");
    EXPECT_NE(e->findIncludingInactive("HouseAdCard"), nullptr);
    // The card was created over the other scene and holds back its input as well.
    EXPECT_TRUE(e->inputBlocked());
}

TEST_F(AdWrapperTest, EachRequestWithoutAVideoStartsItsOwnPoll) {
    start(settingsWithReady({}));
    wrapper->ShowAd("menu");
    // The second request arrives while the first is still polling. The two polls are not merged,
    // so a single ready video is shown twice.
    wrapper->ShowAd("pause");
    wrapper->networks()->setReady("video", true);
    run(*e, 0.3);
    int shows = 0;
    // Each comparison adds 1 for a video show and 0 for any other network event.
    for (auto& f : trace.of("ad-net")) shows += f["network"] == "video" && f["op"] == "show";
    EXPECT_EQ(shows, 2);
}

TEST_F(AdWrapperTest, HouseCardBlocksInputUntilClosedAfterItsShowTime) {
    start(settingsWithReady({"B"}));
    ASSERT_TRUE(wrapper->isLoaded);
    wrapper->ShowAd("levelselection");
    EXPECT_FALSE(wrapper->isLoaded);
    run(*e, 0.1);
    // The button exists from the beginning but is inactive, so a search limited to active objects
    // would miss it.
    br::GameObject* close = e->findIncludingInactive("AdClose");
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->activeInHierarchy());  // not before the show time
    // Brings the total to 1.1 s, just past the one-second show time in the settings.
    run(*e, 1.0);
    ASSERT_TRUE(close->activeInHierarchy());
    const glm::vec2 at = close->getComponent<br::UIImage>()->screenRect().center();
    // Press and release go into separate frames so that the button sees a full click. The extra
    // frame afterwards gives the card time to be removed before the checks.
    e->inputQueue().pointerButton(0, true, at);
    e->frame(1.0 / 60.0);
    e->inputQueue().pointerButton(0, false, at);
    e->frame(1.0 / 60.0);
    e->frame(1.0 / 60.0);
    EXPECT_EQ(e->findIncludingInactive("HouseAdCard"), nullptr);
    EXPECT_FALSE(e->inputBlocked());
    EXPECT_TRUE(wrapper->didClose);
    // Closing the card also disposes of the shown ad of network B.
    EXPECT_TRUE(trace.has("ad-net", {{"network", "B"}, {"op", "dispose"}}));
}

TEST_F(AdWrapperTest, RunnerReadinessHookReachesTheNetworks) {
    start(settingsWithReady({}));
    // Changes readiness through the automation hook instead of the wrapper's networks() object, to
    // prove that the two are connected.
    br::AutomationHooks::instance().adsReady("C", true);
    wrapper->ShowAd("levelfail");
    EXPECT_EQ(lastShown(), "C");
    br::AutomationHooks::instance().adsReady("A", true);  // desktop: still never ready
    wrapper->ShowAd("levelcomplete");
    // C serves the second placement too, so it was still ready after its first show; with nothing
    // ready, level complete would record "none".
    EXPECT_EQ(lastShown(), "C");
}

TEST_F(AdWrapperTest, MoreGamesOpensTheConfiguredAddress) {
    start(settingsWithReady({}));
    wrapper->ShowMoreGames();
    // The address is the moreGamesUrl written by settingsWithReady, seen here as a trace event.
    EXPECT_TRUE(trace.has("url", {{"url", "https://example.org/more"}}));
}

TEST(AdSettingsTest, UnusableFilesGiveTheShippedSettingsAndOneLogLine) {
    brtest::TestAssets dir;
    // The texts cover broken JSON, an unknown network, wrong value types at three depths and a top
    // level that is not an object.
    const std::string cases[] = {"",
                                 "not json",
                                 R"({"networks": {"D": {}}})",
                                 R"({"networks": {"B": {"ready": "yes"}}})",
                                 R"({"networks": []})",
                                 R"({"moreGamesUrl": 7})",
                                 R"([1, 2])"};
    const auto defaults = br::ads::defaultAdSettings();
    int n = 0;
    for (const std::string& text : cases) {
        // Each case has its own path, so no case can read a file left by an earlier one.
        const std::string path = dir.dir() + "/ads" + std::to_string(n++) + ".json";
        // An empty text writes nothing, which makes that case a path without a file.
        if (!text.empty()) std::ofstream(path) << text;
        std::vector<std::string> lines;
        const auto s = br::ads::loadAdSettings(path, [&](const std::string& l) { lines.push_back(l); });
        // Exactly one line per bad file, whatever is wrong with it.
        EXPECT_EQ(lines.size(), 1u) << text;
        EXPECT_EQ(s.moreGamesUrl, defaults.moreGamesUrl) << text;
        // Network C and the video are checked although no case sets them: they must keep their
        // defaults when another part of the file is refused.
        EXPECT_EQ(s.network("C").account("appKey"), "busride-house") << text;
        EXPECT_EQ(s.network("video").loadSeconds, 60.0) << text;
    }
}

TEST(AdSettingsTest, AValidFileKeepsDefaultsForWhatItLeavesOut) {
    brtest::TestAssets dir;
    const std::string path = dir.dir() + "/ads.json";
    // Sets two values of one network only, so defaults are needed both inside B's block and for
    // networks left out entirely.
    std::ofstream(path) << R"({"networks": {"B": {"ready": true, "placementId": "p-1"}}})";
    std::vector<std::string> lines;
    const auto s = br::ads::loadAdSettings(path, [&](const std::string& l) { lines.push_back(l); });
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(s.network("B").ready);
    EXPECT_EQ(s.network("B").account("placementId"), "p-1");
    // B's block is present but has no loadSeconds, so the default is filled in key by key rather
    // than for whole networks.
    EXPECT_EQ(s.network("B").loadSeconds, 30.0);
    EXPECT_EQ(s.network("C").account("appKey"), "busride-house");
}

// Ties the assets file to the defaults in code: a change to the address, or to a network's
// readiness, times or accounts, has to be made in both.
TEST(AdSettingsTest, TheShippedFileMatchesTheBuiltInDefaults) {
    std::vector<std::string> lines;
    const auto s = br::ads::loadAdSettings(std::string(BUSRIDE_ASSETS_DIR) + "/ads.json",
                                           [&](const std::string& l) { lines.push_back(l); });
    const auto d = br::ads::defaultAdSettings();
    // The shipped file must load without a complaint; otherwise the comparisons below would pass
    // merely because a refused file yields the defaults.
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(s.moreGamesUrl, d.moreGamesUrl);
    for (const char* n : {"A", "B", "C", "video"}) {
        EXPECT_EQ(s.network(n).ready, d.network(n).ready) << n;
        EXPECT_EQ(s.network(n).loadSeconds, d.network(n).loadSeconds) << n;
        EXPECT_EQ(s.network(n).showSeconds, d.network(n).showSeconds) << n;
        EXPECT_EQ(s.network(n).accounts, d.network(n).accounts) << n;
    }
}
