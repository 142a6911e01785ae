#pragma once
// The four advertisement networks as the ad wrapper uses them: three for interstitials (A, B, C)
// and one for videos. The game talks to these interfaces only; which service stands behind each
// is the platform's business (on a desktop: the game's own house networks, HouseNetworks.h).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdSettings.h"

namespace br {
class GameObject;
}

namespace br::ads {

// Network A: reached through a platform plugin, Android only; elsewhere never ready and its
// request and display do nothing.
class NetworkA {
public:
    virtual ~NetworkA() = default;
    virtual void requestInterstitial(const std::string& adUnitId) = 0;
    virtual bool isInterstitialReady() const = 0;
    virtual void displayInterstitial() = 0;
};

// Network B: one ad object per load.
struct BAdCallbacks {
    std::function<void()> loaded;
    std::function<void(const std::string& error)> failedToLoad;
    std::function<void()> impression;
    std::function<void()> click;
    std::function<void()> closed;
    std::function<void()> activityDestroyed;
};

class BAd {
public:
    virtual ~BAd() = default;
    virtual void registerWith(GameObject& owner) = 0;
    virtual void setCallbacks(BAdCallbacks callbacks) = 0;
    virtual void load() = 0;
    virtual bool isValid() const = 0;
    virtual void show() = 0;
    virtual void dispose() = 0;
};

class NetworkB {
public:
    virtual ~NetworkB() = default;
    virtual bool isInitialized() const = 0;
    virtual void initialize() = 0;
    virtual std::shared_ptr<BAd> createAd(const std::string& placementId) = 0;
};

// Network C: a mediation network.
class NetworkC {
public:
    virtual ~NetworkC() = default;
    virtual void init(const std::string& appKey, const std::vector<std::string>& adUnits) = 0;
    virtual void validateIntegration() = 0;
    virtual void loadInterstitial() = 0;
    virtual bool isInterstitialReady() const = 0;
    virtual void showInterstitial() = 0;
};

// The video network.
struct VideoContent {
    std::string placement;
    bool isAdvertisement = false;
};

class VideoNetwork {
public:
    virtual ~VideoNetwork() = default;
    virtual bool isReady(const std::string& placement) const = 0;
    virtual VideoContent content(const std::string& placement) = 0;
    virtual void show(const VideoContent& content) = 0;
};

// The four networks with their settings. `tick` lets networks report what happened since the
// last frame (loads finishing, ads closing).
class AdNetworks {
public:
    virtual ~AdNetworks() = default;
    virtual NetworkA& a() = 0;
    virtual NetworkB& b() = 0;
    virtual NetworkC& c() = 0;
    virtual VideoNetwork& video() = 0;
    virtual const AdSettings& settings() const = 0;
    virtual void tick() = 0;
    // From now on network `name` reports an advertisement ready (or not), whatever its loads do.
    virtual void setReady(const std::string& name, bool ready) = 0;
};

}  // namespace br::ads
