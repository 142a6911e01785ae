#pragma once
// A pedestrian who walks back and forth between two places for ever.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class walkingChar : public br::Component {
public:
    br::Ref<br::GameObject> place1, place2;
    float timeFront = 4.0f;  // seconds of each walk, both ways
    float timeBack = 6.0f;   // seconds between the starts of two walks

    void start() override { moveFront(); }
    void moveFront();
    void getBack();

private:
    void walkTo(br::GameObject* place, float heading);
};
