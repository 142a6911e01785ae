#pragma once
// The fuel reminder before a station: stops the bus and shows a page until the player confirms it.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class petrolhelp : public br::Component {
public:
    br::Ref<br::GameObject> petrolhelppopup;
    br::Ref<br::GameObject> player;  // the bus, found by its tag

    void start() override { invoke("Calltoplayer", 0.5); }
    void onTriggerEnter(br::Collider& other) override;
    void Calltoplayer();
    void Helpbtn();
};
