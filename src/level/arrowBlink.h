#pragma once
// A direction arrow that blinks between a white and a red picture.
#include "platform/core/Component.h"

class arrowBlink : public br::Component {
public:
    float blinkTime = 0.5f;  // seconds each picture stays

    void start() override;
    void blinkMe();
    void blinkMe1();

private:
    void showPicture(const char* textureName);
};
