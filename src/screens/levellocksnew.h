#pragma once
// The level grid's locks: hides the lock of every unlocked level and slides the panel to the
// page of the newest unlocked level.
#include <array>
#include <optional>

#include "platform/Component.h"

class levellocksnew : public br::Component {
public:
    br::Ref<br::GameObject> Lock2, Lock3, Lock4, Lock5, Lock6, Lock7, Lock8, Lock9, Lock10, Lock11, Lock12, Lock13,
        Lock14, Lock15, Lock16, Lock17, Lock18, Lock19, Lock20;

    void start() override;
    void NextLevel();

    // Lock overlay of level k (2 to 20); null outside that range.
    br::GameObject* lock(int level) const;
    // Target local x of the panel for unlocked count n; none when it stays on page 1.
    static std::optional<float> pageFor(int unlocked);
};
