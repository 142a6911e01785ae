#pragma once
// The level's notices over the road: the fare and the stop's number rising from a stop the moment
// it is served, with the marks the stop earned, and short words to the driver ("Slow down",
// "Serve every stop first"). It lives outside the driving controls, which hide at a stop.
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Ui.h"

class StopNotice : public br::Component {
public:
    static inline br::Ref<StopNotice> mee;

    br::Ref<br::GameObject> rise;   // holds the three texts below; moved as one
    br::Ref<br::UIText> fare;       // "+$1000"
    br::Ref<br::UIText> stopLabel;  // "STOP 1"
    br::Ref<br::UIText> marks;      // "★★☆"
    br::Ref<br::GameObject> words;  // the panel and text of a word to the driver
    br::Ref<br::UIText> message;    // the word

    // Seconds the fare takes to rise and fade, page pixels it rises, seconds a word stays.
    float riseSeconds = 2.6f;
    float riseHeight = 150.0f;
    float messageSeconds = 2.5f;

    // Stop `stop` was served with `marks` marks: the fare rises from `where` (world).
    static void stopServed(int stop, int marks, int dollars, glm::vec3 where);
    // Shows `text` for a while; the same text again only restarts its time.
    static void say(const std::string& text);

    // Where a world point lies on the 1280 x 800 page under the main camera (centre-anchored
    // page coordinates); false when it lies behind the camera.
    static bool pagePoint(glm::vec3 world, glm::vec2& page);

    void start() override;
    void update() override;

private:
    glm::vec3 from_{0.0f};
    float riseAge_ = -1, messageAge_ = -1;
    void setAlpha(br::UIText* t, float a) const;
};
