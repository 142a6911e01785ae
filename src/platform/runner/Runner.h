#pragma once
// The runner: drives the engine frame by frame for a window or a headless run, performs the
// actions of a script at their run times, writes the trace, and ends the run when asked.
// Options, actions, events, snapshot and exit statuses are described in docs/automation.md, whose
// examples are run by the tests.
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "platform/runner/RunnerScript.h"

namespace br {

class Engine;

struct RunOptions {
    bool headless = false;
    std::string scriptPath;
    bool trace = false;
    std::string dumpPath;
    std::optional<double> exitAfter;
    std::string exitOnScene;
    std::string startScene = "Launch";
    // The longest a headless run may take (--max-run-time). Unset: a run that has a planned end (--exit-after
    // or an exit action) runs to it, any other stops after kDefaultRunLimit, with a log line, so that a
    // scene that never comes cannot keep a machine busy for ever.
    std::optional<double> maxRunTime;
    // Instead of the start scene, play the stored best run of this level (--replay) with this bus
    // (--replay-bus; empty: the chosen one). The run ends after its last recorded frame.
    std::optional<int> replayLevel;
    std::string replayBus;
    static constexpr double kDefaultRunLimit = 3600.0;
};

class Runner {
public:
    Runner(Engine& engine, RunOptions options, std::vector<ScriptAction> script);

    // Loads the start scene; false (exit status 1) when it cannot be loaded.
    bool begin();
    // Runs one frame of `dt` seconds; false once the run is over.
    bool step(double dt);
    // Writes the --dump snapshot; returns the exit status of the run.
    int finish();

    double runtime() const { return runtime_; }

    // Screen pixel (origin bottom left) at the centre of an element named by a target text, or
    // nothing with the reason it is not on screen.
    static std::optional<glm::vec2> locateTarget(Engine& engine, const std::string& target,
                                                 std::string& reason);

private:
    struct Gesture {
        enum class Kind { Tap, Hold, Drag } kind;
        int finger = 0;
        double start = 0, seconds = 0;
        glm::vec2 from{0}, to{0};
        bool pointer = false;  // also presses the primary pointer
        uint64_t startFrame = 0;
    };
    void runDueActions();
    void advanceGestures();
    void perform(const ScriptAction& a);
    void scriptError(const ScriptAction& a, const std::string& reason);
    void emit(const std::string& event, const nlohmann::json& fields);
    void stopAtLimit();

    Engine& engine_;
    RunOptions opt_;
    std::vector<ScriptAction> script_;
    size_t next_ = 0;
    std::vector<Gesture> gestures_;
    double runtime_ = 0;
    // Run time that passed while a frame driver ran the engine's frames and its clock.
    double drivenOffset_ = 0;
    uint64_t frameIndex_ = 0;
    bool started_ = false;
    bool over_ = false;
    int status_ = 0;
    std::string error_;
    std::optional<double> limit_;  // headless only
    bool plannedEnd_ = false;
    bool replaying_ = false;  // a replay was asked for: the run ends when its frames are played
    bool replayStarted_ = false;
};

}  // namespace br
