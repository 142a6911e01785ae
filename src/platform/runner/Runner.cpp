/*
 * Drives an engine step by step from a list of timed actions, prints trace events as JSON lines
 * and settles the exit status. begin() loads the start scene or starts a replay, step() is then
 * called until it returns false, and finish() writes the last snapshot and returns the status. A
 * step moves time, checks the limits, advances running gestures, performs due actions and then
 * runs the engine's frame or its driver. Actions feed the input queue, the engine or the
 * automation hooks, and one that fails through scriptError() ends the run.
 */
#include "platform/runner/Runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/OutsideInput.h"
#include "platform/runner/Automation.h"
#include "platform/scene/Snapshot.h"

namespace br {

namespace {
// Run time is a sum of frame times, so a moment meant as 1.0 may come out as 0.9999999999. This
// slack still counts it as reached.
constexpr double kEps = 1e-9;

// The part of `r` that lies on a W x H screen.
Rect onScreen(const Rect& r, float W, float H) {
    const float x0 = std::max(r.x, 0.0f), y0 = std::max(r.y, 0.0f);
    const float x1 = std::min(r.x + r.width, W), y1 = std::min(r.y + r.height, H);
    // A rectangle wholly outside would get a negative size here; it becomes 0, which
    // locateTarget() takes as not visible. One at x = -20 with width 50 keeps x = 0 and width 30.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The on-screen rectangle of an object's button, screen texture or image.
std::optional<Rect> elementRect(GameObject& o) {
    if (auto* b = o.getComponent<UIButton>()) return b->screenRect();
    if (auto* st = o.getComponent<ScreenTexture>()) return st->screenRect();
    if (auto* im = o.getComponent<UIImage>()) return im->screenRect();
    // Text is reached only through a field reference; the search by object name in locateTarget()
    // does not look for it.
    if (auto* tx = o.getComponent<UIText>()) return tx->screenRect();
    return std::nullopt;
}
}  // namespace

Runner::Runner(Engine& engine, RunOptions options, std::vector<ScriptAction> script)
    : engine_(engine), opt_(std::move(options)), script_(std::move(script)) {
    if (opt_.trace) {
        // The sink captures this, so the runner must stay alive and in place for as long as the
        // engine may emit events.
        engine_.traceSink = [this](const std::string& event, const nlohmann::json& fields) {
            emit(event, fields);
        };
        // The store's start-up lines (a file moved aside, read-only, newer): on stderr too, since with
        // the trace on nothing else reaches it, and a player's file must not be set aside in silence.
        for (const std::string& line : engine_.takeStartupLog()) {
            std::fprintf(stderr, "busride: %s\n", line.c_str());
            emit("log", {{"text", line}});
        }
    }
    if (opt_.headless) {
        // An exit scene does not count as a planned end, since that scene may never come to run.
        plannedEnd_ = opt_.exitAfter ||
                      std::any_of(script_.begin(), script_.end(),
                                  [](const ScriptAction& a) { return a.kind == ScriptAction::Kind::Exit; });
        // A limit given by the options applies even with a planned end; the default one steps in
        // only where no end is planned.
        if (opt_.maxRunTime)
            limit_ = opt_.maxRunTime;
        else if (!plannedEnd_)
            limit_ = RunOptions::kDefaultRunLimit;
    }
}

// Called by step() once limit_ is set and passed. It logs the reason and ends the run but leaves
// status_ alone, so reaching the limit is not an error in itself.
void Runner::stopAtLimit() {
    std::string why;
    if (!opt_.exitOnScene.empty())
        why = "scene " + echoed(opt_.exitOnScene) + " did not run";
    else if (plannedEnd_)
        why = "its --exit-after or exit action lies later";
    else
        why = "it has no --exit-after, --exit-on-scene or exit action";
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", *limit_);
    engine_.logLine("headless run stopped after " + std::string(seconds) + " s of run time: " + why +
                    " (--max-run-time sets this limit)");
    over_ = true;
}

void Runner::emit(const std::string& event, const nlohmann::json& fields) {
    // The ordered type keeps t, frame and event at the front of the line, in that order.
    nlohmann::ordered_json line;
    // A replay goes on at the recorded run's time and frame, so that its lines equal the recorded ones.
    const bool played = engine_.inputPlayback() != nullptr;
    // Run time is a sum of frame times; nine decimals hide the rounding of that sum.
    line["t"] = std::round((played ? engine_.unscaledTime() : runtime_) * 1e9) / 1e9;
    line["frame"] = played ? engine_.frameCount() : frameIndex_;
    line["event"] = event;
    for (auto& [k, v] : fields.items()) line[k] = v;
    // Without the replace handler, text that is not valid UTF-8 would make dump() throw. The -1
    // keeps the event on one line.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

bool Runner::begin() {
    if (opt_.replayLevel) {
        auto& hook = AutomationHooks::instance().replay;
        // This text stays only when no hook is installed or the hook gives no reason of its own.
        std::string why = "replays are not available";
        // The true asks for the replay at once, so no start scene is loaded here.
        if (!hook || !hook(*opt_.replayLevel, opt_.replayBus, true, why)) {
            status_ = 2;
            error_ = "--replay: " + why;
            return false;
        }
        replaying_ = true;
        return true;
    }
    if (!engine_.loadSceneNow(opt_.startScene)) {
        status_ = 1;
        error_ = "cannot start: the start scene " + echoed(opt_.startScene) + " cannot be loaded";
        return false;
    }
    return true;
}

// Finds the point to press for "Class.handler", "Class.handler:argument", "Class.field" or a plain
// object name. When nothing fits, it returns nothing and fills reason for the script error.
std::optional<glm::vec2> Runner::locateTarget(Engine& engine, const std::string& target,
                                              std::string& reason) {
    const float W = static_cast<float>(engine.screenWidth()), H = static_cast<float>(engine.screenHeight());
    std::optional<Rect> rect;
    const auto dot = target.find('.');
    // A dotted target whose first part is no registered class is looked up as an object name, so
    // such names may contain dots.
    const ClassInfo* info =
        dot == std::string::npos ? nullptr : Registry::instance().find(target.substr(0, dot));
    if (info) {
        std::string member = target.substr(dot + 1), arg;
        bool hasArg = false;
        if (auto colon = member.find(':'); colon != std::string::npos) {
            arg = member.substr(colon + 1);
            member = member.substr(0, colon);
            // Tells "Shop.buy:" from "Shop.buy": the first accepts only a button with an empty
            // argument, the second one with any argument. "Shop.buy:3" gives the member "buy" and
            // the argument "3".
            hasArg = true;
        }
        if (info->operation(member)) {
            // The active button whose click is bound to that handler (with that argument).
            for (UIButton* b : engine.findAllComponents<UIButton>()) {
                const ButtonBinding& on = b->onClick;
                if (!b->enabled || on.component != info->name || on.handler != member) continue;
                if (hasArg && on.argument != arg) continue;
                const Rect r = onScreen(b->screenRect(), W, H);
                // A button outside the screen is passed over, because another one bound to the
                // same handler may be visible.
                if (r.width <= 0 || r.height <= 0) continue;
                rect = r;
                break;
            }
            if (!rect) {
                reason = "no button bound to " + echoed(target) + " is on screen";
                return std::nullopt;
            }
        } else if (namesReference(*info, member)) {
            GameObject* o = findSnapshotObject(engine, target, true);
            if (!o || !o->activeInHierarchy()) {
                reason = echoed(target) + " refers to no active element";
                return std::nullopt;
            }
            rect = elementRect(*o);
            if (!rect) {
                reason =
                    echoed(target) + " refers to " + echoed(o->name) + ", which is not an on-screen element";
                return std::nullopt;
            }
        } else {
            reason = info->name + " has no handler or field " + echoed(member);
            return std::nullopt;
        }
    } else {
        // An active object of that name that carries a button, screen texture or image.
        engine.forEachObject(
            [&](GameObject& o) {
                // The first match wins; once rect is set, the remaining objects are skipped.
                if (rect || o.name != target) return;
                if (o.getComponent<UIButton>() || o.getComponent<ScreenTexture>() ||
                    o.getComponent<UIImage>())
                    rect = elementRect(o);
            },
            false);
        if (!rect) {
            reason = "no active on-screen element named " + echoed(target);
            return std::nullopt;
        }
    }
    const Rect visible = onScreen(*rect, W, H);
    if (visible.width <= 0 || visible.height <= 0) {
        reason = echoed(target) + " is not on screen";
        return std::nullopt;
    }
    // The centre of the visible part, not of the whole element: on a 1280 wide screen a button at
    // x = 1200 with width 160 is pressed at 1240, as its own centre would lie on the edge.
    return visible.center();
}

void Runner::scriptError(const ScriptAction& a, const std::string& reason) {
    status_ = 3;
    error_ = formatScriptError(opt_.scriptPath, ScriptError{a.line, reason});
    // Ends runDueActions() before the next action and keeps step() from running the frame.
    over_ = true;
}

void Runner::perform(const ScriptAction& a) {
    InputQueue& in = engine_.inputQueue();
    using K = ScriptAction::Kind;
    switch (a.kind) {
        case K::Press:
        case K::Hold: {
            std::string why;
            auto at = locateTarget(engine_, a.target, why);
            if (!at) return scriptError(a, why);
            // The target is located once, so a long hold stays at this point even if the button
            // moves. The touch and the pointer button go down together, and the true here makes
            // advanceGestures() release both.
            Gesture g{a.kind == K::Press ? Gesture::Kind::Tap : Gesture::Kind::Hold,
                      0,
                      runtime_,
                      a.seconds,
                      *at,
                      *at,
                      true,
                      frameIndex_};
            in.touch(0, TouchPhase::Began, *at);
            in.pointerButton(0, true, *at);
            gestures_.push_back(g);
            break;
        }
        case K::Tap: {
            Gesture g{Gesture::Kind::Tap, 0, runtime_, 0, a.pos, a.pos, true, frameIndex_};
            in.touch(0, TouchPhase::Began, a.pos);
            in.pointerButton(0, true, a.pos);
            gestures_.push_back(g);
            break;
        }
        case K::Touch: {
            TouchPhase p;
            parseTouchPhase(a.phase, p);
            in.touch(a.id, p, a.pos);
            break;
        }
        case K::Drag: {
            // The false means no pointer button: a drag is a touch alone, with the script's own
            // finger id.
            Gesture g{Gesture::Kind::Drag, a.id, runtime_, a.seconds, a.from, a.to, false, frameIndex_};
            in.touch(a.id, TouchPhase::Began, a.from);
            gestures_.push_back(g);
            break;
        }
        case K::Pointer:
            // No gesture is recorded for pointer and key actions, so the script has to send the
            // release itself.
            in.pointerButton(a.button, a.down, a.pos);
            break;
        case K::Key: {
            Key k;
            if (!parseKey(a.key, k)) return scriptError(a, "unknown key " + echoed(a.key));
            in.key(k, a.down);
            break;
        }
        case K::Tilt:
            // From now on the run has a tilt sensor, as a phone's browser does.
            in.setTilt(true, a.tilt);
            break;
        case K::Focus:
            // Losing it is the player being called away; getting it back changes nothing by itself.
            if (!a.down) in.interrupt();
            break;
        case K::Autopilot: {
            auto& hook = AutomationHooks::instance().autopilot;
            if (!hook) return scriptError(a, "autopilot: the built-in driver is not available yet");
            // Passed on before the take-over below, because the driver heeds the stops only from
            // its next take-over on.
            if (auto& passes = AutomationHooks::instance().autopilotPasses) passes(a.passStops);
            std::string why;
            if (!hook(a.down, why)) return scriptError(a, "autopilot: " + why);
            break;
        }
        case K::Ads: {
            auto& hook = AutomationHooks::instance().adsReady;
            if (!hook) return scriptError(a, "ads: the advertisement networks are not available yet");
            for (auto& [net, ready] : a.ads) hook(net, ready);
            break;
        }
        case K::Prefs:
            for (auto& [key, value] : a.prefs) {
                if (auto* i = std::get_if<int32_t>(&value))
                    engine_.prefs().setInt(key, *i);
                else
                    engine_.prefs().setString(key, std::get<std::string>(value));
            }
            break;
        case K::Load:
            // A scene that is not there is a fault of the script, as a press of a missing button is.
            if (!engine_.sceneExists(a.scene))
                return scriptError(a, "load: there is no scene " + echoed(a.scene));
            engine_.loadScene(a.scene);
            break;
        case K::Screen:
            engine_.setScreenSize(a.screen.x, a.screen.y);
            break;
        case K::Replay: {
            auto& hook = AutomationHooks::instance().replay;
            std::string why = "replays are not available";
            if (!hook || !hook(a.level, a.bus, false, why)) return scriptError(a, "replay: " + why);
            // Playback has not begun yet. step() ends the run only after it has seen the playback
            // start and then stop.
            replaying_ = true;
            break;
        }
        case K::Dump: {
            std::string why;
            // A failed dump is logged and the run goes on with its status unchanged, unlike the
            // final dump in finish().
            if (!writeSnapshot(engine_, a.path, a.objects, why)) engine_.logLine(why);
            break;
        }
        case K::Exit:
            over_ = true;
            break;
    }
}

void Runner::runDueActions() {
    // Actions run in list order and several may fall into one frame. One that is not due yet holds
    // back those behind it, so the list has to be sorted by time.
    while (!over_ && next_ < script_.size() && script_[next_].at <= runtime_ + kEps)
        perform(script_[next_++]);
}

void Runner::advanceGestures() {
    InputQueue& in = engine_.inputQueue();
    for (auto& g : gestures_) {
        if (frameIndex_ <= g.startFrame) continue;  // a touch ends at the earliest in the next frame
        const double elapsed = runtime_ - g.start;
        // A tap ends on the first frame after its start, whatever its seconds say; holds and drags
        // wait until their time is up.
        const bool ends = g.kind == Gesture::Kind::Tap || elapsed + kEps >= g.seconds;
        glm::vec2 pos = g.to;
        if (g.kind == Gesture::Kind::Drag && !ends) {
            const float f = g.seconds > 0 ? static_cast<float>(elapsed / g.seconds) : 1.0f;
            // A drag from x = 100 to 300 over 0.5 s stands at 100 + 200 * 0.4 = 180 after 0.2 s.
            // The ending frame uses g.to itself, so a late frame cannot overshoot.
            pos = g.from + (g.to - g.from) * f;
        }
        if (ends) {
            in.touch(g.finger, TouchPhase::Ended, pos);
            if (g.pointer) in.pointerButton(0, false, pos);
            // Only a mark: erasing here would upset the loop, so the finished gestures are removed
            // together after it.
            g.seconds = -1;  // done
        } else if (g.kind == Gesture::Kind::Drag) {
            in.touch(g.finger, TouchPhase::Moved, pos);
        }
    }
    std::erase_if(gestures_, [](const Gesture& g) { return g.seconds < 0; });
}

bool Runner::step(double dt) {
    if (over_) return false;
    const bool driven = static_cast<bool>(engine_.frameDriver);
    // The first step leaves run time and frame index at their starting values, so actions due at
    // the start run before the first frame.
    if (started_) {
        // A driver may run several engine frames, or none, per step: run time then counts steps.
        runtime_ = driven ? runtime_ + dt : engine_.unscaledTime() + dt + drivenOffset_;
        ++frameIndex_;
    }
    // The comparison is strict, so a frame exactly at the exit time still runs. Checked before the
    // limit, so a planned exit logs no limit message.
    if (opt_.exitAfter && runtime_ > *opt_.exitAfter + kEps) {
        over_ = true;
        return false;
    }
    if (limit_ && runtime_ > *limit_ + kEps) {
        stopAtLimit();
        return false;
    }
    if (driven) {
        // Gestures advance before new actions run, so a touch begun in this step is not handled
        // again within it.
        advanceGestures();
        runDueActions();
        if (over_) return false;
        const auto drive = engine_.frameDriver;  // the driver may let go of itself
        drive(dt);
        started_ = true;
        // Keeps run time continuous once the driver is gone: if it took 3 s of run time while the
        // engine's clock moved 1 s, the offset is 2 and later undriven steps add it.
        if (!engine_.frameDriver) drivenOffset_ = runtime_ - engine_.unscaledTime();
        return !over_;
    }
    // Must come before the actions, so that during playback they are judged by the recorded clock
    // read just below.
    engine_.advanceTime(dt);
    if (engine_.inputPlayback()) {
        // Played frames keep their recorded delta and the recorded run's clock.
        runtime_ = engine_.unscaledTime();
        frameIndex_ = engine_.frameCount();
    }
    advanceGestures();
    runDueActions();
    if (over_) return false;
    // Taken before the frame, which may switch scenes: the exit scene counts once a frame has
    // begun in it, not when it has merely been loaded.
    const std::string sceneOfFrame = engine_.sceneName();
    engine_.runFrame();
    started_ = true;
    // A replay asked by a script starts at the end of its frame; the run ends after its last frame.
    if (engine_.inputPlayback())
        replayStarted_ = true;
    else if (replaying_ && replayStarted_)
        over_ = true;
    if (!opt_.exitOnScene.empty() && sceneOfFrame == opt_.exitOnScene) over_ = true;
    return !over_;
}

int Runner::finish() {
    if (!opt_.dumpPath.empty()) {
        std::string why;
        if (!writeSnapshot(engine_, opt_.dumpPath, {}, why)) {
            // An earlier failure keeps its status and message; the snapshot's own failure is
            // reported only when the run had none.
            if (status_ == 0) {
                status_ = 1;
                error_ = why;
            }
        }
    }
    // Errors go to stderr, so stdout carries no stray text between the trace lines.
    if (!error_.empty()) std::fprintf(stderr, "busride: %s\n", error_.c_str());
    return status_;
}

}  // namespace br
