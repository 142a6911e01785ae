// The game in a real window (under Xvfb): a small fixture scene renders a non-blank 1280 x 800
// frame that is saved as a PNG at exit; the game opens on its menu; and a level driven with keys
// turns the steering wheel picture and moves the speedometer.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

bool haveXvfbRun() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

struct Shot {
    int width = 0, height = 0;
    size_t colours = 0;
    double meanLuma = 0;
    std::vector<unsigned char> rgb;
    // Mean luma of the 21 x 21 pixels around (x, y), y from the top.
    double lumaAround(int x, int y) const {
        double sum = 0;
        int n = 0;
        for (int dy = -10; dy <= 10; ++dy)
            for (int dx = -10; dx <= 10; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                const unsigned char* p = rgb.data() + (static_cast<size_t>(py) * width + px) * 3;
                sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
                ++n;
            }
        return n ? sum / n : 0;
    }
};

Shot inspect(const std::string& path) {
    Shot s;
    int n = 0;
    unsigned char* px = stbi_load(path.c_str(), &s.width, &s.height, &n, 3);
    if (!px) return s;
    std::set<uint32_t> colours;
    double luma = 0;
    const size_t count = static_cast<size_t>(s.width) * static_cast<size_t>(s.height);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = px + i * 3;
        colours.insert(static_cast<uint32_t>(p[0] >> 3) << 10 | static_cast<uint32_t>(p[1] >> 3) << 5 |
                       (p[2] >> 3));
        luma += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    }
    s.rgb.assign(px, px + count * 3);
    stbi_image_free(px);
    s.colours = colours.size();
    s.meanLuma = luma / static_cast<double>(count);
    return s;
}

// Runs the game windowed under Xvfb for `seconds` and returns its last frame; `extra` adds options,
// `env` variables ("NAME=value ...").
Shot windowedRun(const std::string& name, const std::string& extra, const std::string& seconds,
                 const std::string& env = "") {
    const fs::path out =
        fs::temp_directory_path() / ("busride_" + name + "_" + std::to_string(::getpid()) + ".png");
    fs::remove(out);
    // Under the sanitizers, one-time allocations of the system's D-Bus library are not ours.
    const std::string leaks = std::string(BUSRIDE_TEST_DATA) + "/window/lsan.supp";
    const std::string cmd = "LSAN_OPTIONS=suppressions=\"" + leaks + "\" " + env +
                            " SDL_AUDIODRIVER=dummy xvfb-run -a -s \"-screen 0 1280x800x24\" \"" +
                            BUSRIDE_BIN + "\" " + extra + " --prefs :memory: --exit-after " + seconds +
                            " --screenshot \"" + out.string() + "\" > /dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(rc, 0) << cmd;
    EXPECT_TRUE(fs::exists(out)) << "no screenshot written";
    const Shot s = inspect(out.string());
    fs::remove(out);
    return s;
}

