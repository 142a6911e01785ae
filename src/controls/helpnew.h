#pragma once
// The help page: its button resumes a level that starts frozen and shows the driving controls.
#include "platform/Component.h"
#include "platform/GameObject.h"

class helpnew : public br::Component {
public:
    br::Ref<br::GameObject> Help;
    void Helpbtn();
};
