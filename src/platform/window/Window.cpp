#include "platform/window/Window.h"

#include <SDL.h>

#include <cstdio>
#include <future>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/content/picture/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/render/SceneScale.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Ui.h"
#include "platform/window/FrameRenderer.h"
#include "platform/window/GamepadInput.h"
#include "platform/window/GlApi.h"
#include "platform/window/GlWindow.h"
#include "platform/window/GpuTextureCache.h"
#include "platform/window/LaunchTimes.h"
#include "platform/window/MixerAudio.h"
#include "platform/window/Screenshot.h"
#include "platform/window/SdlInput.h"
#include "platform/window/TiltSensor.h"
#include "platform/window/UiRenderer.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace br {

namespace {

// Sources the start scene set playing before the mixer existed play on through it.
void installMixer(Engine& engine) {
    std::string why;
    auto mixer = MixerAudio::open(why);
    if (!mixer) {
        engine.logLine(why + "; playing without sound");
        return;
    }
    std::vector<AudioSource*> playing;
    for (AudioSource* s : engine.findAllComponents<AudioSource>())
        if (engine.audio().isPlaying(s)) playing.push_back(s);
    engine.setAudioBackend(std::move(mixer));
    for (AudioSource* s : playing) engine.audio().play(s, s->clip, s->settings());
}

#ifndef __EMSCRIPTEN__
// Frames faster than this are held back: without vsync (offscreen, Xvfb) the loop would spin.
constexpr double kShortestFrame = 1.0 / 60.0;
#endif
constexpr double kLongestFrame = 1.0 / 3.0;

// Everything a running window holds from one frame to the next: the native loop calls tick() in
// a loop, the browser once per animation frame.
class WindowRun {
public:
    WindowRun(Engine& engine, const WindowOptions& options, std::function<bool(double)> frame)
        : engine_(engine), options_(options), frame_(std::move(frame)) {}
    ~WindowRun() {
        engine_.renderHook = nullptr;
        engine_.guiRenderHook = nullptr;
        engine_.vibrate = nullptr;
        // The mixer goes before SDL does; sources still alive then talk to a silent backend.
        if (mixerInstalled_) engine_.setAudioBackend(std::make_unique<RecordingAudio>());
    }

    bool open(std::string& error) {
        auto pictures = paintStartPictures();
        if (!window_.open(options_.title, options_.width, options_.height, error)) return false;
        RenderQuality quality;
        parseRenderQuality(options_.quality, quality);
        renderer_ =
            std::make_unique<FrameRenderer>(msaaSamplesFromEnvironment(quality.samples), quality.softShadows);
        if (!renderer_->readyForPictures(error)) return false;
#ifdef __EMSCRIPTEN__
        device_.browser = true;
#endif
        if (const auto* name = glGetString(GL_RENDERER))
            device_.softwareRenderer = scenescale::isSoftwareRenderer(reinterpret_cast<const char*>(name));
        launch::mark("renderer ready");
        for (auto& [texture, scale, canvas] : pictures.get())
            renderer_->textures().adoptScreenPicture(texture, scale, canvas);
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            engine_.logLine(std::string("no game controllers: ") + SDL_GetError());
        gamepads_.openAll();
        listenForTilt(engine_.inputQueue());
        resized();
        engine_.vibrate = [this](int milliseconds, float strength) {
            gamepads_.rumble(strength, milliseconds);
#ifdef __EMSCRIPTEN__
            EM_ASM(
                {
                    if (navigator.vibrate) navigator.vibrate($0);
                },
                milliseconds);
#endif
        };
        engine_.renderHook = [this] {
            renderer_->renderScene(engine_, w_, h_);
            rendered_ = true;
        };
        engine_.guiRenderHook = [this] {
            if (rendered_) renderer_->renderGuiAndPages(engine_, w_, h_);
        };
        last_ = SDL_GetPerformanceCounter();
        return true;
    }

