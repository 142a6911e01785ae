#pragma once
// The SDL window with its OpenGL 3.3 core context, or an OpenGL ES 3.0 one in the browser (WebGL2)
// and with BUSRIDE_GLES=1. Without a display server it falls back to SDL's offscreen driver
// (OpenGL through EGL), so screenshots work on machines with no X.
#include <string>

struct SDL_Window;

namespace br {

// True where the window asks for OpenGL ES 3.0 instead of desktop OpenGL 3.3.
bool wantsGlEs();

class GlWindow {
public:
    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // False with `error` set when no window or context could be made.
    bool open(const std::string& title, int width, int height, std::string& error);
    SDL_Window* sdl() const { return window_; }
    // Size of the GL drawable in pixels (may differ from the window size on high-DPI screens).
    void drawableSize(int& w, int& h) const;
    // Window coordinates to drawable pixels, for pointer positions.
    float pixelScale() const;
    bool vsync() const { return vsync_; }
    bool offscreen() const { return offscreen_; }
    bool es() const { return es_; }
    void swap();

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    bool offscreen_ = false;
    bool es_ = false;
    bool videoInit_ = false;
};

}  // namespace br
