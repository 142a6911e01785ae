#include "platform/window/Window.h"

#include <SDL.h>

#include <cstdio>
#include <optional>

#include "platform/Engine.h"
#include "platform/window/FrameRenderer.h"
#include "platform/window/GamepadInput.h"
#include "platform/window/GlWindow.h"
#include "platform/window/MixerAudio.h"
#include "platform/window/Screenshot.h"
#include "platform/window/SdlInput.h"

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
    for (AudioSource* s : playing) engine.audio().play(s, s->clip, s->loop, s->volume, s->pitch);
}

// Frames faster than this are held back: without vsync (offscreen, Xvfb) the loop would spin.
constexpr double kShortestFrame = 1.0 / 60.0;
constexpr double kLongestFrame = 1.0 / 3.0;

}  // namespace

int runWindow(Engine& engine, const WindowOptions& options, const std::function<bool(double)>& frame) {
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "busride: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    int status = 0;
    std::optional<FramePixels> lastFrame;
    {
        GlWindow window;
        std::string error;
        if (!window.open(options.title, options.width, options.height, error)) {
            std::fprintf(stderr, "busride: %s\n", error.c_str());
            SDL_Quit();
            return 1;
        }
        RenderQuality quality;
        parseRenderQuality(options.quality, quality);
        FrameRenderer renderer(msaaSamplesFromEnvironment(quality.samples), quality.softShadows);
        if (!renderer.ready(error)) {
            std::fprintf(stderr, "busride: %s\n", error.c_str());
            SDL_Quit();
            return 1;
        }
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            engine.logLine(std::string("no game controllers: ") + SDL_GetError());
        installMixer(engine);

        SdlInput input(engine.inputQueue());
        GamepadInput gamepads(engine.inputQueue());
        gamepads.openAll();
        int w = 0, h = 0;
        auto resized = [&] {
            window.drawableSize(w, h);
            engine.setScreenSize(w, h);
            input.setScreen(w, h, window.pixelScale());
        };
        resized();

        bool rendered = false;
        engine.renderHook = [&] {
            renderer.renderScene(engine, w, h);
            rendered = true;
        };

        Uint64 last = SDL_GetPerformanceCounter();
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        for (bool running = true; running;) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT)
                    running = false;
                else if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                                       e.window.event == SDL_WINDOWEVENT_RESIZED))
                    resized();
                if (!input.handle(e)) gamepads.handle(e);
            }
            if (!running) break;
            gamepads.publish();

            const Uint64 now = SDL_GetPerformanceCounter();
            const double dt = std::min(static_cast<double>(now - last) / freq, kLongestFrame);
            last = now;

            renderer.beginFrame();
            rendered = false;
            const bool more = frame(dt);
            if (rendered) {
                renderer.renderGui(engine.gui(), w, h);
                if (!options.screenshotPath.empty()) lastFrame = readFramebuffer(w, h);
                window.swap();
            }
            engine.audio().update();
            if (!more) break;

            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
            if (spent < kShortestFrame - 0.001)
                SDL_Delay(static_cast<Uint32>((kShortestFrame - spent) * 1000.0));
        }

        engine.renderHook = nullptr;
        // The mixer goes before SDL does; sources still alive then talk to a silent backend.
        engine.setAudioBackend(std::make_unique<RecordingAudio>());
        if (!options.screenshotPath.empty()) {
            if (!lastFrame) {
                std::fprintf(stderr, "busride: no frame was rendered, no screenshot written\n");
                status = 1;
            } else if (!savePng(*lastFrame, options.screenshotPath, error)) {
                std::fprintf(stderr, "busride: %s\n", error.c_str());
                status = 1;
            }
        }
    }
    SDL_Quit();
    return status;
}

}  // namespace br
