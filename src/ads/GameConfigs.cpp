/*
 * Loads and shows advertisements from three interstitial networks and one video network, following
 * a table that lists what each placement tries. awake() makes the networks, start() schedules the
 * first loads and the move to the menu, and update() ticks the networks. ShowAd() walks the
 * placement's steps to the first ready one, shows it and schedules that step's reloads through
 * invoke(). Network B differs from the rest: each load makes a new ad object, whose callbacks set
 * isLoaded and didClose. Calls that need networks_ test it first, except in start(), which relies
 * on awake() having run.
 */
#include "ads/GameConfigs.h"

#include "platform/ads/HouseNetworks.h"
#include "platform/ads/MoreGames.h"
#include "platform/core/Engine.h"
#include "state/SceneNames.h"

#include <vector>

namespace {
constexpr double kReload = 0.3;  // seconds before an interstitial used up is loaded again
constexpr double kRetryA = 2.5;  // seconds before network A is asked again
// seconds between two looks at the video in ShowAdWhenReady
constexpr double kVideoPoll = 0.25;
}  // namespace

void GameConfigs::traceNet(const char* network, const char* op) const {
    br::engine().trace("ad-net", {{"network", network}, {"op", op}});
}

void GameConfigs::traceShown(const std::string& placement, const char* shown) const {
    br::engine().trace("ad", {{"placement", placement}, {"shown", shown}});
}

void GameConfigs::awake() {
    mee = this;
    br::engine().dontDestroyOnLoad(&gameObject());
    // It serves the advertisements, so its reloads and video polls go on under an open card.
    gameObject().runsWhileGameHeld = true;
    networks_ = br::ads::makeHouseNetworks(br::engine());
    auto& b = networks_->b();
    if (!b.isInitialized()) {
        traceNet("B", "init");
        b.initialize();
    }
    traceNet("C", "init");
    networks_->c().init(networks_->settings().network("C").account("appKey"), {"interstitial"});
}

// The loads go out at 0.2 s and the menu follows at 1.0 s, so the networks get 0.8 s of loading
// before the scene changes. The "isFirstTime" key is written only when absent, so a value stored
// by an earlier run is kept.
void GameConfigs::start() {
    invoke("RequestAd", 0.2);
    invoke("LoadMenu", 1.0);
    if (!br::engine().prefs().hasKey("isFirstTime")) br::engine().prefs().setInt("isFirstTime", 1);
    traceNet("C", "validate");
    networks_->c().validateIntegration();
}

void GameConfigs::update() {
    if (networks_) networks_->tick();
}

// The ad object goes before the networks that created it. Once networks_ is null, the request and
// show methods return early.
void GameConfigs::onDestroy() {
    if (interstitialAd) {
        traceNet("B", "dispose");
        interstitialAd->dispose();
        interstitialAd.reset();
    }
    networks_.reset();
}

void GameConfigs::RequestAd() {
    RequestNetworkA();
    RequestNetworkC();
    LoadNetworkB();
}

void GameConfigs::LoadMenu() {
    scenes::loadDirect(scenes::kMenu);
}

// --- loading ---

void GameConfigs::RequestNetworkA() {
    if (!networks_ || !br::engine().isAndroid()) return;
    traceNet("A", "request");
    networks_->a().requestInterstitial(networks_->settings().network("A").account("interstitialUnitId"));
}

void GameConfigs::RequestNetworkC() {
    if (!networks_) return;
    traceNet("C", "request");
    networks_->c().loadInterstitial();
}

// Makes a new ad object for network B and starts its load; isLoaded turns true only when the
// loaded callback runs for the object that is still current.
void GameConfigs::LoadNetworkB() {
    if (!networks_) return;
    // The previous ad object is left alone: a shown one is disposed when the player closes it.
    interstitialAd = networks_->b().createAd(networks_->settings().network("B").account("placementId"));
    interstitialAd->registerWith(gameObject());
    const br::Ref<GameConfigs> self(this);
    // The callbacks hold the ad weakly: a shared pointer stored inside the ad's own callbacks
    // would keep the ad alive for ever.
    std::weak_ptr<br::ads::BAd> weakAd = interstitialAd;
    br::ads::BAdCallbacks cb;
    cb.loaded = [self, weakAd] {
        GameConfigs* g = self.get();
        if (!g || weakAd.lock() != g->interstitialAd) return;  // an older object finished late
        g->isLoaded = true;
        g->didClose = false;
    };
    cb.failedToLoad = [](const std::string& error) { br::log("ad network B failed to load: " + error); };
    cb.impression = [] { br::log("ad network B: impression"); };
    cb.click = [] { br::log("ad network B: click"); };
    // Disposes the ad that was closed, not whatever interstitialAd holds now. A reload comes 0.3 s
    // after a show, so an ad the player watches for 5 s has usually been replaced as the current
    // one by the time it closes.
    cb.closed = [self, weakAd] {
        GameConfigs* g = self.get();
        if (!g) return;
        g->didClose = true;
        if (auto ad = weakAd.lock()) {
            g->traceNet("B", "dispose");
            ad->dispose();
        }
    };
    cb.activityDestroyed = [self] {
        if (GameConfigs* g = self.get(); g && !g->didClose) br::log("ad network B: activity destroyed");
    };
    // The callbacks are in place before load(), so even a load that finishes at once is reported.
    interstitialAd->setCallbacks(std::move(cb));
    traceNet("B", "load");
    interstitialAd->load();
}

