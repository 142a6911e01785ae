#include "screens/ReplayViewer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/CameraClearance.h"
#include "controls/newsmoothfollow.h"
#include "platform/content/picture/Palette.h"
#include "platform/core/Engine.h"
#include "platform/input/InputRecording.h"
#include "replay/ReplaySession.h"
#include "state/Progress.h"
#include "state/SceneNames.h"

namespace {

std::unique_ptr<ReplayViewer>& current() {
    static std::unique_ptr<ReplayViewer> viewer;
    return viewer;
}

// How fast the camera follows its view's place, per second of replay time: quick enough that a
// bus at 4x stays in the picture, slow enough that a change of view glides.
constexpr float kFollowRate = 6.0f;
constexpr float kOrbitRate = 30.0f;
// A drag shorter than this (pixels) is a tap, not a turn of the orbit.
constexpr float kDragSlop = 4.0f;
// Leaving runs the replayed run on to its level-complete screen and lets that screen settle (its
// texts come after a second, its stars after about three); a replay that never gets there is let
// go after a minute of game time.
constexpr int kSettleFrames = 200;
constexpr int kMostTailFrames = 60 * 60;
constexpr double kTailDelta = 1.0 / 60.0;

std::string clock(double seconds) {
    const int s = static_cast<int>(std::max(0.0, seconds));
    return progress::clockText(s / 60, s % 60);
}

}  // namespace

bool ReplayViewer::open(br::Engine& engine, const runs::RunRecord& run) {
    if (current()) {
        engine.logLine("replay: a replay is already being watched");
        return false;
    }
    std::unique_ptr<ReplayViewer> v(new ReplayViewer(engine, run));
    if (v->frameTimes_.size() < 2) {
        engine.logLine("replay: the run of level " + std::to_string(run.level) + " holds no frames to play");
        return false;
    }
    if (!v->startSession(false)) return false;
    v->windowRender_ = std::move(engine.renderHook);
    engine.renderHook = nullptr;
    engine.view = {};
    engine.view.hideGameUi = true;
    engine.view.overlay = &v->gui_;
    engine.frameDriver = [](double seconds) {
        if (ReplayViewer* viewer = active()) viewer->showFrame(seconds);
    };
    // The pointer that pressed "Watch replay" is still the viewer's to release.
    v->live_ = engine.input();
    current() = std::move(v);
    return true;
}

ReplayViewer* ReplayViewer::active() {
    return current().get();
}

void ReplayViewer::stop() {
    if (ReplayViewer* v = active()) v->close();
}

ReplayViewer::ReplayViewer(br::Engine& engine, runs::RunRecord run) : engine_(engine), run_(std::move(run)) {
    br::InputPlayback frames(run_.inputs);
    if (!frames.valid()) return;
    double delta = 0, t = 0;
    br::Input in;
    frameTimes_.reserve(frames.frameCount() + 1);
    frameTimes_.push_back(0);
    while (frames.next(delta, in)) frameTimes_.push_back(t += delta);
}

// Only the memory goes: the engine may be gone already (the process is ending).
ReplayViewer::~ReplayViewer() = default;

bool ReplayViewer::startSession(bool now) {
    if (!runs::ReplaySession::start(engine_, run_, now)) return false;
    snapCamera_ = true;
    return true;
}

size_t ReplayViewer::frame() const {
    const auto* s = runs::ReplaySession::active();
    return s ? s->frameIndex() : 0;
}

size_t ReplayViewer::lastFrame() const {
    // The recording's last frame asks for the next scene: the replay holds one short of it, on the
    // level, and runs it only when it is left.
    return frameTimes_.size() >= 2 ? frameTimes_.size() - 2 : 0;
}

double ReplayViewer::secondsAtFrame(size_t f) const {
    return frameTimes_.empty() ? 0.0 : frameTimes_[std::min(f, frameTimes_.size() - 1)];
}

double ReplayViewer::seconds() const {
    return secondsAtFrame(frame());
}

double ReplayViewer::totalSeconds() const {
    return secondsAtFrame(lastFrame());
}

void ReplayViewer::setSpeed(int n) {
    speed_ = n >= 4 ? 4 : n >= 2 ? 2 : 1;
}

