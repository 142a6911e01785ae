#pragma once
// Animators with named boolean parameters. The drawing side reads `current()` to pick the pose
// or clip it shows; the game only sets and reads parameters.
#include <map>
#include <string>

#include "platform/core/Component.h"

namespace br {

class Animator : public Component {
public:
    std::string controller;  // which set of poses the renderer uses ("person", ...)

    void setBool(const std::string& name, bool value) {
        params_[name] = value;
        found_.name = nullptr;
    }
    bool getBool(const std::string& name) const {
        auto it = params_.find(name);
        return it != params_.end() && it->second;
    }
    const std::map<std::string, bool>& parameters() const { return params_; }
    // The first parameter that is true (alphabetical), or "" when none is.
    const std::string& current() const;
    // Seconds since the shown state last changed, for the drawing side.
    double stateTime = 0;

private:
    std::map<std::string, bool> params_;
    // What `current()` found, until a parameter is set: the drawing side asks every frame. A copy
    // looks again (the name lives in the original's map).
    struct Found {
        const std::string* name = nullptr;
        Found() = default;
        Found(const Found&) {}
        Found& operator=(const Found&) {
            name = nullptr;
            return *this;
        }
    };
    mutable Found found_;
};

}  // namespace br
