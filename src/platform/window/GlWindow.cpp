/*
 * Brings up SDL video, a window and an OpenGL context, then hands frames to the screen. open runs
 * once in a fixed order: video driver, context attributes, window, context, version check, swap
 * interval. A failed step returns false with a message and leaves what was already made in the
 * members, where the destructor finds it. The size queries and swap need the window that open
 * made.
 */
#include "platform/window/GlWindow.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/core/Ref.h"
#include "platform/window/GlApi.h"
#include "platform/window/LaunchTimes.h"

namespace br {

namespace {

bool initVideo(bool& offscreen) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        // The offscreen driver can also be picked on this first try, for instance through
        // SDL_VIDEODRIVER, so the flag comes from the driver in use.
        offscreen = std::string(SDL_GetCurrentVideoDriver()) == "offscreen";
        return true;
    }
    // No display: draw offscreen through EGL unless the user chose a driver.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen) return false;
    // Copied now because the second attempt can replace SDL's error text, and the log should give
    // the reason the first one failed.
    const std::string why = SDL_GetError();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    log("no display (" + why + "): drawing offscreen");
    offscreen = true;
    return true;
}

void setAttributes(int samples, bool es) {
    // Attributes are global to SDL and keep their values between windows, so start from the
    // defaults.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

}  // namespace

bool wantsGlEs() {
#ifdef __EMSCRIPTEN__
    return true;  // WebGL2
#else
    // The browser's API on a desktop, to check the ES path without a browser.
    const char* v = std::getenv("BUSRIDE_GLES");
    return v && std::string(v) == "1";
#endif
}

GlWindow::~GlWindow() {
    // Reverse order of creation. Each step has its own test, since open may have stopped after any
    // of them.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GlWindow::open(const std::string& title, int width, int height, std::string& error) {
    if (!initVideo(offscreen_)) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    videoInit_ = true;
    launch::mark("video started");
    // Touches also arrive as mouse events, but the mouse makes no touch events, so one press is
    // not reported twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The scene is anti-aliased in its own multisampled framebuffer; the window needs none.
    es_ = wantsGlEs();
    // Must come before SDL_CreateWindow, which picks the pixel format from these attributes.
    setAttributes(0, es_);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    launch::mark("window made");
    context_ = SDL_GL_CreateContext(window_);
    launch::mark("context made");
    const char* wanted = es_ ? "OpenGL ES 3.0" : "OpenGL 3.3";
    if (!context_) {
        error =
            std::string("cannot create an ") + wanted + (es_ ? "" : " core") + " context: " + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
#ifndef __EMSCRIPTEN__
    // epoxy gives the version as ten times major plus minor, so 3.3 is 33. It asks the current
    // context, hence after SDL_GL_MakeCurrent. The second test refuses the wrong kind of API even
    // when its number is high enough.
    const int needed = es_ ? 30 : 33;
    if (epoxy_gl_version() < needed || epoxy_is_desktop_gl() == es_) {
        error = std::string(wanted) + " is needed, the driver offers " +
                (epoxy_is_desktop_gl() ? "" : "ES ") + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
#endif
    // Adaptive vsync first (no stutter when a frame is late), then plain vsync.
    vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    log(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
        reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

void GlWindow::drawableSize(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
}

float GlWindow::pixelScale() const {
    int ww, wh, dw, dh;
    SDL_GetWindowSize(window_, &ww, &wh);
    drawableSize(dw, dh);
    // A 1280 wide window with a 2560 pixel drawable gives 2. A zero width gives 1 instead of a
    // division by zero.
    return ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
}

void GlWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace br
