#include "ads/GameConfigs.h"

#include "platform/Engine.h"
#include "platform/ads/HouseNetworks.h"
#include "platform/ads/MoreGames.h"
#include "state/SceneNames.h"

namespace {
constexpr double kReload = 0.3;   // seconds before an interstitial used up is loaded again
constexpr double kRetryA = 2.5;   // seconds before network A is asked again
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

void GameConfigs::LoadMenu() { scenes::loadDirect(scenes::kMenu); }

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

void GameConfigs::LoadNetworkB() {
    if (!networks_) return;
    // The previous ad object is left alone: a shown one is disposed when the player closes it.
    interstitialAd = networks_->b().createAd(networks_->settings().network("B").account("placementId"));
    interstitialAd->registerWith(gameObject());
    const br::Ref<GameConfigs> self(this);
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

void GameConfigs::ShowVideoAd() { startSequence(ShowAdWhenReady()); }

br::Sequence GameConfigs::ShowAdWhenReady() {
    // No time limit: the video shows over whatever screen is open once it is ready.
    while (!readyVideo()) co_await br::waitSeconds(kVideoPoll);
    const br::ads::VideoContent content = networks_->video().content(placementId);
    if (content.isAdvertisement) {
        traceNet("video", "show");
        networks_->video().show(content);
    }
}

bool GameConfigs::readyA() const { return networks_ && networks_->a().isInterstitialReady(); }
bool GameConfigs::readyB() const { return interstitialAd && interstitialAd->isValid(); }
bool GameConfigs::readyC() const { return networks_ && networks_->c().isInterstitialReady(); }
bool GameConfigs::readyVideo() const { return networks_ && networks_->video().isReady(placementId); }

void GameConfigs::laterA() {
    if (!readyA()) invoke("RequestNetworkA", kRetryA);
}

void GameConfigs::ShowAd(std::string placement) {
    if (placement == "levelselection") {
        if (readyB()) {
            traceShown(placement, "B");
            ShowNetworkB();
            invoke("LoadNetworkB", kReload);
        } else if (readyC()) {
            traceShown(placement, "C");
            ShowNetworkC();
            invoke("RequestNetworkC", kReload);
            invoke("LoadNetworkB", kReload);
        } else if (readyVideo()) {
            traceShown(placement, "video");
            ShowVideoAd();
            invoke("RequestNetworkC", kReload);
            invoke("LoadNetworkB", kReload);
        } else {
            const bool a = readyA();
            traceShown(placement, a ? "A" : "none");
            if (a) ShowNetworkA();
            laterA();
            invoke("RequestNetworkC", kReload);
            invoke("LoadNetworkB", kReload);
        }
    } else if (placement == "levelcomplete") {
        if (readyVideo()) {
            traceShown(placement, "video");
            ShowVideoAd();
        } else if (readyA()) {
            traceShown(placement, "A");
            ShowNetworkA();
            invoke("RequestNetworkA", kRetryA);
        } else if (readyB()) {
            traceShown(placement, "B");
            ShowNetworkB();
            laterA();
            invoke("LoadNetworkB", kReload);
        } else {
            const bool c = readyC();
            traceShown(placement, c ? "C" : "none");
            if (c) ShowNetworkC();
            invoke("RequestNetworkC", kReload);
            invoke("LoadNetworkB", kReload);
            laterA();
        }
    } else if (placement == "levelfail") {
        if (readyC()) {
            traceShown(placement, "C");
            ShowNetworkC();
            invoke("RequestNetworkC", kReload);
        } else if (readyVideo()) {
            traceShown(placement, "video");
            ShowVideoAd();
            invoke("RequestNetworkC", kReload);
        } else if (readyA()) {
            traceShown(placement, "A");
            ShowNetworkA();
            invoke("RequestNetworkA", kRetryA);
            invoke("RequestNetworkC", kReload);
        } else {
            const bool b = readyB();
            traceShown(placement, b ? "B" : "none");
            if (b) ShowNetworkB();
            laterA();
            invoke("LoadNetworkB", kReload);
            invoke("RequestNetworkC", kReload);
        }
    } else {
        // "menu", "pause" and any other placement.
        if (readyA()) {
            traceShown(placement, "A");
            ShowNetworkA();
            invoke("RequestNetworkA", kRetryA);
            return;
        }
        if (readyB()) {
            traceShown(placement, "B");
            ShowNetworkB();
            invoke("LoadNetworkB", kReload);
        } else {
            if (readyC()) {
                traceShown(placement, "C");
                ShowNetworkC();
            } else {
                traceShown(placement, readyVideo() ? "video" : "video-wait");
                ShowVideoAd();  // polls until the video is ready
            }
            invoke("LoadNetworkB", kReload);
            invoke("RequestNetworkC", kReload);
        }
        laterA();
    }
}

void GameConfigs::requestAd(const std::string& placement) {
    if (auto* g = mee.use("GameConfigs.mee")) g->ShowAd(placement);
}

void GameConfigs::openMoreGames() {
    if (auto* g = mee.use("GameConfigs.mee")) g->ShowMoreGames();
}

void GameConfigs::ShowMoreGames() {
    if (networks_) br::ads::openMoreGames(br::engine(), networks_->settings().moreGamesUrl);
}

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
