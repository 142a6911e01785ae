#pragma once
// What one frame cost the GPU driver: draw calls and what they drew.
#include <cstddef>

namespace br {

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;      // mesh instances drawn in the main pass
    int shadowCasters = 0;  // instances drawn into the shadow map
    size_t triangles = 0;   // main pass
    int culled = 0;         // renderers outside the view
    double collectMs = 0;   // the renderer's own walk over the scene (CPU)
    void reset() { *this = RenderStats{}; }
};

}  // namespace br
