#pragma once
// The bus doors: open and close at a stop, and the fare paid when they close.
#include "platform/Component.h"

class openDoors : public br::Component {
public:
    static inline br::Ref<openDoors> mee;
};
