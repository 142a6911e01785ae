#pragma once
// The game in a window: SDL2 window and OpenGL context, input from touch, mouse, keyboard and game
// controllers, the renderer and the mixer. Game components never see any of this.
#include <functional>
#include <string>

namespace br {

class Engine;

struct WindowOptions {
    int width = 1280;
    int height = 800;
    std::string screenshotPath;  // saved from the last rendered frame when the run ends
    std::string title = "Bus Ride";
    std::string quality = "low";  // the 3D scene's look: "low" or "high" (see RenderQuality)
    // A scene expected after the start scene: its meshes go to the GPU, and the driver builds its
    // shaders, in the start scene's second frame (it changes nothing the game sees).
    std::string sceneAhead;
    // In the browser runWindow returns 0 at once and the page calls the frames afterwards, so what
    // `frame` and this use must outlive the call; this gets the status runWindow would have
    // returned once the run is over.
    std::function<void(int status)> ended;
};

// Opens the window, installs the window's audio backend and render hook on `engine`, then calls
// `frame(dt)` once per displayed frame with the measured frame time (at most 1/3 s) until it
// returns false or the player closes the window. Returns 0, or 1 with a message on stderr when
// no window could be opened (in the browser see WindowOptions::ended).
int runWindow(Engine& engine, const WindowOptions& options, const std::function<bool(double dt)>& frame);

}  // namespace br
