// The tests' main: the game's catalogue first, as the game reads it at start-up before anything
// asks how many levels and buses there are (the registry's families of names, the tests made per
// level or per bus).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "state/Catalog.h"

int main(int argc, char** argv) {
    std::string why;
    if (!catalog::load(BUSRIDE_ASSETS_DIR, why)) {
        std::fprintf(stderr, "busride_tests: catalogue %s: %s\n", catalog::file(BUSRIDE_ASSETS_DIR).c_str(),
                     why.c_str());
        return 1;
    }
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
