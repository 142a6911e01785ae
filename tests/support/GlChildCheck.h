#pragma once
// Runs a check that opens an OpenGL window on desktop OpenGL and on OpenGL ES, each in a child
// process that ends without the leak check: the GL driver keeps one-time allocations of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/content/picture/FontFace.h"
#include "platform/window/GlApi.h"
#include "platform/window/GlWindow.h"

namespace brtest {

// check(es) returns 0 when it holds, 2 when there is no GL context (or font) to try it on, which
// passes too, and anything else when it does not hold.
template <typename Check>
void expectOnDesktopAndEsGl(Check check) {
    for (bool es : {false, true}) {
        SCOPED_TRACE(es ? "OpenGL ES" : "desktop OpenGL");
        EXPECT_EXIT(
            {
                const int status = check(es);
                std::fflush(stderr);
                _exit(status == 2 ? 0 : status);
            },
            testing::ExitedWithCode(0), "");
    }
}

// Runs body() in an offscreen window of w x h on desktop OpenGL or OpenGL ES, with the game's bold
// font at hand; its status as expectOnDesktopAndEsGl wants it (2 without a window or the font).
template <typename Body>
int inOffscreenWindow(bool es, const char* title, int w, int h, Body body) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("BUSRIDE_GLES", es ? "1" : "0", 1);
    if (SDL_Init(SDL_INIT_EVENTS) != 0) return 2;
    int status = 2;
    {
        br::GlWindow window;
        std::string error;
        if (window.open(title, w, h, error) && br::boldFont().valid()) status = body();
    }
    SDL_Quit();
    return status;
}

// The window's w x h pixels, RGBA, bottom row first.
inline std::vector<uint8_t> readPixels(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

}  // namespace brtest
