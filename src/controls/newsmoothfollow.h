#pragma once
// The follow camera of the level scene, the spawn of the chosen bus, and the level clock.
#include <optional>
#include <string>

#include "platform/Component.h"

class newsmoothfollow : public br::Component {
public:
    static inline br::Ref<newsmoothfollow> myScript;
    static inline std::optional<std::string> selectedtruck;
    static inline float startTime = 0;
    static inline float restSeconds = 0;
    static inline int roundedRestSeconds = 0;
    static inline int displayMinutes = 0;
    static inline int displaySeconds = 0;
};
