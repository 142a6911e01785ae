#pragma once
// Delayed calls (an operation of a component, by name, after seconds of game time) and timed
// sequences. Both count game time, so they hold while the time scale is 0.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/time/Sequence.h"

namespace br {

class Component;

class Scheduler {
public:
    // A delay of 0 runs later in the same frame, in the delayed-call pass. `runOn`: the due time
    // is on the clock that a hold of the game does not stop.
    void invoke(Component& owner, const std::string& operation, double dueTime, bool runOn = false);
    void cancel(const Component& owner, const std::string& operation);
    void cancelAll(const Component& owner);
    bool pending(const Component& owner, const std::string& operation) const;

    void start(Component& owner, Sequence sequence, double now, uint64_t frame, bool runOn = false);
    void stopSequences(const Component& owner);
    // Stops the sequences of every component whose object is no longer active in the hierarchy.
    void stopInactiveSequences();

    // The delayed-call pass: runs every call and sequence step that is due at game time `now`
    // (or at `runOnNow`, for those on the clock that a hold does not stop).
    // Calls scheduled during the pass, and sequences resumed in it, wait at least until the next
    // frame's pass: a call that schedules itself again with a delay of 0 runs once per frame
    // instead of holding the frame for ever.
    void run(double now, double runOnNow, uint64_t frame);
    void run(double now, uint64_t frame) { run(now, now, frame); }
    void clear();
    size_t size() const { return calls_.size() + sequences_.size(); }

private:
    struct Call {
        Ref<Component> owner;
        const Component* ownerKey;
        std::string operation;
        double due;
        uint64_t order;
        bool runOn;
    };
    struct Running {
        Ref<Component> owner;
        const Component* ownerKey;
        Sequence sequence;
        double due;
        uint64_t frameStarted;  // a wait never ends in the frame it began
        bool runOn;
    };
    void markStopped(Running& r);
    std::vector<Call> calls_;
    std::vector<Running> sequences_;
    uint64_t nextOrder_ = 0;
    bool inRun_ = false;
    uint64_t passFirstOrder_ = 0;  // calls of this order or later were scheduled during the pass
};

}  // namespace br
