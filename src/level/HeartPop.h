#pragma once
// The heart a crash costs, popping out of the crash display: it swells, rises a little and fades
// in half a second over the place where it stood. It stands beside the display rather than in it,
// so that it also pops at the third crash, which hides the display.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class HeartPop : public br::Component {
public:
    static inline br::Ref<HeartPop> mee;

    std::vector<float> hearts;  // page x of each heart of the display, left to right
    float popSeconds = 0.5f;

    // The `crashNumber`-th crash of the attempt (1 ...) has cost its heart: the rightmost heart
    // still whole goes first.
    static void lose(int crashNumber);

    float elapsed = 1e9f;  // s since the last pop

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void show(float t);
    float restY_ = 0.0f;
};
