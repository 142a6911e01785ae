/*
 * Simulates four advertisement networks with timers on the engine's unscaled clock and one card
 * display they share. A load sets a due time; once it has passed, the advertisement counts as
 * loaded, and showing it uses it up and opens a card. A, C and the video network work this out
 * when asked whether they are ready, while B reports through callbacks and so depends on tick().
 * Readiness set from outside overrides the timers, and waits in a map while no networks object
 * exists.
 */
#include "platform/ads/HouseNetworks.h"

#include <algorithm>
#include <map>
#include <optional>

#include "platform/ads/HouseAdCard.h"
#include "platform/core/Engine.h"
#include "platform/runner/Automation.h"

namespace br::ads {

namespace {

const Promo kCareerPromo{
    "Career Mode", "Twenty routes through four towns.\nPark at every stop, beat your best time.", "#3F7FBF"};
const Promo kDestructionPromo{"Destruction Mode",
                              "Take a bus into the yard\nand knock over every crate and cone!", "#D94F4F"};
const Promo kFreePromo{"Free Mode", "No timer, no rush.\nPick a bus and drive the town your way.", "#4CAF7A"};

// One advertisement slot that loads over time. Times are unscaled, so loads go on while the
// game is paused.
struct LoadSlot {
    bool loaded = false;
    std::optional<double> due;   // a load in progress finishes at this time
    std::optional<bool> forced;  // set from outside: ready or not, whatever the loads do

