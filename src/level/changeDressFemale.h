#pragma once
// A variant of the clothing choice with 7 materials. It draws its number like its siblings but,
// as the characters that carry it were dressed by hand, leaves their material as it is.
#include "platform/core/Component.h"
#include "platform/render/Render.h"

class changeDressFemale : public br::Component {
public:
    br::Material newMater1, newMater2, newMater3, newMater4, newMater5, newMater6, newMater7;
    int drawn = 0;  // 1 to 7

    void start() override;
};