void ReplayViewer::setView(replaycam::View v) {
    if (v == replaycam::View::Orbit && view_ != replaycam::View::Orbit) {
        // The orbit starts where the camera is, so that the first drag turns the picture it shows.
        if (br::GameObject* b = bus()) {
            const glm::vec3 off = pose_.eye - b->transform().position();
            const float flat = std::sqrt(off.x * off.x + off.z * off.z);
            if (flat > 0.1f) {
                orbit_.headingDegrees = br::wrapAngle360(glm::degrees(std::atan2(-off.x, -off.z)));
                orbit_.pitchDegrees = std::clamp(glm::degrees(std::atan2(off.y, flat)),
                                                 replaycam::Orbit::kMinPitch, replaycam::Orbit::kMaxPitch);
            }
        }
    }
    view_ = v;
}

void ReplayViewer::runFrames(size_t n, size_t limit) {
    for (size_t i = 0; i < n && frame() < limit; ++i) {
        const auto* session = runs::ReplaySession::active();
        if (!session || session->finished()) break;
        // The engine takes the recorded frame's delta and input; the live queue stays the viewer's
        // (taken once a shown frame, so that its presses reach the controls).
        engine_.frame(kTailDelta);
        ++engineFrames_;
    }
}

void ReplayViewer::seek(size_t target) {
    target = std::min(target, lastFrame());
    if (target < frame()) {
        runs::ReplaySession::stop();
        if (!startSession(true)) {
            close();
            return;
        }
    }
    runFrames(target - std::min(target, frame()), target);
    snapCamera_ = true;
}

void ReplayViewer::seekSeconds(double s) {
    const auto it = std::upper_bound(frameTimes_.begin(), frameTimes_.begin() + lastFrame() + 1, s + 1e-9);
    seek(static_cast<size_t>(std::max<std::ptrdiff_t>(0, (it - frameTimes_.begin()) - 1)));
}

void ReplayViewer::showFrame(double seconds) {
    ++shownFrames_;
    engine_.inputQueue().buildFrame(live_);
    if (leaving_) return finishLeaving();
    if (!runs::ReplaySession::active()) return close();
    const bool playing = !paused_ && !scrubbing_ && !atEnd();
    if (playing) runFrames(static_cast<size_t>(speed_), lastFrame());
    doControls(seconds);
    if (!current()) return;  // the controls left
    if (leaving_) return finishLeaving();
    steerCamera(static_cast<float>(seconds) * static_cast<float>(playing ? speed_ : 1), snapCamera_);
    snapCamera_ = false;
    draw();
}

br::GameObject* ReplayViewer::bus() const {
    newsmoothfollow* follow = newsmoothfollow::myScript.get();
    br::GameObject* b = follow ? follow->Player1.get() : nullptr;
    return b && b->activeInHierarchy() ? b : nullptr;
}

void ReplayViewer::steerCamera(double seconds, bool snap) {
    br::GameObject* b = bus();
    if (!b) return;
    const br::Transform& t = b->transform();
    replaycam::Pose want = replaycam::viewPose(view_, t.position(), t.rotation(), orbit_);
    const glm::vec3 pivot = replaycam::pivot(t.position());
    // A tall screen sees a narrow strip across: the camera stands back to keep the bus's length in it.
    const float aspect =
        static_cast<float>(engine_.screenWidth()) / static_cast<float>(engine_.screenHeight());
    if (const float back = std::max(1.0f, 1.25f / aspect); back > 1.0f)
        want.eye = pivot + (want.eye - pivot) * back;
    if (view_ != replaycam::View::Top) {
        // Kept on the near side of walls and canopies, as the game's own camera is.
        const glm::vec3 eye = camclear::clearPosition(pivot, want.eye);
        if (eye != want.eye) want = replaycam::Pose{eye, br::lookRotation(pivot - eye)};
    }
    const float rate = view_ == replaycam::View::Orbit ? kOrbitRate : kFollowRate;
    pose_ = snap ? want : replaycam::ease(pose_, want, rate, static_cast<float>(seconds));
    engine_.view.camera = true;
    engine_.view.eye = pose_.eye;
    engine_.view.rotation = pose_.rotation;
}

void ReplayViewer::draw() {
    if (windowRender_) windowRender_();
}