    // One frame: events, the game, the picture. False once the run is over.
    bool tick() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) return false;
            if (e.type == SDL_WINDOWEVENT &&
                (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
                resized();
            if (e.type == SDL_WINDOWEVENT) attention(e.window.event);
            if (!input_.handle(e)) gamepads_.handle(e);
        }
        gamepads_.publish();

        const Uint64 now = SDL_GetPerformanceCounter();
        // On the 0.1 ms grid, which a run's recording stores in a byte or two.
        const double dt =
            quantizeFrameDelta(std::min(static_cast<double>(now - last_) / freq_, kLongestFrame));
        last_ = now;

        renderer_->beginFrame();
        renderer_->setSceneScale(scenescale::forChoice(scenescale::choice(engine_.prefs()), w_, h_, device_));
        rendered_ = false;
        if (launch::enabled()) frameScene_ = engine_.sceneName();
        const bool more = frame_(dt);
        if (rendered_) {
            if (engine_.view.overlay) renderer_->renderGui(*engine_.view.overlay, w_, h_);
            if (!options_.screenshotPath.empty()) lastFrame_ = readFramebuffer(w_, h_);
            window_.swap();
            ++framesShown_;
            // The 3D scene's shaders wait for the first picture (the launch picture needs none).
            if (framesShown_ == 1) {
                if (!renderer_->ready(failure_)) return false;
                launch::mark("scene shaders built");
            }
            if (framesShown_ == 2 && !options_.sceneAhead.empty()) rehearseSceneAhead();
            if (launch::enabled() && frameScene_ != shownScene_) {
                shownScene_ = frameScene_;
                launch::mark(("first frame of " + shownScene_ + " shown").c_str());
            }
            // The sound device opens once the first picture is up: opening it can take a good
            // part of a second, better spent with the start picture on screen than a blank window.
            if (!mixerInstalled_) {
                installMixer(engine_);
                if (away_) engine_.audio().setSuspended(true);
                mixerInstalled_ = true;
                launch::mark("mixer open");
            }
        }
        frameStart_ = now;
        return more;
    }

    const WindowOptions& options() const {
        return options_;
    }

    // Seconds the last tick took, for holding back frames that come too fast.
    double lastTickSeconds() const {
        return static_cast<double>(SDL_GetPerformanceCounter() - frameStart_) / freq_;
    }

