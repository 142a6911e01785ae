#include "platform/window/Window.h"

#include <SDL.h>

#include <cstdio>

#include "platform/Engine.h"

namespace br {

int runWindow(Engine& engine, const WindowOptions& options, const std::function<bool(double)>& frame) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "busride: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* win = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.width, options.height, SDL_WINDOW_RESIZABLE);
    if (!win) {
        std::fprintf(stderr, "busride: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    engine.setScreenSize(options.width, options.height);
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    while (running) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) running = false;
        const Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / static_cast<double>(SDL_GetPerformanceFrequency());
        last = now;
        if (dt > 1.0 / 3.0) dt = 1.0 / 3.0;
        if (running && !frame(dt)) running = false;
        SDL_Delay(16);
    }
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}

}  // namespace br
