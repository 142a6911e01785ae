#pragma once
// The theme screen: the levels as themes of five, each theme with its own unlocked count.
// Choosing a level records it in the shared game state and goes to the bus selection screen,
// whose play button then starts that level. Only levels the player has reached are offered.
#include <array>

#include "platform/core/Component.h"
#include "state/Catalog.h"

class Levelselection : public br::Component {
public:
    // The level chosen on a theme page, for the bus selection screen it leads to;
    // 0 when the bus selection was reached another way.
    static inline int chosenLevel = 0;

    static_assert(catalog::kThemes == 4, "one page field and one button field per theme");
    br::Ref<br::GameObject> Theme1Group, Theme2Group, Theme3Group, Theme4Group;
    // Level buttons of each theme in level order; each button's first child is its lock.
    std::array<br::Ref<br::GameObject>, catalog::kLevelsPerTheme> levelLocks_Th1, levelLocks_Th2,
        levelLocks_Th3, levelLocks_Th4;
    int indexTheme = 1;

    void start() override;
    void selectthemenext();
    void selectthemeprev();
    void CheckThemesToBeVisible();
    // Level l of theme t, if the player can reach it: operation ThemeTLevelL.
    void chooseLevel(int theme, int level);
    // Level l of theme t is open: the theme's count has come to it, and so has the game's count of
    // unlocked levels (a theme's first level opens only once the levels before it are done).
    static bool reachable(int theme, int level);

private:
    // The button of level l (1 to kLevelsPerTheme) of theme t (1 to kThemes); null when unset.
    br::GameObject* tile(int theme, int level) const;
};