    // Does nothing when an advertisement is already loaded. Called during a load it moves the
    // finish: a 5 second load started at 10 is due at 15, and a second call at 12 makes that 17. A
    // negative load time clears the due time, so the load never finishes.
    void start(double now, double loadSeconds) {
        if (loaded) return;
        due = loadSeconds >= 0 ? std::optional<double>(now + loadSeconds) : std::nullopt;
    }
    void settle(double now) {
        // The tolerance counts a time that rounding left just short of the due time as reached.
        if (due && now + 1e-9 >= *due) {
            loaded = true;
            due.reset();
        }
    }
    // Settles first, so a slot needs no tick of its own. A forced value hides the result of the
    // loads, but they still run underneath.
    bool ready(double now) {
        settle(now);
        return forced ? *forced : loaded;
    }
    // Leaves forced alone, so a slot forced ready is ready again right after it was shown.
    void consume() {
        loaded = false;
        due.reset();
    }
};

class HouseA : public NetworkA {
public:
    HouseA(Engine& e, const NetworkSettings& s, HouseAdCard& card) : engine_(e), settings_(s), card_(card) {
        slot.loaded = s.ready;
    }
    void requestInterstitial(const std::string&) override {
        if (engine_.isAndroid()) slot.start(engine_.unscaledTime(), settings_.loadSeconds);
    }
    bool isInterstitialReady() const override {
        return engine_.isAndroid() && slot.ready(engine_.unscaledTime());
    }
    void displayInterstitial() override {
        if (!isInterstitialReady()) return;
        slot.consume();
        card_.open("A", kCareerPromo, settings_.showSeconds, nullptr);
    }
    // Mutable because the const readiness query may turn a finished load into a loaded
    // advertisement.
    mutable LoadSlot slot;

private:
    Engine& engine_;
    const NetworkSettings& settings_;
    HouseAdCard& card_;
};

// A single-use advertisement: load() starts the timer, tick() reports the result, show() opens the
// card, and from then on isValid() stays false. It must be owned by a shared_ptr, because show()
// calls shared_from_this().
class HouseBAd : public BAd, public std::enable_shared_from_this<HouseBAd> {
public:
    HouseBAd(Engine& e, const NetworkSettings& s, HouseAdCard& card, const std::optional<bool>& forced,
             bool loadsAtOnce)
        : engine_(e), settings_(s), card_(card), forced_(forced), loadsAtOnce_(loadsAtOnce) {}
    void registerWith(GameObject& owner) override { owner_ = &owner; }
    void setCallbacks(BAdCallbacks callbacks) override { callbacks_ = std::move(callbacks); }
    void load() override {
        // The loading_ test keeps a repeated call from pushing the due time back.
        if (disposed_ || loading_ || slot_.loaded) return;
        loading_ = true;
        slot_.start(engine_.unscaledTime(), loadsAtOnce_ ? 0.0 : settings_.loadSeconds);
    }
    // An empty forced_ compares unequal to false, so with nothing set from outside the ad's own
    // flags decide.
    bool isValid() const override { return !disposed_ && !shown_ && loadedReported_ && forced_ != false; }
    void show() override {
        if (!isValid()) return;
        // Set before the callback runs, so a show() made from inside it finds the ad invalid and
        // opens no second card.
        shown_ = true;
        if (callbacks_.impression) callbacks_.impression();
        // The card keeps the ad alive until it is closed, even after the wrapper moved on to a new one.
        card_.open("B", kCareerPromo, settings_.showSeconds, [self = shared_from_this()] {
            // disposed_ is not asked here: an ad disposed while its card is open still reports the
            // close.
            if (self->callbacks_.closed) self->callbacks_.closed();
        });
    }
    void dispose() override { disposed_ = true; }
    // Reports a finished load through the callback, once.
    void tick() {
        if (disposed_ || !loading_) return;
        slot_.settle(engine_.unscaledTime());
        // Forced off holds the report back but leaves loading_ set, so the ad is reported on the
        // first tick after it is forced on.
        if (forced_ == false) return;
        if (slot_.loaded || forced_ == true) {
            // Both flags change before the callback, so a show() called from it already finds the
            // ad valid.
            loading_ = false;
            loadedReported_ = true;
            if (callbacks_.loaded) callbacks_.loaded();
        }
    }
    bool disposed() const { return disposed_; }

private:
    Engine& engine_;
    const NetworkSettings& settings_;
    HouseAdCard& card_;
    // Refers to the value in HouseB, so a change there also reaches ads made earlier.
    const std::optional<bool>& forced_;
    bool loadsAtOnce_;
    Ref<GameObject> owner_;
    BAdCallbacks callbacks_;
    LoadSlot slot_;
    bool loading_ = false, loadedReported_ = false, shown_ = false, disposed_ = false;
};

class HouseB : public NetworkB {
public:
    HouseB(Engine& e, const NetworkSettings& s, HouseAdCard& card) : engine_(e), settings_(s), card_(card) {}
    bool isInitialized() const override { return initialized_; }
    void initialize() override { initialized_ = true; }
    std::shared_ptr<BAd> createAd(const std::string&) override {
        // "Ready at start" means the first load needs no time.
        auto ad =
            std::make_shared<HouseBAd>(engine_, settings_, card_, forced, settings_.ready && !firstMade_);
        // Set after the ad is built, because the argument above reads the old value. That first ad
        // gets a load time of 0, yet it is still reported by tick() and not from inside load().
        firstMade_ = true;
        ads_.push_back(ad);
        return ad;
    }
    void tick() {
        std::erase_if(ads_, [](const std::weak_ptr<HouseBAd>& w) { return w.expired(); });
        for (auto& w : ads_)
            if (auto ad = w.lock()) ad->tick();
    }
    std::optional<bool> forced;

private:
    Engine& engine_;
    const NetworkSettings& settings_;
    HouseAdCard& card_;
    bool initialized_ = false, firstMade_ = false;
    // Weak, so this list keeps no ad alive; tick() drops the entries whose ad is gone.
    std::vector<std::weak_ptr<HouseBAd>> ads_;
};

class HouseC : public NetworkC {
public:
    HouseC(Engine& e, const NetworkSettings& s, HouseAdCard& card) : engine_(e), settings_(s), card_(card) {
        slot.loaded = s.ready;
    }
    void init(const std::string&, const std::vector<std::string>&) override {}
    void validateIntegration() override {}
    void loadInterstitial() override { slot.start(engine_.unscaledTime(), settings_.loadSeconds); }
    bool isInterstitialReady() const override { return slot.ready(engine_.unscaledTime()); }
    void showInterstitial() override {
        if (!isInterstitialReady()) return;
        slot.consume();
        card_.open("C", kDestructionPromo, settings_.showSeconds, nullptr);
    }
    mutable LoadSlot slot;

private:
    Engine& engine_;
    const NetworkSettings& settings_;
    HouseAdCard& card_;
};

// The video network keeps one video loaded by itself: it starts loading at once and again after
// each video has been closed.
class HouseVideo : public VideoNetwork {
public:
    HouseVideo(Engine& e, const NetworkSettings& s, HouseAdCard& card)
        : engine_(e), settings_(s), card_(card) {
        slot.loaded = s.ready;
        // Has no effect when the line above marked the slot as loaded.
        slot.start(e.unscaledTime(), s.loadSeconds);
    }
    bool isReady(const std::string& placement) const override {
        return placement == "video" && slot.ready(engine_.unscaledTime());
    }
    VideoContent content(const std::string& placement) override { return {placement, isReady(placement)}; }
    void show(const VideoContent& c) override {
        // Readiness is asked again, since the content holds only what was true when content() was
        // called.
        if (!c.isAdvertisement || !isReady(c.placement)) return;
        slot.consume();
        // The next load starts at the close, not at the show: with a load time of 5, a video
        // closed at 40 is ready at 45.
        card_.open("video", kFreePromo, settings_.showSeconds,
                   [this] { slot.start(engine_.unscaledTime(), settings_.loadSeconds); });
    }
    mutable LoadSlot slot;

private:
    Engine& engine_;
    const NetworkSettings& settings_;
    HouseAdCard& card_;
};

class HouseNetworks;
HouseNetworks* gCurrent = nullptr;
std::map<std::string, bool> gPendingReady;  // "ads" actions before any networks existed

class HouseNetworks : public AdNetworks {
public:
    HouseNetworks(Engine& e, AdSettings s)
        : engine_(e),
          settings_(std::move(s)),
          card_(e),
          a_(e, settings_.network("A"), card_),
          b_(e, settings_.network("B"), card_),
          c_(e, settings_.network("C"), card_),
          video_(e, settings_.network("video"), card_) {
        gCurrent = this;
        // All networks are built by the time this body runs, so the waiting values can reach them.
        // Clearing the map keeps them from being applied again to a later object.
        for (auto& [n, r] : gPendingReady) setReady(n, r);
        gPendingReady.clear();
    }
    ~HouseNetworks() override {
        // A newer object may have taken the place already, and its entry must survive this
        // destructor.
        if (gCurrent == this) gCurrent = nullptr;
    }
    NetworkA& a() override { return a_; }
    NetworkB& b() override { return b_; }
    NetworkC& c() override { return c_; }
    VideoNetwork& video() override { return video_; }
    const AdSettings& settings() const override { return settings_; }
    // B alone needs the tick, for its loaded callback; the others settle their slots when asked.
    void tick() override { b_.tick(); }
    void setReady(const std::string& name, bool ready) override {
        if (name == "A")
            a_.slot.forced = ready;
        else if (name == "B")
            b_.forced = ready;
        else if (name == "C")
            c_.slot.forced = ready;
        else if (name == "video")
            video_.slot.forced = ready;
        else
            engine_.logLine("ads: unknown network \"" + name + "\"");
    }

private:
    Engine& engine_;
    // The order of these members matters: they are built from top to bottom, and the networks are
    // handed the settings and the card in their constructors.
    AdSettings settings_;
    HouseAdCard card_;
    HouseA a_;
    HouseB b_;
    HouseC c_;
    HouseVideo video_;
};

// The value itself is not used: its initialiser installs the hook during static initialisation, so
// an action can arrive before any networks object is made. For each name the latest waiting value
// wins.
[[maybe_unused]] const bool kHookInstalled = [] {
    AutomationHooks::instance().adsReady = [](const std::string& network, bool ready) {
        if (gCurrent)
            gCurrent->setReady(network, ready);
        else
            gPendingReady[network] = ready;
    };
    return true;
}();

}  // namespace

std::unique_ptr<AdNetworks> makeHouseNetworks(Engine& engine, const AdSettings& settings) {
    return std::make_unique<HouseNetworks>(engine, settings);
}

std::unique_ptr<AdNetworks> makeHouseNetworks(Engine& engine) {
    return makeHouseNetworks(
        engine, loadAdSettings(engine.config().adsPath, [&](const std::string& l) { engine.logLine(l); }));
}

}  // namespace br::ads