ReplayViewer::Layout ReplayViewer::layout(int screenWidth, int screenHeight) {
    const float W = static_cast<float>(screenWidth), H = static_cast<float>(screenHeight);
    // The design page's scale, as the other screens use it: touch targets stay about 96 page pixels.
    const float s = std::min(W / br::kPageWidth, H / br::kPageHeight);
    const float m = 20 * s, row = 96 * s;
    Layout L;
    L.back = {m, m, 200 * s, row};
    const float y = H - m - row;
    L.playPause = {m, y, 170 * s, row};
    for (int i = 0; i < 3; ++i) L.speeds[i] = {m + 190 * s + static_cast<float>(i) * 106 * s, y, 96 * s, row};
    const float viewW = 150 * s, gap = 10 * s;
    for (int i = 0; i < replaycam::kViewCount; ++i)
        L.views[i] = {W - m - static_cast<float>(replaycam::kViewCount - i) * (viewW + gap) + gap, y, viewW,
                      row};
    L.track = {m, y - 30 * s - 40 * s, W - 2 * m, 40 * s};
    L.timeLabel = {m, L.track.y - 56 * s, 330 * s, 50 * s};
    return L;
}

void ReplayViewer::doControls(double shownSeconds) {
    const int W = engine_.screenWidth(), H = engine_.screenHeight();
    const Layout L = layout(W, H);
    const float s = std::min(static_cast<float>(W) / br::kPageWidth, static_cast<float>(H) / br::kPageHeight);
    gui_.begin(live_, W, H);
    br::GuiStyle normal;
    normal.fontSize = std::max(10, static_cast<int>(std::lround(30 * s)));
    normal.background = br::palette::kPanel;
    br::GuiStyle chosen = normal;
    chosen.background = br::palette::kButton;
    chosen.textColor = br::palette::kButtonText;

    const glm::vec2 at{live_.mousePosition.x, static_cast<float>(H) - live_.mousePosition.y};
    // A press on no control turns the orbit (and makes the view the orbit).
    bool onControl = L.back.contains(at) || L.playPause.contains(at) || L.timeLabel.contains(at);
    const br::Rect trackHit{L.track.x, L.track.y - 20 * s, L.track.width, L.track.height + 40 * s};
    onControl = onControl || trackHit.contains(at);
    for (const auto& r : L.speeds) onControl = onControl || r.contains(at);
    for (const auto& r : L.views) onControl = onControl || r.contains(at);

    if (gui_.button(L.back, "Back", chosen)) leaving_ = true;
    if (gui_.button(L.playPause, paused_ || atEnd() ? "Play" : "Pause", normal)) {
        if (atEnd()) {
            seek(0);
            paused_ = false;
        } else {
            paused_ = !paused_;
        }
    }
    static const char* const kSpeeds[] = {"1x", "2x", "4x"};
    for (int i = 0; i < 3; ++i)
        if (gui_.button(L.speeds[i], kSpeeds[i], speed_ == (1 << i) ? chosen : normal)) setSpeed(1 << i);
    for (int i = 0; i < replaycam::kViewCount; ++i) {
        const auto v = static_cast<replaycam::View>(i);
        if (gui_.button(L.views[i], replaycam::viewName(v), view_ == v ? chosen : normal)) setView(v);
    }

    // The timeline: press or drag anywhere on it; the replay goes there when the pointer lets go.
    if (live_.pointerDown(0) && trackHit.contains(at)) scrubbing_ = true;
    const double total = std::max(totalSeconds(), 1e-6);
    if (scrubbing_) {
        scrubSeconds_ = std::clamp(static_cast<double>((at.x - L.track.x) / L.track.width), 0.0, 1.0) * total;
        if (!live_.pointerHeld(0)) {
            scrubbing_ = false;
            seekSeconds(scrubSeconds_);
        }
    }
    const double shownAt = scrubbing_ ? scrubSeconds_ : seconds();
    br::GuiStyle time = normal;
    time.align = "left";
    gui_.label(L.timeLabel, clock(shownAt) + " / " + clock(totalSeconds()), time);
    br::GuiStyle bar = normal;
    bar.padding = {0, 0, 0, 0};
    gui_.label(L.track, "", bar);
    const float done = static_cast<float>(std::clamp(shownAt / total, 0.0, 1.0));
    br::GuiStyle fill = bar;
    fill.background = br::palette::kAccent;
    if (done > 0) gui_.label({L.track.x, L.track.y, L.track.width * done, L.track.height}, "", fill);
    const float knob = 36 * s;
    gui_.label(
        {L.track.x + L.track.width * done - knob * 0.5f, L.track.y - 12 * s, knob, L.track.height + 24 * s},
        "", chosen);

    // The orbit: a drag that starts on no control turns it; two fingers pinch it in and out.
    if (live_.pointerDown(0) && !onControl) {
        dragging_ = true;
        dragFrom_ = live_.mousePosition;
    }
    if (dragging_) {
        if (!live_.pointerHeld(0) && !live_.pointerUp(0)) {
            dragging_ = false;
        } else {
            const glm::vec2 move = live_.mousePosition - dragFrom_;
            if (glm::length(move) >= kDragSlop || view_ == replaycam::View::Orbit) {
                if (view_ != replaycam::View::Orbit) setView(replaycam::View::Orbit);
                orbit_.drag(move, static_cast<float>(H));
                dragFrom_ = live_.mousePosition;
            }
            if (live_.pointerUp(0)) dragging_ = false;
        }
    }
    if (live_.touchCount() >= 2) {
        const br::Touch &a = live_.touches[0], &b = live_.touches[1];
        const float now = glm::length(a.position - b.position);
        const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
        if (now > 1 && before > 1 && now != before) {
            if (view_ != replaycam::View::Orbit) setView(replaycam::View::Orbit);
            orbit_.zoom(before / now);
        }
    }

    // Keys and a pad: Space or the pad's confirm pauses, F goes round 1x/2x/4x, V and the d-pad
    // change the view, the arrows (or WASD) and the stick turn the orbit, Q/E zoom, J/L jump five
    // seconds back and on, Escape or the pad's back leaves.
    using br::Key;
    const float dt = static_cast<float>(shownSeconds);
    if (live_.keyPressed(Key::Space) || live_.gamepad.confirmPressed) paused_ = !paused_;
    if (live_.keyPressed(Key::F)) setSpeed(speed_ >= 4 ? 1 : speed_ * 2);
    if (live_.keyPressed(Key::V) || live_.gamepad.nextPressed) setView(replaycam::nextView(view_));
    if (live_.gamepad.prevPressed)
        setView(static_cast<replaycam::View>((static_cast<int>(view_) + replaycam::kViewCount - 1) %
                                             replaycam::kViewCount));
    if (live_.keyPressed(Key::J)) seekSeconds(seconds() - 5.0);
    if (live_.keyPressed(Key::L)) seekSeconds(seconds() + 5.0);
    const float turn = 90.0f * dt;
    float heading = 0, pitch = 0;
    if (live_.key(Key::Left) || live_.key(Key::A)) heading -= turn;
    if (live_.key(Key::Right) || live_.key(Key::D)) heading += turn;
    if (live_.key(Key::Up) || live_.key(Key::W)) pitch += turn * 0.5f;
    if (live_.key(Key::Down) || live_.key(Key::S)) pitch -= turn * 0.5f;
    heading += live_.gamepad.steer * turn;
    if (heading != 0 || pitch != 0) {
        if (view_ != replaycam::View::Orbit) setView(replaycam::View::Orbit);
        orbit_.turn(heading, pitch);
    }
    if (live_.key(Key::Q)) orbit_.zoom(1.0f - dt);
    if (live_.key(Key::E)) orbit_.zoom(1.0f + dt);
    if (live_.keyPressed(Key::Escape) || live_.gamepad.backPressed) leaving_ = true;
}

