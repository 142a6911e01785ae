/*
 * Turns a JSON file into advertisement settings by laying its values over the built-in defaults.
 * readAdSettings checks the text, parses it and passes each network entry to readNetwork; the
 * first problem ends the read with a reason in `why`. loadAdSettings wraps this for callers that
 * need settings in every case: it logs the reason and falls back to the defaults as a whole, never
 * to a half-applied file.
 */
#include "platform/ads/AdSettings.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/OutsideInput.h"

namespace br::ads {

namespace {

constexpr double kMaxLoadSeconds = 86400;
constexpr double kMaxShowSeconds = 60;

bool knownNetwork(const std::string& n) {
    return n == "A" || n == "B" || n == "C" || n == "video";
}

// Throws std::runtime_error with a short reason when `j` is not a network entry.
void readNetwork(const std::string& name, const nlohmann::json& j, NetworkSettings& out) {
    if (!j.is_object()) throw std::runtime_error("network " + echoed(name) + " is not an object");
    for (auto& [key, v] : j.items()) {
        if (key == "ready") {
            if (!v.is_boolean()) throw std::runtime_error(name + ".ready is not true or false");
            out.ready = v.get<bool>();
        } else if (key == "loadSeconds") {
            // Negative: never loads by itself. Beyond a day is no load a run would ever see.
            if (!v.is_number() || !(v.get<double>() <= kMaxLoadSeconds))
                throw std::runtime_error(name + ".loadSeconds must be a number of seconds up to " +
                                         std::to_string(static_cast<int>(kMaxLoadSeconds)) +
                                         " (negative: never)");
            // Every negative value becomes at least -1, the "never by itself" mark: -0.5 stays,
            // -30 turns into -1, and 0 remains an immediate load.
            out.loadSeconds = std::max(v.get<double>(), -1.0);
        } else if (key == "showSeconds") {
            // A card must be closable: a show time is a few seconds, never more than a minute.
            if (!v.is_number() || !finiteIn(v.get<double>(), 0, kMaxShowSeconds))
                throw std::runtime_error(name + ".showSeconds must be a number of seconds from 0 to " +
                                         std::to_string(static_cast<int>(kMaxShowSeconds)));
            out.showSeconds = v.get<double>();
        } else if (v.is_string()) {
            // Any other key with a text value is kept as an account value, so a misspelt key is
            // stored here without an error as long as its value is text.
            out.accounts[key] = v.get<std::string>();
        } else {
            throw std::runtime_error("network " + name + ": " + echoed(key) + " is not a text");
        }
    }
}

}  // namespace

const NetworkSettings& AdSettings::network(const std::string& name) const {
    // Static because a reference is returned; an unknown name gets the struct's own defaults: not
    // ready, 2 s to load, 3 s to show.
    static const NetworkSettings kNone;
    auto it = networks.find(name);
    return it == networks.end() ? kNone : it->second;
}

AdSettings defaultAdSettings() {
    AdSettings s;
    s.moreGamesUrl = "https://busride.example.org/more-games";
    // The house cards come a while into a session, not on the first screens a player opens.
    s.networks["A"] = {false, 20.0, 3.0, {{"interstitialUnitId", "busride-android-interstitial"}}};
    // Values are positional: ready, loadSeconds, showSeconds, accounts. Reordering the struct's
    // fields would change their meaning here.
    s.networks["B"] = {false, 30.0, 3.0, {{"placementId", "busride-interstitial"}}};
    s.networks["C"] = {false, 45.0, 3.0, {{"appKey", "busride-house"}}};
    s.networks["video"] = {false, 60.0, 5.0, {}};
    return s;
}

std::optional<AdSettings> readAdSettings(const std::string& path, std::string& why) {
    AdSettings s = defaultAdSettings();
    std::string text;
    if (!readInputFile(path, text, why)) {
        why = "the file " + why;
        return std::nullopt;
    }
    // Depth is measured on the raw text, before the parser builds anything from it. The offset
    // counts from 0, so the message adds 1.
    if (const auto deep = jsonTooDeepAt(text); deep != std::string::npos) {
        why = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at byte " +
              std::to_string(deep + 1);
        return std::nullopt;
    }
    // With exceptions off, a syntax error gives a discarded value, which the next test turns into
    // a reason.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "is not a JSON object";
        return std::nullopt;
    }
    try {
        for (auto& [key, v] : j.items()) {
            if (key == "moreGamesUrl") {
                if (!v.is_string()) throw std::runtime_error("moreGamesUrl is not a text");
                s.moreGamesUrl = v.get<std::string>();
            } else if (key == "networks") {
                if (!v.is_object()) throw std::runtime_error("networks is not an object");
                for (auto& [name, entry] : v.items()) {
                    if (!knownNetwork(name)) throw std::runtime_error("unknown network " + echoed(name));
                    // The defaults already hold this name, so the entry overwrites just the keys
                    // it lists: {"ready": true} for "A" leaves its 20 s load time.
                    readNetwork(name, entry, s.networks[name]);
                }
            } else {
                throw std::runtime_error("unknown setting " + echoed(key));
            }
        }
    } catch (const std::exception& e) {
        why = e.what();
        // Entries read before the error may already have changed `s`; returning nothing drops them
        // too.
        return std::nullopt;
    }
    return s;
}

AdSettings loadAdSettings(const std::string& path, const std::function<void(const std::string&)>& log) {
    std::string why;
    if (auto s = readAdSettings(path, why)) return *s;
    if (log) log("ads settings " + path + ": " + why + "; using the shipped settings");
    return defaultAdSettings();
}

}  // namespace br::ads
