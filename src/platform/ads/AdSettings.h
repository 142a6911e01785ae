#pragma once
// Settings of the advertisement networks: readiness at start, load and show timings, the account
// values and the more-games address. Read from one JSON file:
//   {"moreGamesUrl": "...", "networks": {"A"|"B"|"C"|"video": {"ready", "loadSeconds", "showSeconds",
//   ids...}}}
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace br::ads {

struct NetworkSettings {
    bool ready = false;        // reports an advertisement ready at start
    double loadSeconds = 2.0;  // a load reports ready after this long; negative: never by itself
    double showSeconds = 3.0;  // a shown advertisement can be closed after this long
    std::map<std::string, std::string> accounts;  // identifiers and keys, e.g. "placementId"
    std::string account(const std::string& key) const {
        auto it = accounts.find(key);
        return it == accounts.end() ? std::string() : it->second;
    }
};

struct AdSettings {
    std::string moreGamesUrl;
    std::map<std::string, NetworkSettings> networks;  // always holds "A", "B", "C" and "video"
    const NetworkSettings& network(const std::string& name) const;
};

// The values the game ships with.
AdSettings defaultAdSettings();
// Reads `path`: the settings, or nothing with a one-line reason (the file cannot be read, is not
// JSON, names an unknown network or value).
std::optional<AdSettings> readAdSettings(const std::string& path, std::string& why);
// Reads `path`. A file that is missing, is not JSON or names an unknown network or value gives
// the shipped defaults and one line to `log`. Networks or values the file leaves out keep their
// defaults.
AdSettings loadAdSettings(const std::string& path, const std::function<void(const std::string&)>& log);

}  // namespace br::ads
