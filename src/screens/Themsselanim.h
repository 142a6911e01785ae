#pragma once
// The mode page's intro: title, career, home, free mode and more games grow in one after another.
#include "platform/core/Component.h"

class Themsselanim : public br::Component {
public:
    br::Ref<br::GameObject> tittle, carrermode, freemode, home, more;

    void start() override;
};
