// The program carries its own maths functions so that the native game and the browser build
// compute the same bits. These arguments are ones where the system's C library rounds the other
// way in the last bit; the expected results are the browser build's.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Through volatile pointers, so that the compiler calls the functions rather than folding
// constants at build time (which would test its own arithmetic).
float (*volatile sinfFn)(float) = ::sinf;
float (*volatile cosfFn)(float) = ::cosf;
float (*volatile acosfFn)(float) = ::acosf;
float (*volatile atan2fFn)(float, float) = ::atan2f;

struct Case {
    const char* name;
    float got;
    float want;
};

TEST(MathsTest, ResultsAreTheBrowserBuildsToTheLastBit) {
    const Case cases[] = {
        {"sinf", sinfFn(0x1.7f6d32p-4f), 0x1.7edde6p-4f},
        {"sinf", sinfFn(0x1.a0c49cp-4f), 0x1.a00c9ap-4f},
        {"cosf", cosfFn(0x1.99003ep-1f), 0x1.6524b2p-1f},
        {"cosf", cosfFn(0x1.9f40a2p-1f), 0x1.60a328p-1f},
        {"acosf", acosfFn(-0x1.eef34ep-1f), 0x1.70ffa4p+1f},
        {"acosf", acosfFn(-0x1.e1e108p-1f), 0x1.65ffeap+1f},
        {"atan2f", atan2fFn(-0x1.4b2b6cp+1f, 0x1.2115ep-1f), -0x1.5b1e82p+0f},
        {"atan2f", atan2fFn(-0x1.347574p+1f, 0x1.9d5baap-1f), -0x1.3f5e18p+0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(c.got), std::bit_cast<std::uint32_t>(c.want)) << c.name;
}

// Bullet is a shared library: its calls go to whichever definition the dynamic lookup finds first,
// which must be the program's own, not the C library's.
TEST(MathsTest, SharedLibrariesFindTheProgramsFunctions) {
    void* libm = dlopen("libm.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(libm, nullptr);
    for (const char* name :
         {"sinf", "cosf", "sincosf", "acosf", "asinf", "atan2f", "powf", "sin", "cos", "atan2", "pow"}) {
        void* found = dlsym(RTLD_DEFAULT, name);
        EXPECT_NE(found, nullptr) << name;
        EXPECT_NE(found, dlsym(libm, name)) << name << " resolves to the C library's";
    }
    dlclose(libm);
}

}  // namespace