// --- showing ---

void GameConfigs::ShowNetworkA() {
    if (!networks_ || !br::engine().isAndroid()) return;
    traceNet("A", "show");
    networks_->a().displayInterstitial();
}

// Clearing isLoaded keeps the same ad from being shown twice; the next successful load sets it
// again.
void GameConfigs::ShowNetworkB() {
    if (!isLoaded || !interstitialAd) return;
    traceNet("B", "show");
    interstitialAd->show();
    isLoaded = false;
}

void GameConfigs::ShowNetworkC() {
    if (!networks_) return;
    traceNet("C", "show");
    networks_->c().showInterstitial();
}

// Starts the wait and returns, so ShowAd can schedule its reloads while the video is still not
// ready.
void GameConfigs::ShowVideoAd() {
    startSequence(ShowAdWhenReady());
}

// Looks before it waits, so a ready video is not held up by 0.25 s. Leaving the loop also proves
// networks_ is set, because readyVideo() is false without it. Content that is not an advertisement
// is not shown.
br::Sequence GameConfigs::ShowAdWhenReady() {
    // No time limit: the video shows over whatever screen is open once it is ready.
    while (!readyVideo()) co_await br::waitSeconds(kVideoPoll);
    const br::ads::VideoContent content = networks_->video().content(placementId);
    if (content.isAdvertisement) {
        traceNet("video", "show");
        networks_->video().show(content);
    }
}

bool GameConfigs::readyA() const {
    return networks_ && networks_->a().isInterstitialReady();
}
// Asks the ad object itself, not networks_, so it is false until the first LoadNetworkB().
bool GameConfigs::readyB() const {
    return interstitialAd && interstitialAd->isValid();
}
bool GameConfigs::readyC() const {
    return networks_ && networks_->c().isInterstitialReady();
}
bool GameConfigs::readyVideo() const {
    return networks_ && networks_->video().isReady(placementId);
}

namespace {
// What a placement schedules after its show, in scheduling order.
enum class Reload {
    A,       // RequestNetworkA after 2.5 s
    LaterA,  // RequestNetworkA after 2.5 s, only if network A is not ready once the show is done
    B,       // LoadNetworkB after 0.3 s
    C,       // RequestNetworkC after 0.3 s
};
// Video is chosen only when ready; VideoPoll is chosen regardless and then waits for the video.
enum class Net { A, B, C, Video, VideoPoll, Nothing };

// One network to try and the reloads to schedule if this step is chosen. The lists also cover
// networks passed over on the way: in "levelselection", reaching C means B was not ready, so both
// are loaded again.
struct Step {
    Net net;
    std::vector<Reload> then;
};

// A placement's networks in the order they are tried; the first that is ready is shown. The last
// step (VideoPoll or Nothing) needs no readiness: it is the last resort.
struct PlacementOrder {
    const char* placement;
    std::vector<Step> steps;
};

using enum Reload;

// The first entry also serves "pause" and every placement without an order of its own.
const std::vector<PlacementOrder> kOrders = {
    {"menu",
     {{Net::A, {A}}, {Net::B, {B, LaterA}}, {Net::C, {B, C, LaterA}}, {Net::VideoPoll, {B, C, LaterA}}}},
    {"levelselection",
     {{Net::B, {B}},
      {Net::C, {C, B}},
      {Net::Video, {C, B}},
      {Net::A, {LaterA, C, B}},
      {Net::Nothing, {LaterA, C, B}}}},
    {"levelcomplete",
     {{Net::Video, {}},
      {Net::A, {A}},
      {Net::B, {LaterA, B}},
      {Net::C, {C, B, LaterA}},
      {Net::Nothing, {C, B, LaterA}}}},
    {"levelfail",
     {{Net::C, {C}},
      {Net::Video, {C}},
      {Net::A, {A, C}},
      {Net::B, {LaterA, B, C}},
      {Net::Nothing, {LaterA, B, C}}}},
};

const PlacementOrder& orderFor(const std::string& placement) {
    for (const PlacementOrder& o : kOrders)
        if (placement == o.placement) return o;
    // The table must keep at least one entry. It is constant and lives as long as the program, so
    // callers may hold the returned reference.
    return kOrders.front();
}
}  // namespace

