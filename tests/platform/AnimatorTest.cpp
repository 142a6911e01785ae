// The state an animator shows is its first true parameter in alphabetical order, whatever was set
// before, through every change (the answer is kept between changes), and in a copy.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/render/Animator.h"

TEST(AnimatorTest, CurrentIsTheFirstTrueParameterThroughEveryChange) {
    br::Animator a;
    EXPECT_EQ(a.current(), "");
    // Each step sets one parameter, then names the state expected.
    const std::vector<std::pair<std::pair<const char*, bool>, const char*>> steps = {
        {{"walk", true}, "walk"}, {{"idle", false}, "walk"}, {{"sit", true}, "sit"}, {{"idle", true}, "idle"},
        {{"idle", false}, "sit"}, {{"sit", false}, "walk"},  {{"walk", false}, ""},  {{"wave", true}, "wave"},
    };
    for (const auto& [set, want] : steps) {
        a.setBool(set.first, set.second);
        EXPECT_EQ(a.current(), want) << "after " << set.first << " = " << set.second;
        EXPECT_EQ(a.current(), want) << "asked again";
    }
    const br::Animator copy = a;
    a.setBool("apple", true);
    EXPECT_EQ(copy.current(), "wave");
    EXPECT_EQ(a.current(), "apple");
    br::Animator other;
    other.setBool("sit", true);
    EXPECT_EQ(other.current(), "sit");
    other = copy;
    EXPECT_EQ(other.current(), "wave");
}
