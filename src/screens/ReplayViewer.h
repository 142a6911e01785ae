#pragma once
// The replay viewer: plays a finished run again from its recording over the level-complete screen
// and shows it from the camera the player picks (behind, top, side, or a free orbit turned by
// dragging), with pause, 1x/2x/4x speed, a timeline to drag to any moment, and "Back".
//
// The recorded frames feed the game; the live fingers, mouse, keys and pad drive only the viewer:
// it takes the window's input queue for itself each shown frame, while the engine plays the
// recording. The game's own HUD and touch controls are not drawn (they still run, as the run
// needs them), and its follow camera is left alone: the viewer draws the scene from a camera of
// its own.
//
// Leaving runs the replay to its end unseen and on through the level-complete screen the replayed
// run ends on; that screen starts from the recorded store copy, so it shows the same figures as
// the one the player left. Then the real store comes back, untouched by the replay.
#include <cstddef>
#include <memory>
#include <vector>

#include "controls/ReplayCamera.h"
#include "platform/input/Input.h"
#include "platform/ui/Gui.h"
#include "replay/RunRecord.h"

namespace br {
class Engine;
class GameObject;
}  // namespace br

class ReplayViewer {
public:
    // Starts watching `run` (the level scene loads at the end of this frame); false, with a log line,
    // when it cannot be played. The viewer then drives the engine's frames until it is left.
    static bool open(br::Engine& engine, const runs::RunRecord& run);
    // The viewer on screen now, or null.
    static ReplayViewer* active();
    // Ends the viewer at once, the replayed scene left as it is (the game is closing, or a test ends).
    static void stop();

    ~ReplayViewer();
    ReplayViewer(const ReplayViewer&) = delete;
    ReplayViewer& operator=(const ReplayViewer&) = delete;

    // One shown frame of `seconds`: the live input acts on the controls and the camera, then the
    // replay runs speed() engine frames (none while paused or at its end) and the last one is drawn.
    void showFrame(double seconds);

    // --- the controls (what the buttons, keys and pad do) ---
    bool paused() const { return paused_; }
    void setPaused(bool p) { paused_ = p; }
    int speed() const { return speed_; }
    void setSpeed(int framesPerShownFrame);  // 1, 2 or 4
    replaycam::View view() const { return view_; }
    void setView(replaycam::View v);
    replaycam::Orbit& orbit() { return orbit_; }
    // Moves the replay to recorded frame `frame` (0 is its start): forward by running frames unseen,
    // back by starting again and running to it unseen.
    void seek(size_t frame);
    void seekSeconds(double seconds);
    // Asks to leave; done at the next shown frame.
    void leave() { leaving_ = true; }

    // --- where it is ---
    size_t frame() const;      // recorded frames played
    size_t lastFrame() const;  // the frame the replay stops at (one short of the recording's end)
    double seconds() const;    // replay time at frame()
    double totalSeconds() const;
    double secondsAtFrame(size_t frame) const;
    bool atEnd() const { return frame() >= lastFrame(); }
    const replaycam::Pose& cameraPose() const { return pose_; }
    const br::Gui& controls() const { return gui_; }
    // The shown frames and the engine frames run since opening (for tests and benchmarks).
    uint64_t shownFrames() const { return shownFrames_; }
    uint64_t engineFrames() const { return engineFrames_; }

    // Names of the controls as they are laid out on this screen (GUI pixels, origin top left), for
    // the layout test and for pointing at them.
    struct Layout {
        br::Rect back, playPause, timeLabel, track;
        br::Rect speeds[3];
        br::Rect views[replaycam::kViewCount];
    };
    static Layout layout(int screenWidth, int screenHeight);

private:
    ReplayViewer(br::Engine& engine, runs::RunRecord run);
    bool startSession(bool now);
    // Runs n engine frames unseen (the last one seen when `draw`); stops early at `limit`.
    void runFrames(size_t n, size_t limit);
    void draw();
    void doControls(double seconds);
    void steerCamera(double seconds, bool snap);
    void finishLeaving();
    void close();
    br::GameObject* bus() const;

    br::Engine& engine_;
    runs::RunRecord run_;
    std::vector<double> frameTimes_;  // replay time at the start of each recorded frame, and at the end
    std::function<void()> windowRender_;
    br::Input live_;
    br::Gui gui_;
    bool paused_ = false, leaving_ = false, dragging_ = false, scrubbing_ = false;
    int speed_ = 1;
    double scrubSeconds_ = 0;
    glm::vec2 dragFrom_{0.0f};
    replaycam::View view_ = replaycam::View::Behind;
    replaycam::Orbit orbit_;
    replaycam::Pose pose_;
    bool snapCamera_ = true;
    uint64_t shownFrames_ = 0, engineFrames_ = 0;
};
