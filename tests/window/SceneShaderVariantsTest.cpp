// Every variant of the scene shader compiles and links: a variant is built only when a scene first
// needs it (a textured mesh at night with soft shadows...), so one that does not would lose meshes
// in some level only.
#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>

#include "platform/window/GlWindow.h"
#include "platform/window/GpuTextureCache.h"
#include "platform/window/SceneRenderer.h"

namespace br {
namespace {

TEST(SceneShaderVariants, EveryVariantBuilds) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_EVENTS) != 0) GTEST_SKIP() << "SDL cannot start";
    {
        GlWindow window;
        std::string error;
        if (!window.open("variants", 64, 64, error)) {
            SDL_Quit();
            GTEST_SKIP() << error;
        }
        GpuTextureCache textures;
        SceneRenderer scene(textures, 0);
        ASSERT_TRUE(scene.ready(error)) << error;
        EXPECT_TRUE(scene.buildAllVariants(error)) << error;
        EXPECT_TRUE(scene.ready(error)) << error;
    }
    SDL_Quit();
}

}  // namespace
}  // namespace br