void ReplayViewer::finishLeaving() {
    // The rest of the recording, unseen, then on without input until the level-complete screen the
    // run ends on has settled.
    runFrames(std::numeric_limits<size_t>::max(), std::numeric_limits<size_t>::max());
    int settled = -1;
    for (int i = 0; i < kMostTailFrames && settled < kSettleFrames; ++i) {
        if (engine_.sceneName() == scenes::kLevelComplete) ++settled;
        engine_.inputQueue().buildFrame(live_);
        engine_.frame(kTailDelta);
        ++engineFrames_;
    }
    if (settled < kSettleFrames)
        engine_.logLine("replay: the replayed run did not come back to the level-complete screen");
    close();
}

void ReplayViewer::close() {
    runs::ReplaySession::stop();
    engine_.renderHook = std::move(windowRender_);
    engine_.view = {};
    // The game goes on from the fingers and keys as they are now, without this frame's presses.
    br::Input handBack = live_;
    handBack.mouseDown.fill(false);
    handBack.mouseUp.fill(false);
    handBack.keyDown.fill(false);
    handBack.keyUp.fill(false);
    std::erase_if(handBack.touches, [](const br::Touch& t) {
        return t.phase == br::TouchPhase::Ended || t.phase == br::TouchPhase::Canceled;
    });
    engine_.input() = handBack;
    engine_.frameDriver = nullptr;
    current().reset();  // this viewer: nothing of it is used after here
}
