#pragma once
// The handbrake button.
#include "platform/Component.h"

class Handbrakebtn : public br::Component {
public:
    static inline br::Ref<Handbrakebtn> instance;
};
