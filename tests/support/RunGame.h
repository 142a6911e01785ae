#pragma once
// Runs the game binary as a separate process, as outside checks do, and collects what it wrote.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace brtest {

struct RunResult {
    int status = -1;
    std::string out, err;
    std::vector<nlohmann::json> trace() const {
        std::vector<nlohmann::json> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
};

inline std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// `args` are passed to the binary; stdout and stderr are captured separately.
inline RunResult runGame(const std::vector<std::string>& args) {
    static int counter = 0;
    const std::string errFile =
        testing::TempDir() + "busride-stderr-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    std::string cmd = shellQuote(BUSRIDE_BIN);
    for (auto& a : args) cmd += " " + shellQuote(a);
    cmd += " 2>" + shellQuote(errFile) + " </dev/null";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int rc = pclose(p);
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::ifstream e(errFile);
    std::stringstream ss;
    ss << e.rdbuf();
    r.err = ss.str();
    std::remove(errFile.c_str());
    return r;
}

// Advertisement settings in which no network gets ready by itself, so a card covers the screens only
// when a script sets a network ready; a shown card can be closed after 1 s.
inline void writeQuietAds(const std::string& path) {
    nlohmann::json nets;
    for (const char* n : {"A", "B", "C", "video"})
        nets[n] = {{"ready", false}, {"loadSeconds", -1}, {"showSeconds", 1}};
    std::ofstream(path) << nlohmann::json{{"networks", nets}}.dump();
}

inline nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

}  // namespace brtest
