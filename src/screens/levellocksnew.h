#pragma once
// The level grid's locks: hides the lock of every unlocked level and slides the panel to the
// page of the newest unlocked level.
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "state/Catalog.h"

class levellocksnew : public br::Component {
public:
    // The lock overlays of level 2 onwards, fields Lock2, Lock3 ... (level 1 has none).
    std::vector<br::Ref<br::GameObject>> locks =
        std::vector<br::Ref<br::GameObject>>(static_cast<size_t>(std::max(0, catalog::levels() - 1)));

    void start() override;
    void NextLevel();

    // Lock overlay of level k (2 to catalog::levels()); null outside that range.
    br::GameObject* lock(int level) const;
    // Target local x of the panel for unlocked count n; none when it stays on page 1.
    static std::optional<float> pageFor(int unlocked);
};
