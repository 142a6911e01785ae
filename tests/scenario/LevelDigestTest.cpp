// Every level driven by the built-in driver with a fixed seed is finished cleanly (well inside the time
// cap, one fare per stop, no crash) and gives the same trace and the same snapshots as the checked-in
// digests (tests/data/level-digests.txt). Work on speed or memory must leave all of
// them alone; only a change meant to change what the game does may regenerate them:
//
//     BUSRIDE_UPDATE_DIGESTS=1 ctest --test-dir build -R LevelDigest
//
// then review and commit the file, saying in the message which behaviour changed.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "level/LevelCharController.h"
#include "state/Catalog.h"
#include "support/RunGame.h"
#include "support/TestAssets.h"

namespace {

constexpr double kGameSecondsCap = 900;
constexpr long kScoreBefore = 700;
// Run times of the snapshots taken on the way (seconds); those after the level is over see no bus.
constexpr double kDumpTimes[] = {5, 15, 40, 90, 180};

const std::string kDigestFile = std::string(BUSRIDE_TEST_DATA) + "/level-digests.txt";
const std::string kRegenerate = "BUSRIDE_UPDATE_DIGESTS=1 ctest --test-dir build -R LevelDigest";

// 64-bit FNV-1a: small, stable across platforms and enough to tell two runs apart.
uint64_t fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string withoutFolder(std::string text, const std::string& folder) {
    for (size_t at = 0; (at = text.find(folder, at)) != std::string::npos;)
        text.replace(at, folder.size(), "DIR");
    return text;
}

struct Digest {
    std::string trace, snapshots;
    bool operator==(const Digest&) const = default;
};

// level -> digest, from the text of the digest file ("LEVEL TRACE SNAPSHOTS" lines, '#' comments).
std::map<int, Digest> parseDigests(const std::string& text) {
    std::map<int, Digest> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int level = 0;
        Digest d;
        if (fields >> level >> d.trace >> d.snapshots) out[level] = d;
    }
    return out;
}

std::string formatDigests(const std::map<int, Digest>& digests) {
    std::string text =
        "# Digests (64-bit FNV-1a) of the built-in driver's run of each level: level, trace, snapshots.\n"
        "# Written by " +
        kRegenerate + "\n";
    for (auto& [level, d] : digests) text += std::to_string(level) + " " + d.trace + " " + d.snapshots + "\n";
    return text;
}

// Replaces one level's line of the digest file. Levels run as parallel test processes, so the
// read-modify-write happens under an exclusive lock on the file itself.
bool storeDigest(int level, const Digest& d, std::string& reason) {
    const int fd = ::open(kDigestFile.c_str(), O_RDWR | O_CREAT, 0644);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
        reason = "cannot open or lock " + kDigestFile;
        if (fd >= 0) ::close(fd);
        return false;
    }
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    auto digests = parseDigests(text);
    digests[level] = d;
    const std::string out = formatDigests(digests);
    bool ok = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, out.data(), out.size(), 0) == ssize_t(out.size());
    if (!ok) reason = "cannot write " + kDigestFile;
    ::close(fd);  // also releases the lock
    return ok;
}

struct LevelRun {
    brtest::RunResult result;
    std::string snapshots;  // the snapshots on the way and the final one, in order
};

// The level straight from a fresh store, as the documented level-3 run does: progress first, the level
// at 1.5 s, the built-in driver at 2.5 s; the bus (truck5 in a fresh store) and the camera are
// snapshotted on the way, the run ends on the level-complete screen with a full snapshot.
LevelRun driveLevel(const brtest::TestAssets& dir, int level) {
    const std::string d = dir.dir();
    brtest::writeQuietAds(d + "/ads.json");
    std::ostringstream script;
    script << R"({"at": 0, "prefs": {"CurrentLevel": )" << level << R"(, "Score": )" << kScoreBefore << "}}"
           << "\n"
           << R"({"at": 1.5, "load": "MainLevel"})"
           << "\n"
           << R"({"at": 2.5, "autopilot": true})"
           << "\n";
    for (size_t i = 0; i < std::size(kDumpTimes); ++i)
        script << R"({"at": )" << kDumpTimes[i] << R"(, "dump": ")" << d << "/dump" << i
               << R"(.json", "objects": ["truck5", "Main Camera"]})"
               << "\n";
    std::ofstream(d + "/script.jsonl") << script.str();

    LevelRun run;
    run.result =
        brtest::runGame({"--headless", "--trace", "--seed", "7", "--prefs", d + "/progress.db", "--ads",
                         d + "/ads.json", "--script", d + "/script.jsonl", "--exit-on-scene", "levelcomplete",
                         "--exit-after", std::to_string(int(kGameSecondsCap)), "--dump", d + "/end.json"});
    for (size_t i = 0; i < std::size(kDumpTimes); ++i)
        run.snapshots += readFile(d + "/dump" + std::to_string(i) + ".json");
    run.snapshots += readFile(d + "/end.json");
    return run;
}

