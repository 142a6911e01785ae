#pragma once
// The theme screen: the 20 levels as four themes of five, each theme with its own unlocked count.
// Choosing a level records it in the shared game state and goes to the bus selection screen.
#include <array>

#include "platform/Component.h"

class Levelselection : public br::Component {
public:
    br::Ref<br::GameObject> Theme1Group, Theme2Group, Theme3Group, Theme4Group;
    // Level buttons of each theme in level order; each button's first child is its lock.
    std::array<br::Ref<br::GameObject>, 5> levelLocks_Th1, levelLocks_Th2, levelLocks_Th3, levelLocks_Th4;
    int indexTheme = 1;

    void start() override;
    void selectthemenext();
    void selectthemeprev();
    void CheckThemesToBeVisible();
    // Level l (1 to 5) of theme t (1 to 4), if that theme has it unlocked: operation ThemeTLevelL.
    void chooseLevel(int theme, int level);
};
