#pragma once
// The follow camera of the level scene, the spawn of the chosen bus, and the level clock.
#include <optional>
#include <string>

#include "controls/CameraClearance.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Ui.h"

class newsmoothfollow : public br::Component {
public:
    static inline br::Ref<newsmoothfollow> myScript;
    static inline std::optional<std::string> selectedtruck;
    static inline float startTime = 0;
    static inline float restSeconds = 0;
    static inline int roundedRestSeconds = 0;
    static inline int displayMinutes = 0;
    static inline int displaySeconds = 0;

    br::Ref<br::GameObject> Player1;    // the follow target: the spawned bus
    br::Ref<br::GameObject> playerpos;  // spawn point "Playerpos"
    br::Ref<br::GameObject> truck;      // the spawned bus
    int camviewvalue = 1;
    float camFoll = 4.0f;      // follow rate of views 2 and 3, per second
    int countDownSeconds = 0;  // the clock counts up from 00:00
    br::Ref<br::UIText> timertext;
    bool gamestarted = true;

    static void ResetTimer();

    void awake() override { myScript = this; }
    void start() override;
    void update() override;
    void onGUI(br::Gui& gui) override;
    void setCam();

private:
    br::Ref<br::GameObject> body;  // the bus whose box `bodyBox` is
    camclear::Body bodyBox;
    glm::vec3 swingFrom{0.0f};  // where the swing off the stop view began, in the bus's space
    float swingLeft = 0.0f;     // seconds of the swing still to go
};
