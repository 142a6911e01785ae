// Every variant of the scene shader compiles and links: a variant is built only when a scene first
// needs it (a textured mesh at night with soft shadows...), so one that does not would lose meshes
// in some level only.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <SDL.h>

#include "platform/window/GlWindow.h"
#include "platform/window/GpuTextureCache.h"
#include "platform/window/SceneRenderer.h"

namespace br {
namespace {

// 0 when every variant builds, 1 when one does not, 2 when there is no OpenGL context to try.
int buildEveryVariant() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_EVENTS) != 0) return 2;
    int status = 0;
    {
        GlWindow window;
        std::string error;
        if (!window.open("variants", 64, 64, error)) {
            status = 2;
        } else {
            GpuTextureCache textures;
            SceneRenderer scene(textures, 0);
            if (!scene.ready(error) || !scene.buildAllVariants(error) || !scene.ready(error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                status = 1;
            }
        }
    }
    SDL_Quit();
    return status;
}

TEST(SceneShaderVariants, EveryVariantBuilds) {
    // In a child process that ends without the leak check: the GL driver keeps one-time
    // allocations of its own (the windowed runs' suppressions say the same).
    EXPECT_EXIT(
        {
            const int status = buildEveryVariant();
            std::fflush(stderr);
            _exit(status == 2 ? 0 : status);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace br
