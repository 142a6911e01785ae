#pragma once
// Delayed calls (an operation of a component, by name, after seconds of game time) and timed
// sequences. Both count game time, so they hold while the time scale is 0.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Ref.h"
#include "platform/Sequence.h"

namespace br {

class Component;

class Scheduler {
public:
    // A delay of 0 runs later in the same frame, in the delayed-call pass.
    void invoke(Component& owner, const std::string& operation, double dueTime);
    void cancel(const Component& owner, const std::string& operation);
    void cancelAll(const Component& owner);
    bool pending(const Component& owner, const std::string& operation) const;

    void start(Component& owner, Sequence sequence, double now, uint64_t frame);
    void stopSequences(const Component& owner);
    // Stops the sequences of every component whose object is no longer active in the hierarchy.
    void stopInactiveSequences();

    // The delayed-call pass: runs every call and sequence step that is due at game time `now`.
    // Calls scheduled during the pass with a due time already reached run in the same pass;
    // sequences resumed in it wait at least until the next frame's pass.
    void run(double now, uint64_t frame);
    void clear();
    size_t size() const { return calls_.size() + sequences_.size(); }

private:
    struct Call {
        Ref<Component> owner;
        const Component* ownerKey;
        std::string operation;
        double due;
        uint64_t order;
    };
    struct Running {
        Ref<Component> owner;
        const Component* ownerKey;
        Sequence sequence;
        double due;
        uint64_t frameStarted;  // a wait never ends in the frame it began
    };
    void markStopped(Running& r);
    std::vector<Call> calls_;
    std::vector<Running> sequences_;
    uint64_t nextOrder_ = 0;
    bool inRun_ = false;
};

}  // namespace br