// Example: for "levelfail" with C and the video not ready but A ready, the third step is taken.
// "A" is traced and shown, then network A is requested after 2.5 s and network C after 0.3 s.
void GameConfigs::ShowAd(std::string placement) {
    const std::vector<Step>& steps = orderFor(placement).steps;
    const auto ready = [this](Net n) {
        switch (n) {
            case Net::A:
                return readyA();
            case Net::B:
                return readyB();
            case Net::C:
                return readyC();
            case Net::Video:
                return readyVideo();
            case Net::VideoPoll:
            case Net::Nothing:
                return true;
        }
        return true;
    };
    // Starting from the last step means there is a choice even if no network is ready. Each
    // placement therefore needs at least one step.
    const Step* step = &steps.back();
    for (const Step& s : steps)
        if (ready(s.net)) {
            step = &s;
            break;
        }
    switch (step->net) {
        case Net::A:
            traceShown(placement, "A");
            ShowNetworkA();
            break;
        case Net::B:
            traceShown(placement, "B");
            ShowNetworkB();
            break;
        case Net::C:
            traceShown(placement, "C");
            ShowNetworkC();
            break;
        case Net::Video:
            traceShown(placement, "video");
            ShowVideoAd();
            break;
        case Net::VideoPoll:
            // The menu order has no earlier Video step, so readiness is still unknown here; the
            // trace tells a video shown now from one still awaited.
            traceShown(placement, readyVideo() ? "video" : "video-wait");
            ShowVideoAd();  // polls until the video is ready
            break;
        case Net::Nothing:
            traceShown(placement, "none");
            break;
    }
    // Runs after the show call because LaterA asks readyA() again. That matters in
    // "levelselection", where the step that shows network A lists LaterA itself.
    for (Reload r : step->then) {
        switch (r) {
            case Reload::A:
                invoke("RequestNetworkA", kRetryA);
                break;
            case Reload::LaterA:
                if (!readyA()) invoke("RequestNetworkA", kRetryA);
                break;
            case Reload::B:
                invoke("LoadNetworkB", kReload);
                break;
            case Reload::C:
                invoke("RequestNetworkC", kReload);
                break;
        }
    }
}

// The replay test comes before `mee` is used, so a replay without a wrapper does not log a missing
// one.
void GameConfigs::requestAd(const std::string& placement) {
    // A replay gives the answers the run got when it was recorded (with or without a wrapper).
    if (br::engine().adsFromRecording) return;
    if (auto* g = mee.use("GameConfigs.mee")) g->ShowAd(placement);
}

void GameConfigs::openMoreGames() {
    if (auto* g = mee.use("GameConfigs.mee")) g->ShowMoreGames();
}

void GameConfigs::ShowMoreGames() {
    if (networks_) br::ads::openMoreGames(br::engine(), networks_->settings().moreGamesUrl);
}

// The names passed as text to invoke() in this class all appear here as operations. Keep both in
// step when renaming a method, since the compiler does not compare the strings.
BR_COMPONENT(GameConfigs) {
    c.field("isLoaded", &GameConfigs::isLoaded)
        .field("didClose", &GameConfigs::didClose)
        .field("placementId", &GameConfigs::placementId)
        .shared("mee", &GameConfigs::mee)
        .op("ShowAd", &GameConfigs::ShowAd)
        .op("ShowMoreGames", &GameConfigs::ShowMoreGames)
        .op("RequestAd", &GameConfigs::RequestAd)
        .op("LoadMenu", &GameConfigs::LoadMenu)
        .op("RequestNetworkA", &GameConfigs::RequestNetworkA)
        .op("ShowNetworkA", &GameConfigs::ShowNetworkA)
        .op("LoadNetworkB", &GameConfigs::LoadNetworkB)
        .op("ShowNetworkB", &GameConfigs::ShowNetworkB)
        .op("RequestNetworkC", &GameConfigs::RequestNetworkC)
        .op("ShowNetworkC", &GameConfigs::ShowNetworkC)
        .op("ShowVideoAd", &GameConfigs::ShowVideoAd)
        .op("ShowAdWhenReady", &GameConfigs::ShowAdWhenReady);
}
