// Large screen pictures (the launch picture, 4 MB at 1280 x 800) are let go once a new scene has
// drawn a whole frame without them, so that they do not add to the next scene's memory; small
// ones and those the new scene shows stay.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/window/GlWindow.h"
#include "platform/window/GpuTextureCache.h"

namespace br {
namespace {

std::shared_ptr<Texture> picture(const char* name, int w, int h) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = w;
    t->height = h;
    t->draw = nlohmann::json::array();
    return t;
}

// Returns the number of failed checks (printed), or -1 when there is no OpenGL context to try.
int checkLifetimes() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_EVENTS) != 0) return -1;
    int failures = 0;
    {
        GlWindow window;
        std::string error;
        if (!window.open("pictures", 64, 64, error)) {
            failures = -1;
        } else {
            GpuTextureCache textures;
            const auto launch = picture("Launch", 1280, 800), button = picture("Button", 200, 100),
                       loading = picture("Loading", 1280, 800);
            auto expect = [&](bool ok, const std::string& what) {
                if (!ok) {
                    std::fprintf(stderr, "failed: %s\n", what.c_str());
                    ++failures;
                }
            };
            // The launch: every picture drawn for a few frames.
            for (int i = 0; i < 3; ++i) {
                textures.beginFrame("Launch");
                for (const auto& t : {launch, button, loading}) textures.screenTexture(t, 1.0f);
            }
            // The next scene's first frame shows the loading picture only.
            textures.beginFrame("Menu");
            textures.screenTexture(loading, 1.0f);
            expect(textures.holdsScreenPicture(launch.get()), "kept until the new scene's frame is whole");
            textures.beginFrame("Menu");
            expect(!textures.holdsScreenPicture(launch.get()), "a large picture the new scene left out goes");
            expect(textures.holdsScreenPicture(loading.get()), "a large picture the new scene shows stays");
            expect(textures.holdsScreenPicture(button.get()), "a small picture stays");
            // Frames of the same scene let nothing go at once.
            for (int i = 0; i < 3; ++i) textures.beginFrame("Menu");
            expect(textures.holdsScreenPicture(loading.get()), "frames of one scene keep what it showed");
            // Shown again later: painted again.
            textures.screenTexture(launch, 1.0f);
            expect(textures.holdsScreenPicture(launch.get()), "a picture let go is painted again when shown");
        }
    }
    SDL_Quit();
    return failures;
}

TEST(ScreenPictureLifetime, LargePicturesGoWithTheSceneThatShowedThem) {
    // In a child process that ends without the leak check: the GL driver keeps one-time
    // allocations of its own.
    EXPECT_EXIT(
        {
            const int failures = checkLifetimes();
            std::fflush(stderr);
            _exit(failures < 0 ? 0 : failures);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace br
