#include "platform/time/Scheduler.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace br {

// Game time is a sum of frame times; a wait of 0.25 s must end on the 15th frame of 1/60 s, not
// one frame later because of rounding.
constexpr double kTimeEpsilon = 1e-7;

void Scheduler::invoke(Component& owner, const std::string& operation, double dueTime, bool runOn) {
    calls_.push_back({Ref<Component>(&owner), &owner, operation, dueTime, nextOrder_++, runOn});
}

void Scheduler::cancel(const Component& owner, const std::string& operation) {
    std::erase_if(calls_, [&](const Call& c) { return c.ownerKey == &owner && c.operation == operation; });
}

void Scheduler::cancelAll(const Component& owner) {
    std::erase_if(calls_, [&](const Call& c) { return c.ownerKey == &owner; });
}

bool Scheduler::pending(const Component& owner, const std::string& operation) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return c.ownerKey == &owner && c.operation == operation && c.owner.get();
    });
}

void Scheduler::start(Component& owner, Sequence sequence, double now, uint64_t frame, bool runOn) {
    if (!sequence.valid()) return;
    const double wait = sequence.resume();
    if (sequence.done()) return;
    sequences_.push_back({Ref<Component>(&owner), &owner, std::move(sequence), now + wait, frame, runOn});
}

// While the pass runs, stopped sequences are only marked; the pass removes them at its end, so
// a step may stop sequences (its own included) without invalidating the pass.
void Scheduler::stopSequences(const Component& owner) {
    for (auto& r : sequences_)
        if (r.ownerKey == &owner) markStopped(r);
    if (!inRun_) std::erase_if(sequences_, [](const Running& r) { return r.ownerKey == nullptr; });
}

void Scheduler::stopInactiveSequences() {
    for (auto& r : sequences_) {
        Component* c = r.owner.get();
        if (!c || !c->gameObject().activeInHierarchy()) markStopped(r);
    }
    if (!inRun_) std::erase_if(sequences_, [](const Running& r) { return r.ownerKey == nullptr; });
}

void Scheduler::markStopped(Running& r) {
    r.owner.reset();
    r.ownerKey = nullptr;
    r.sequence.reset();
}

void Scheduler::run(double gameNow, double runOnNow, uint64_t frame) {
    // Delayed calls: earliest due first, ties in the order they were scheduled.
    passFirstOrder_ = nextOrder_;
    for (;;) {
        std::erase_if(calls_, [](const Call& c) { return !c.owner.get(); });
        auto next = calls_.end();
        for (auto it = calls_.begin(); it != calls_.end(); ++it) {
            const double now = it->runOn ? runOnNow : gameNow;
            if (it->due > now + kTimeEpsilon || it->order >= passFirstOrder_) continue;
            if (next == calls_.end() || it->due < next->due ||
                (it->due == next->due && it->order < next->order))
                next = it;
        }
        if (next == calls_.end()) break;
        Call call = std::move(*next);
        calls_.erase(next);
        if (Component* c = call.owner.get()) c->call(call.operation);
    }

    // Sequences: resume those whose wait is over. New sequences started during this loop are
    // appended and looked at only in a later pass.
    inRun_ = true;
    const size_t count = sequences_.size();
    for (size_t i = 0; i < count; ++i) {
        Running& r = sequences_[i];
        Component* c = r.owner.get();
        if (!c || r.ownerKey == nullptr || r.sequence.done()) continue;
        const double now = r.runOn ? runOnNow : gameNow;
        if (r.due > now + kTimeEpsilon || r.frameStarted >= frame) continue;
        Sequence seq = std::move(r.sequence);  // the vector may grow while the step runs
        const double wait = seq.resume();
        Running& again = sequences_[i];
        if (!seq.done() && again.ownerKey != nullptr) {
            again.sequence = std::move(seq);
            again.due = now + wait;
            again.frameStarted = frame;
        }
    }
    inRun_ = false;
    std::erase_if(sequences_, [](const Running& r) {
        return r.ownerKey == nullptr || r.sequence.done() || !r.owner.get();
    });
}

void Scheduler::clear() {
    calls_.clear();
    sequences_.clear();
}

}  // namespace br
