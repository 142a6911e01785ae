#pragma once
// Plays a recorded run again in the engine: "MainLevel" for its level and bus from its recorded
// starting state, with the progress store replaced by an in-memory copy of the recorded one (a replay
// never changes saved progress), fed with the recorded frames. Each engine frame uses one recorded frame,
// so a viewer runs several frames per shown frame for speed, none for a pause, and seeks by starting
// again and running frames without rendering.
#include <array>
#include <memory>
#include <string>

#include "replay/RunRecord.h"

namespace runs {

class ReplaySession {
public:
    // The one running now, or null.
    static ReplaySession* active();

    // Starts the replay: the level scene is loaded at the end of this frame (at once outside a frame
    // when `now`). False, with a log line, when the run's frames cannot be played.
    static bool start(br::Engine& engine, const RunRecord& run, bool now = false);
    // Ends the replay (if any): the real store and clocks come back. The scene stays as it is; the caller
    // loads the next one.
    static void stop();

    // Called by the recorder in every scene change, before the new scene's objects come alive: the
    // replay's level scene starts from the recorded state.
    static void sceneStarts(br::Engine& engine, const std::string& name);
    // Called by the recorder at each played frame's input (index: frames before it).
    void frameStarts(size_t index);

    const RunRecord& run() const { return run_; }
    size_t frameIndex() const;  // recorded frames played so far
    size_t frameCount() const;
    bool finished() const;  // every recorded frame has been played

private:
    ReplaySession(br::Engine& engine, RunRecord run);
    br::Engine& engine_;
    RunRecord run_;
    std::shared_ptr<br::InputPlayback> playback_;
    std::unique_ptr<br::PrefsStore> realStore_;
    br::Engine::Clock realClock_;
    std::array<uint64_t, 4> realRandom_{};
    nlohmann::json realShared_;
    int realWidth_ = 0, realHeight_ = 0;
    float realVolume_ = 1;
    bool pending_ = true;  // the level scene has not started yet
    bool finished_ = false;
    size_t nextDriver_ = 0;
};

}  // namespace runs
