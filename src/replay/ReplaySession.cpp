/*
 * Swaps the engine's state for that of a recorded run and puts the real state back afterwards.
 * start() makes a session active and asks for the level scene. As that scene begins, sceneStarts()
 * saves the live state in the session and installs the recorded one with the input playback.
 * frameStarts() then repeats the built-in driver's switches frame by frame, until stop() undoes
 * the exchange.
 */
#include "replay/ReplaySession.h"

#include "platform/runner/Automation.h"
#include "state/SceneNames.h"

namespace runs {

namespace {
std::unique_ptr<ReplaySession>& activeSession() {
    static std::unique_ptr<ReplaySession> s;
    return s;
}
}  // namespace

// The playback reads run_.inputs, not the moved-from parameter, so run_ must stay declared before
// playback_.
ReplaySession::ReplaySession(br::Engine& engine, RunRecord run)
    : engine_(engine), run_(std::move(run)), playback_(std::make_shared<br::InputPlayback>(run_.inputs)) {}

ReplaySession* ReplaySession::active() {
    return activeSession().get();
}

bool ReplaySession::start(br::Engine& engine, const RunRecord& run, bool now) {
    stop();
    std::unique_ptr<ReplaySession> s(new ReplaySession(engine, run));
    if (!s->playback_->valid() || s->playback_->frameCount() == 0) {
        engine.logLine("replay of level " + std::to_string(run.level) + " with " + run.bus +
                       ": its recorded frames cannot be played");
        return false;
    }
    if (!engine.sceneExists(scenes::kMainLevel)) {
        engine.logLine("replay: there is no scene \"" + std::string(scenes::kMainLevel) + "\"");
        return false;
    }
    // The session must be active before the load: sceneStarts() finds it through active() while
    // the scene changes.
    activeSession() = std::move(s);
    if (now) {
        if (!engine.loadSceneNow(scenes::kMainLevel)) {
            activeSession().reset();
            return false;
        }
    } else {
        engine.loadScene(scenes::kMainLevel);
    }
    return true;
}

void ReplaySession::sceneStarts(br::Engine& engine, const std::string& name) {
    ReplaySession* s = active();
    // Only the first start of the level scene takes the recorded state; a later one would save
    // replayed values as the real ones.
    if (!s || !s->pending_ || name != scenes::kMainLevel || &engine != &s->engine_) return;
    s->pending_ = false;
    const RunRecord& run = s->run_;
    s->realClock_ = engine.clock();
    s->realRandom_ = engine.random().state();
    s->realShared_ = sharedValues();
    s->realWidth_ = engine.screenWidth();
    s->realHeight_ = engine.screenHeight();
    s->realVolume_ = engine.listenerVolume();

    // The recorded store, in memory: what the replayed level writes never reaches saved progress.
    auto copy = std::make_unique<br::PrefsStore>(":memory:");
    for (auto& [key, value] : run.store) {
        if (auto* i = std::get_if<int32_t>(&value))
            copy->setInt(key, *i);
        else
            copy->setString(key, std::get<std::string>(value));
    }
    s->realStore_ = engine.swapPrefs(std::move(copy));
    engine.random().setState(run.random);
    engine.setScreenSize(run.screenWidth, run.screenHeight);
    engine.setClock(run.clock);
    engine.setListenerVolume(run.listenerVolume);
    setSharedValues(run.shared);
    s->playback_->rewind();
    engine.setInputPlayback(s->playback_);
    engine.adsFromRecording = true;
    // Looks the session up when playback ends instead of capturing s, which may be gone by then.
    engine.onPlaybackEnd = [] {
        if (ReplaySession* a = active()) a->finished_ = true;
    };
}

void ReplaySession::frameStarts(size_t index) {
    const auto& driver = run_.driver;
    auto& hook = br::AutomationHooks::instance().autopilot;
    // An entry holds the number of frames recorded before the switch: one stored as 120 fires at
    // index 120, before the 121st frame is recorded. Several switches can share a frame, and a
    // refused one is logged, not retried.
    while (nextDriver_ < driver.size() && driver[nextDriver_].first <= index) {
        std::string why;
        if (hook && !hook(driver[nextDriver_].second, why))
            engine_.logLine("replay: the built-in driver: " + why);
        ++nextDriver_;
    }
}

void ReplaySession::stop() {
    // Taken out first, so active() is already null while the engine is being restored.
    std::unique_ptr<ReplaySession> s = std::move(activeSession());
    if (!s) return;
    br::Engine& e = s->engine_;
    if (e.inputPlayback() == s->playback_.get()) e.setInputPlayback(nullptr);
    e.onPlaybackEnd = nullptr;
    e.adsFromRecording = false;
    // The saved values are still defaults here: restoring them would install a null store and a 0
    // x 0 screen.
    if (s->pending_) return;  // nothing was replaced yet
    e.swapPrefs(std::move(s->realStore_));
    e.random().setState(s->realRandom_);
    e.setScreenSize(s->realWidth_, s->realHeight_);
    e.setClock(s->realClock_);
    e.setListenerVolume(s->realVolume_);
    setSharedValues(s->realShared_);
}

size_t ReplaySession::frameIndex() const {
    return playback_->frameIndex();
}

size_t ReplaySession::frameCount() const {
    return playback_->frameCount();
}

bool ReplaySession::finished() const {
    return finished_;
}

}  // namespace runs