    // 0, or 1 when the screenshot asked for could not be written.
    int finish() {
        if (!failure_.empty()) {
            std::fprintf(stderr, "busride: %s\n", failure_.c_str());
            return 1;
        }
        if (options_.screenshotPath.empty()) return 0;
        std::string error;
        if (!lastFrame_) {
            std::fprintf(stderr, "busride: no frame was rendered, no screenshot written\n");
            return 1;
        }
        if (!savePng(*lastFrame_, options_.screenshotPath, error)) {
            std::fprintf(stderr, "busride: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }

private:
    struct Painted {
        TextureHandle texture;
        float scale;
        Canvas canvas;
    };
    // The start scene's screen pictures (the launch picture), painted while the window and the
    // driver load: a picture not sized yet (the launch picture is sized to the window in its first
    // frame) at the size of the window.
    std::future<std::vector<Painted>> paintStartPictures() const {
        std::vector<std::pair<TextureHandle, float>> wanted;
        const Rect window{0, 0, static_cast<float>(options_.width), static_cast<float>(options_.height)};
        for (const ScreenTexture* t : engine_.activeComponents<ScreenTexture>()) {
            if (!t->enabled || !t->texture) continue;
            const Rect r = t->screenRect();
            wanted.emplace_back(t->texture,
                                pictureScale(t->texture, r.width != 0 && r.height != 0 ? r : window));
        }
#ifdef __EMSCRIPTEN__
        const auto how = std::launch::deferred;  // no threads in the page
#else
        const auto how = std::launch::async;
#endif
        return std::async(how, [wanted = std::move(wanted)] {
            std::vector<Painted> out;
            for (const auto& [texture, scale] : wanted)
                out.push_back({texture, scale, GpuTextureCache::paintScreenPicture(*texture, scale)});
            launch::mark("start pictures painted");
            return out;
        });
    }

    // After a frame is shown: the next one draws the window anew.
    void rehearseSceneAhead() {
        if (engine_.sceneName() == options_.sceneAhead) return;
        Resources& res = engine_.resources();
        std::map<std::string, nlohmann::json> prefabs;
        try {
            const nlohmann::json scene = readJsonFile(res.scenePath(options_.sceneAhead));
            const auto meshes = meshesNamedIn(scene, [&](const std::string& name) -> const nlohmann::json* {
                if (!Resources::isSafeName(name) || !res.prefabExists(name)) return nullptr;
                return &(prefabs[name] = readJsonFile(res.prefabPath(name)));
            });
            renderer_->rehearseScene(meshes, scene.value("environment", nlohmann::json::object()), w_, h_);
        } catch (const std::exception&) {
            return;  // the scene itself tells when it loads
        }
        launch::mark(("scene ahead rehearsed: " + options_.sceneAhead).c_str());
    }

    // The player called away (focus lost, minimised, hidden) pauses a level in play and silences the
    // game; back again, the sound returns and the level waits on its pause page.
    void attention(Uint8 event) {
        if (event == SDL_WINDOWEVENT_FOCUS_LOST || event == SDL_WINDOWEVENT_MINIMIZED ||
            event == SDL_WINDOWEVENT_HIDDEN) {
            engine_.inputQueue().interrupt();
            away_ = true;
            engine_.audio().setSuspended(true);
        } else if (event == SDL_WINDOWEVENT_FOCUS_GAINED || event == SDL_WINDOWEVENT_RESTORED ||
                   event == SDL_WINDOWEVENT_SHOWN) {
            away_ = false;
            engine_.audio().setSuspended(false);
        }
    }

    void resized() {
        window_.drawableSize(w_, h_);
        engine_.setScreenSize(w_, h_);
        input_.setScreen(w_, h_, window_.pixelScale());
        // A point is a unit of the window's own size: how large a finger is on a dense screen.
        engine_.setPixelsPerPoint(window_.pixelScale());
        device_.pixelRatio = window_.pixelScale();
    }

    Engine& engine_;
    const WindowOptions options_;
    std::function<bool(double)> frame_;
    GlWindow window_;
    std::unique_ptr<FrameRenderer> renderer_;
    SdlInput input_{engine_.inputQueue()};
    GamepadInput gamepads_{engine_.inputQueue()};
    bool mixerInstalled_ = false;
    bool away_ = false;  // the player is called away (see attention())
    scenescale::Device device_;
    bool rendered_ = false;
    int framesShown_ = 0;
    std::string failure_;                  // why the run stopped early
    std::string frameScene_, shownScene_;  // for the launch times: of this frame, of the last shown
    int w_ = 0, h_ = 0;
    std::optional<FramePixels> lastFrame_;
    Uint64 last_ = 0, frameStart_ = 0;
    const double freq_ = static_cast<double>(SDL_GetPerformanceFrequency());
};

#ifdef __EMSCRIPTEN__
void browserFrame(void* arg) {
    auto* run = static_cast<WindowRun*>(arg);
    if (run->tick()) return;
    emscripten_cancel_main_loop();
    const int status = run->finish();
    const auto ended = run->options().ended;
    delete run;
    SDL_Quit();
    if (ended) ended(status);
}
#endif

}  // namespace

int runWindow(Engine& engine, const WindowOptions& options, const std::function<bool(double)>& frame) {
    launch::mark("window run");
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "busride: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    auto run = std::make_unique<WindowRun>(engine, options, frame);
    std::string error;
    if (!run->open(error)) {
        std::fprintf(stderr, "busride: %s\n", error.c_str());
        run.reset();
        SDL_Quit();
        return 1;
    }
#ifdef __EMSCRIPTEN__
    // The browser draws when it is ready: one call per animation frame, from the page once this has
    // returned. Not the loop that never returns: the exception it leaves by would unwind the
    // caller's stack, and with WebAssembly's exceptions run the destructors of what is on it.
    emscripten_set_main_loop_arg(browserFrame, run.release(), 0, 0);
    return 0;
#else
    while (run->tick()) {
        const double spent = run->lastTickSeconds();
        if (spent < kShortestFrame - 0.001) SDL_Delay(static_cast<Uint32>((kShortestFrame - spent) * 1000.0));
    }
    const int status = run->finish();
    run.reset();
    SDL_Quit();
    return status;
#endif
}

}  // namespace br
