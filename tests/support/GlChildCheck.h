#pragma once
// Runs a check that opens an OpenGL window on desktop OpenGL and on OpenGL ES, each in a child
// process that ends without the leak check: the GL driver keeps one-time allocations of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace brtest {

// check(es) returns 0 when it holds, 2 when there is no GL context (or font) to try it on, which
// passes too, and anything else when it does not hold.
template <typename Check>
void expectOnDesktopAndEsGl(Check check) {
    for (bool es : {false, true}) {
        SCOPED_TRACE(es ? "OpenGL ES" : "desktop OpenGL");
        EXPECT_EXIT(
            {
                const int status = check(es);
                std::fflush(stderr);
                _exit(status == 2 ? 0 : status);
            },
            testing::ExitedWithCode(0), "");
    }
}

}  // namespace brtest