class LevelDigestTest : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(LevelDigestTest, DrivenRunMatchesTheCheckedInDigest) {
    const int level = GetParam();
    brtest::TestAssets dir;  // a scratch folder
    const LevelRun run = driveLevel(dir, level);
    ASSERT_EQ(run.result.status, 0) << run.result.err;

    // A run that never reached the end proves little: the digest must be of a whole level.
    double levelAt = -1, completeAt = -1;
    long score = kScoreBefore;
    int crashSounds = 0;  // the bus hit a car, a cone or a barrier
    for (auto& e : run.result.trace()) {
        if (e["event"] == "scene" && e["name"] == "MainLevel" && levelAt < 0) levelAt = e["t"];
        if (e["event"] == "scene" && e["name"] == "levelcomplete" && completeAt < 0) completeAt = e["t"];
        if (e["event"] == "pref" && e["key"] == "Score" && e["value"].is_number_integer()) score = e["value"];
        if (e["event"] == "sound" && e["action"] == "play" && e["object"] == "Sound_LF") ++crashSounds;
    }
    ASSERT_GT(completeAt, 0) << "level " << level << " was not completed within " << kGameSecondsCap << " s";
    // Well inside the cap: a level that needs most of it is a level a player cannot enjoy.
    EXPECT_LT(completeAt - levelAt, 0.6 * kGameSecondsCap);
    const int stops = LevelCharController::NumberOfBusStops[static_cast<size_t>(level - 1)];
    EXPECT_EQ(score - kScoreBefore, 1000L * stops) << "one fare per bus stop";
    // Traffic keeps to its own lane and the obstacles stand off the route: a clean drive exists.
    EXPECT_EQ(crashSounds, 0);
    // The scratch folder differs from run to run: its name is not part of what is compared.
    const Digest got{hex(fnv1a(withoutFolder(run.result.out, dir.dir()))),
                     hex(fnv1a(withoutFolder(run.snapshots, dir.dir())))};
    if (const char* update = std::getenv("BUSRIDE_UPDATE_DIGESTS"); update && std::string(update) == "1") {
        std::string reason;
        ASSERT_TRUE(storeDigest(level, got, reason)) << reason;
        return;
    }
    const auto digests = parseDigests(readFile(kDigestFile));
    const auto want = digests.find(level);
    ASSERT_NE(want, digests.end()) << kDigestFile << " has no digest for level " << level
                                   << "; to record it: " << kRegenerate;
    EXPECT_EQ(got.trace, want->second.trace)
        << "level " << level
        << ": the trace differs from the checked-in one. If the change is meant to change "
        << "what the game does, regenerate with: " << kRegenerate;
    EXPECT_EQ(got.snapshots, want->second.snapshots)
        << "level " << level << ": the snapshots differ from the checked-in ones. If the change is meant to "
        << "change what the game does, regenerate with: " << kRegenerate;
}

#ifdef BUSRIDE_SANITIZED
// Under the sanitizers a few whole levels (one of each theme and the last) show that the game's
// code is clean; the ordinary build drives all of them.
INSTANTIATE_TEST_SUITE_P(Levels, LevelDigestTest, ::testing::Values(3, 8, 13, catalog::levels()),
#else
INSTANTIATE_TEST_SUITE_P(Levels, LevelDigestTest, ::testing::Range(1, catalog::levels() + 1),  // all of them
#endif
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });
