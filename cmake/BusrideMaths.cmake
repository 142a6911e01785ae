# The C library's sin, cos, atan2, pow, exp, log ... (float and double) from one source, musl's
# (third_party/musl-math, MIT licence in its COPYRIGHT). Glibc and the browser build's C library
# round some results differently in the last bit, and over a level such a bit moves the bus; with
# these functions compiled into every executable, the native binary, its tests and the browser
# build compute the same numbers. Natively the executable's definitions also bind the calls of
# the shared Bullet libraries (an executable's symbol comes first in the dynamic lookup).
enable_language(C)
file(GLOB BUSRIDE_MATHS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/third_party/musl-math/src/*.c)
add_library(busride_maths OBJECT ${BUSRIDE_MATHS_SOURCES})
# Plain IEEE arithmetic as written: no fused multiply-adds, whatever the target offers. Foreign
# code, kept as its authors wrote it, so its warnings are not ours.
target_compile_options(busride_maths PRIVATE -ffp-contract=off -fno-fast-math -w)
# Machine code even when the rest is built for link-time optimisation: the linker resolves the
# libm names the optimiser emits only after it ran (exp, exp2f ...), to our definitions, and by
# then it has dropped the hidden tables those definitions read (__exp_data ...) from the bitcode.
target_compile_options(busride_maths PRIVATE -fno-lto)
target_compile_definitions(busride_maths PRIVATE _GNU_SOURCE)