TEST(WindowScreenshot, FixtureSceneRendersUnderXvfb) {
    if (!haveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string assets = std::string(BUSRIDE_TEST_DATA) + "/window/assets";
    const Shot s = windowedRun("fixture", "--assets \"" + assets + "\"", "2");
    EXPECT_EQ(s.width, 1280);
    EXPECT_EQ(s.height, 800);
    // A real scene: sky, grass, asphalt, buildings, HUD pictures and text.
    EXPECT_GT(s.colours, 200u);
    EXPECT_GT(s.meanLuma, 40.0);
    EXPECT_LT(s.meanLuma, 240.0);
}

// The browser's OpenGL ES 3.0 (WebGL2's API) draws the fixture scene as desktop OpenGL does: every
// shader compiles with its ES header, and the shadow map, the multisampled target and the glyph atlas
// use formats ES accepts (a failure there is a blank or black frame, or no window at all).
TEST(WindowScreenshot, OpenGlEsDrawsTheSamePictureAsDesktopOpenGl) {
    if (!haveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string assets = "--assets \"" + std::string(BUSRIDE_TEST_DATA) + "/window/assets\"";
    const Shot desktop = windowedRun("desktop_gl", assets, "2", "BUSRIDE_GLES=0");
    const Shot es = windowedRun("es_gl", assets, "2", "BUSRIDE_GLES=1");
    EXPECT_EQ(es.width, 1280);
    EXPECT_EQ(es.height, 800);
    EXPECT_GT(es.colours, 200u);
    EXPECT_NEAR(es.meanLuma, desktop.meanLuma, 2.0);
    EXPECT_NEAR(static_cast<double>(es.colours), static_cast<double>(desktop.colours),
                0.1 * static_cast<double>(desktop.colours));
}

// The game itself: launched in a window it reaches the main menu (after the start scene's 1 s).
TEST(WindowScreenshot, TheGameOpensOnTheMainMenu) {
    if (!haveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dump =
        fs::temp_directory_path() / ("busride_menu_" + std::to_string(::getpid()) + ".json");
    const Shot s = windowedRun("menu", "--dump \"" + dump.string() + "\"", "2.5");
    std::ifstream in(dump);
    const nlohmann::json snapshot = nlohmann::json::parse(in, nullptr, false);
    fs::remove(dump);
    EXPECT_EQ(snapshot.value("scene", ""), "Menu");
    EXPECT_EQ(s.width, 1280);
    EXPECT_EQ(s.height, 800);
    EXPECT_GT(s.colours, 200u);  // the town backdrop, the bus, the title and the buttons
    EXPECT_GT(s.meanLuma, 40.0);
    EXPECT_LT(s.meanLuma, 240.0);
}

// Before the menu, the launch picture fills the window by itself (nothing is drawn behind it): its
// sky at the top, the road at the bottom, every pixel painted.
TEST(WindowScreenshot, TheLaunchPictureFillsTheWindowBeforeTheMenu) {
    if (!haveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    const Shot s = windowedRun("launch", "", "0.5");
    ASSERT_EQ(s.width, 1280);
    ASSERT_EQ(s.height, 800);
    EXPECT_GT(s.colours, 200u);  // sky, clouds, sun, title, hills, trees, bus, road
    const auto at = [&](int x, int y) {
        const unsigned char* p = s.rgb.data() + (static_cast<size_t>(y) * s.width + x) * 3;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    for (const int x : {4, 640, 1275}) {
        const auto sky = at(x, 4), road = at(x, 795);
        EXPECT_GT(sky[2], sky[0] + 80) << "x " << x;  // a light blue, not the camera's dark background
        EXPECT_GT(sky[2], 180) << "x " << x;
        EXPECT_NEAR(road[0], road[2], 20) << "x " << x;  // asphalt grey
        EXPECT_GT(road[0], 30) << "x " << x;
        EXPECT_LT(road[0], 110) << "x " << x;
    }
}

// A night fixture seen from straight above: a street lamp whose head hangs over the ground on the
// left, and a box tagged as the player's bus on the right, facing up the screen. The ground is lit
// in a pool under the lamp and in the headlights' cone ahead of the bus, and stays dark elsewhere,
// in either look.
TEST(WindowScreenshot, NightLampsAndHeadlightsLightTheGround) {
    if (!haveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string assets = std::string(BUSRIDE_TEST_DATA) + "/window/night";
    for (const char* quality : {"low", "high"}) {
        SCOPED_TRACE(quality);
        const Shot s = windowedRun(std::string("night_") + quality,
                                   "--assets \"" + assets + "\" --quality " + quality, "1.5");
        ASSERT_EQ(s.width, 1280);
        ASSERT_EQ(s.height, 800);
        const double dark = s.lumaAround(640, 720), alsoDark = s.lumaAround(640, 80);
        const double pool = s.lumaAround(330, 330), beam = s.lumaAround(945, 300);
        EXPECT_LT(dark, 110) << "the ground away from the lights is night-dark";
        EXPECT_NEAR(alsoDark, dark, 6);
        EXPECT_GT(pool, dark + 40) << "the lamp lights the ground beneath it";
        EXPECT_GT(beam, dark + 30) << "the headlights light the ground ahead of the bus";
        EXPECT_NEAR(s.lumaAround(1200, 300), dark, 8) << "the headlights' light stays in their cone";
    }
}

// The "Quality" choice draws the 3D scene at half the width and height and stretches it, while the HUD
// over it stays at full resolution: the opaque DRIVE button is the same to the pixel, the scene softer.
TEST(WindowScreenshot, AFastQualityDrawsTheSceneSmallerAndTheHudSharp) {
    if (!haveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string assets = "--assets \"" + std::string(BUSRIDE_TEST_DATA) + "/window/assets\"";
    const auto shot = [&](const char* quality) {
        const fs::path script = fs::temp_directory_path() / ("busride_quality_" + std::string(quality) +
                                                             std::to_string(::getpid()) + ".jsonl");
        std::ofstream(script) << "{\"at\": 0, \"prefs\": {\"Quality\": \"" << quality << "\"}}\n";
        Shot s = windowedRun(std::string("quality_") + quality,
                             assets + " --script \"" + script.string() + "\"", "2");
        fs::remove(script);
        return s;
    };
    const Shot sharp = shot("Sharp"), fast = shot("Fast");
    ASSERT_EQ(fast.width, 1280);
    ASSERT_EQ(fast.height, 800);
    ASSERT_EQ(sharp.rgb.size(), fast.rgb.size());
    // Share of the pixels of a box (y from the top) where the two differ by more than `by` in a channel.
    const auto differing = [&](int x0, int y0, int x1, int y1, int by) {
        long n = 0, off = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) {
                const size_t i = (static_cast<size_t>(y) * sharp.width + x) * 3;
                for (int c = 0; c < 3; ++c)
                    if (std::abs(sharp.rgb[i + c] - fast.rgb[i + c]) > by) {
                        ++off;
                        break;
                    }
            }
        return static_cast<double>(off) / static_cast<double>(n);
    };
    EXPECT_LT(differing(1000, 40, 1160, 80, 8), 0.001) << "the HUD's DRIVE button is not drawn at full size";
    EXPECT_GT(differing(0, 120, 1280, 800, 24), 0.01) << "the scene looks the same at both qualities";
    EXPECT_NEAR(fast.meanLuma, sharp.meanLuma, 3.0);
}

// The look is a choice of two; anything else is refused before a window opens.
TEST(WindowScreenshot, AnUnknownQualityIsRefused) {
    const std::string cmd =
        std::string("\"") + BUSRIDE_BIN + "\" --quality ultra --exit-after 1 > /dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 2);
}

// A level driven by keys in a real window: with the accelerator held the speedometer's number
// climbs, and once the left key is held too the wheel picture turns counter-clockwise.
TEST(WindowScreenshot, KeysTurnTheWheelPictureAndMoveTheSpeedometer) {
    if (!haveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string tag = std::to_string(::getpid());
    const fs::path dir = fs::temp_directory_path();
    const fs::path script = dir / ("busride_drive_" + tag + ".jsonl"),
                   ads = dir / ("busride_ads_" + tag + ".json");
    const fs::path early = dir / ("busride_drive_early_" + tag + ".json"),
                   late = dir / ("busride_drive_late_" + tag + ".json");
    for (const fs::path& f : {early, late}) fs::remove(f);
    std::ofstream(ads) << R"({"networks": {"A": {"ready": false, "loadSeconds": -1}, "B": {"ready": false,
        "loadSeconds": -1}, "C": {"ready": false, "loadSeconds": -1}, "video": {"ready": false, "loadSeconds": -1}}})";
    const std::string objects = R"("objects": ["SteeringWheel", "SpeedText"]})";
    std::ofstream(script) << R"({"at": 0, "prefs": {"CurrentLevel": 2}})"
                          << "\n"
                          << R"({"at": 1.5, "load": "MainLevel"})"
                          << "\n"
                          << R"({"at": 3, "key": "Up", "down": true})"
                          << "\n"
                          << R"({"at": 4, "dump": ")" << early.string() << R"(", )" << objects << "\n"
                          << R"({"at": 6.5, "key": "Left", "down": true})"
                          << "\n"
                          << R"({"at": 8, "dump": ")" << late.string() << R"(", )" << objects << "\n";
    const Shot s =
        windowedRun("drive", "--ads \"" + ads.string() + "\" --script \"" + script.string() + "\"", "8.5");
    EXPECT_GT(s.colours, 200u);
    auto read = [](const fs::path& f) {
        std::ifstream in(f);
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        fs::remove(f);
        return j.is_object() ? j.value("objects", nlohmann::json::object()) : nlohmann::json::object();
    };
    const nlohmann::json a = read(early), b = read(late);
    fs::remove(script);
    fs::remove(ads);
    ASSERT_TRUE(a.contains("SpeedText") && b.contains("SpeedText")) << "no snapshots of the level";
    const int before = std::stoi(a["SpeedText"].value("text", "-1")),
              after = std::stoi(b["SpeedText"].value("text", "-1"));
    EXPECT_GE(before, 0);
    EXPECT_GT(after, before) << "the speedometer stood still while the bus sped up";
    // Rotations are 0 to 360 degrees, counter-clockwise: a left turn reads a little above 0.
    const double straight = a["SteeringWheel"]["rotation"][2], turned = b["SteeringWheel"]["rotation"][2];
    EXPECT_TRUE(straight < 1.0 || straight > 359.0) << straight;
    EXPECT_GT(turned, 30.0);
    EXPECT_LT(turned, 180.0);
}

}  // namespace

// Pages over the HUD cover everything under them, the GUI pass's camera button too; an
// advertisement card covers every page. Level 1 at 1280 x 800, paused, with and without a card that
// the house network has ready at once, and retried under a card onto its help page.
class ModalPagesLook : public ::testing::Test {
protected:
    static std::string adsFile(bool cardReady) {
        const fs::path ads =
            fs::temp_directory_path() / ("busride_modal_ads_" + std::to_string(::getpid()) + ".json");
        nlohmann::json nets;
        for (const char* n : {"A", "B", "C", "video"})
            nets[n] = {{"ready", false}, {"loadSeconds", -1}, {"showSeconds", 3}};
        if (cardReady) nets["B"] = {{"ready", true}, {"loadSeconds", 0}, {"showSeconds", 3}};
        std::ofstream(ads) << nlohmann::json{{"networks", nets}}.dump();
        return ads.string();
    }
    static Shot level1(const std::string& name, bool cardReady, const std::string& actions,
                       const std::string& seconds) {
        const fs::path script =
            fs::temp_directory_path() / ("busride_modal_" + name + std::to_string(::getpid()) + ".jsonl");
        std::ofstream(script) << R"({"at": 0, "prefs": {"CurrentLevel": 1}})"
                              << "\n"
                              << R"({"at": 1.5, "load": "MainLevel"})"
                              << "\n"
                              << R"({"at": 3.5, "press": "HelpPlay"})"
                              << "\n"
                              << R"({"at": 4.5, "press": "pausemenu.OnButtonClick:Pause"})"
                              << "\n"
                              << actions;
        const std::string ads = adsFile(cardReady);
        const Shot s = windowedRun("modal_" + name,
                                   "--ads \"" + ads + "\" --script \"" + script.string() + "\"", seconds);
        fs::remove(script);
        fs::remove(ads);
        return s;
    }
    // The brightest luma of the 21 x 21 pixels around (x, y), y from the top.
    static double brightestAround(const Shot& s, int x, int y) {
        double best = 0;
        for (int dy = -10; dy <= 10; ++dy)
            for (int dx = -10; dx <= 10; ++dx) {
                const unsigned char* p = s.rgb.data() + (static_cast<size_t>(y + dy) * s.width + x + dx) * 3;
                best = std::max(best, 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
            }
        return best;
    }
    static int colourDistance(const Shot& s, int x0, int y0, int x1, int y1) {
        const unsigned char* a = s.rgb.data() + (static_cast<size_t>(y0) * s.width + x0) * 3;
        const unsigned char* b = s.rgb.data() + (static_cast<size_t>(y1) * s.width + x1) * 3;
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    }
    // The camera button's white icon in the top left corner.
    static constexpr int kCameraX = 50, kCameraY = 50;
};

TEST_F(ModalPagesLook, ThePausePageShadesTheCameraButton) {
    if (!haveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    const Shot s = level1("paused", false, "", "5.5");
    ASSERT_EQ(s.width, 1280);
    EXPECT_LT(brightestAround(s, kCameraX, kCameraY), 150) << "the camera button is drawn over the shade";
}

TEST_F(ModalPagesLook, AnAdvertisementCardCoversThePausePageAndTheHelpPage) {
    if (!haveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    // (300, 505) is a plain part of the card's panel beside the page's board; (700, 505) lies on
    // the pause page's HOME button and (760, 525) on the help page's PLAY button.
    const Shot paused = level1("card", true, "", "5.5");
    ASSERT_EQ(paused.width, 1280);
    EXPECT_LT(colourDistance(paused, 300, 505, 700, 505), 24)
        << "the pause page's HOME button shows on the card";
    EXPECT_LT(brightestAround(paused, kCameraX, kCameraY), 60) << "the camera button shows on the card";
    // Retry, once the house network has a card ready: the level opens again on its help page, under
    // the card.
    const Shot retried = level1("retry", false,
                                R"({"at": 6.0, "ads": {"B": {"ready": true}}})"
                                "\n"
                                R"({"at": 6.5, "press": "pausemenu.OnButtonClick:Retry"})"
                                "\n",
                                "8");
    ASSERT_EQ(retried.width, 1280);
    EXPECT_LT(colourDistance(retried, 300, 505, 760, 525), 24)
        << "the help page's PLAY button shows on the card";
}
