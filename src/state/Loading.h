#pragma once
// The loading scene: waits until the target scene is available, then one more second of game
// time, and loads it. Callers set `levelName` and load "Loading".
#include <string>

#include "platform/core/Component.h"
#include "platform/time/Sequence.h"

class Loading : public br::Component {
public:
    // Scene the loading scene loads next; "" when the app starts, and it keeps the last target.
    static inline std::string levelName;

    void update() override;

private:
    br::Sequence waitThenLoad();
    bool waiting_ = false;
    bool reportedMissing_ = false;
};
