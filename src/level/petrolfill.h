#pragma once
// A fuel station: the bus that drives in is held 2 s while it refuels, which removes the level's
// empty-tank barrier, then it is let go.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Ui.h"

class petrolfill : public br::Component {
public:
    br::Ref<br::GameObject> failcollider;    // the empty-tank barrier this station removes
    br::Ref<br::GameObject> petrolfullhelp;  // the refuelling page
    br::Ref<br::UIText> Statustext;
    br::Ref<br::GameObject> player;     // the bus, found by its tag
    br::Ref<br::GameObject> pumpSound;  // the pump running while the bus is held

    void start() override { invoke("Calltoplayer", 0.5); }
    void onTriggerEnter(br::Collider& other) override;
    void Calltoplayer();
    void Calltoplayerexit();
    void CalltoplayerGo();

private:
    void setStatus(const char* text);
};
