#include "platform/window/LaunchTimes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace br::launch {

namespace {

struct Origin {
    bool on = false;
    double seconds = 0;  // wall-clock seconds since the epoch
};

double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

const Origin& origin() {
    static const Origin o = [] {
        Origin r;
        const char* v = std::getenv("BUSRIDE_LAUNCH_TIMES");
        if (!v || !*v) return r;
        r.on = true;
        char* end = nullptr;
        const double given = std::strtod(v, &end);
        // A time from the future or from long ago is no launch time: count from now.
        const double now = wallSeconds();
        r.seconds = end != v && given <= now && given > now - 60 ? given : now;
        return r;
    }();
    return o;
}

}  // namespace

bool enabled() {
    return origin().on;
}

void mark(const char* what) {
    const Origin& o = origin();
    if (!o.on) return;
    std::fprintf(stderr, "launch: %.1f %s\n", (wallSeconds() - o.seconds) * 1000.0, what);
}

}  // namespace br::launch
