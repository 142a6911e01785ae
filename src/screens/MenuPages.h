#pragma once
// Pages of one menu scene (for example the level grid and the theme pages): `Show:NAME` shows
// the page of that object name and hides the others.
#include <string>
#include <vector>

#include "platform/core/Component.h"

class MenuPages : public br::Component {
public:
    std::vector<br::Ref<br::GameObject>> pages;

    void Show(std::string pageName);
};
