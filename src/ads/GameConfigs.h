#pragma once
// The ad wrapper of the start scene. It survives every scene change, so one wrapper serves the
// whole run; it is also what leaves the start scene for the main menu. Screens ask it for an
// advertisement at a named placement; it shows one from the first network that has one ready,
// in an order fixed per placement, and then schedules new loads for what it used up.
#include <memory>
#include <string>

#include "platform/ads/AdNetworks.h"
#include "platform/core/Component.h"
#include "platform/time/Sequence.h"

class GameConfigs : public br::Component {
public:
    static inline br::Ref<GameConfigs> mee;

    std::shared_ptr<br::ads::BAd> interstitialAd;  // network B's current ad object
    bool isLoaded = false;                         // network B's current ad has loaded and has not been shown
    bool didClose = false;                         // network B's current ad was closed by the player
    std::string placementId = "video";             // the video network's placement

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void ShowAd(std::string placement);
    void ShowMoreGames();
    // What the screens call: through `mee`, doing nothing (with a log line) when there is no wrapper.
    static void requestAd(const std::string& placement);
    static void openMoreGames();

    void RequestAd();
    void LoadMenu();
    void RequestNetworkA();
    void ShowNetworkA();
    void LoadNetworkB();
    void ShowNetworkB();
    void RequestNetworkC();
    void ShowNetworkC();
    void ShowVideoAd();
    br::Sequence ShowAdWhenReady();

    // The networks behind the wrapper (for tests and tools); null before awake().
    br::ads::AdNetworks* networks() const { return networks_.get(); }

private:
    bool readyA() const;
    bool readyB() const;
    bool readyC() const;
    bool readyVideo() const;
    void traceNet(const char* network, const char* op) const;
    void traceShown(const std::string& placement, const char* shown) const;

    std::unique_ptr<br::ads::AdNetworks> networks_;
};
