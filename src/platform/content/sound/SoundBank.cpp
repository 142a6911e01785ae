/*
 * Makes sound clips by name and keeps them as 16-bit samples, on a background worker or on the
 * caller's thread. An entry goes from Queued through Working to Ready; mutex_ guards the entries,
 * the queue and the counter, while synthesis runs unlocked. changed_ wakes both the worker, when
 * names arrive, and callers waiting for a clip. Entries are not removed here, so a returned clip
 * pointer stays good while the bank lives.
 */
#include "platform/content/sound/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/content/sound/SoundClips.h"

namespace br {

std::vector<int16_t> toPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> out(samples.size());
    // Clamping first keeps the result within 16 bits: 1.5 becomes 32767 and -1 becomes -32767.
    for (size_t i = 0; i < samples.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

SoundBank::SoundBank(int rate) : rate_(rate) {
    // Builds without threads (a browser build without shared memory) make every clip when asked.
    try {
        worker_ = std::thread([this] { work(); });
    } catch (const std::system_error&) {
    }
}

SoundBank::~SoundBank() {
    {
        // Setting the flag under the lock keeps the worker from missing it between its check and
        // its sleep. A clip in progress is finished before join returns; queued ones are dropped.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

bool SoundBank::known(const std::string& name) {
    const auto& names = soundClipNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Call with mutex_ held. Each Entry has its own allocation, so references to it survive changes to
// the map while the lock is released.
SoundBank::Entry& SoundBank::entry(const std::string& name) {
    auto& e = entries_[name];
    if (!e) e = std::make_unique<Entry>();
    return *e;
}

PcmClip SoundBank::make(const std::string& name) const {
    SoundClip s = synthesizeClip(name, rate_);
    PcmClip c;
    c.samples = toPcm16(s.samples);
    c.rate = s.rate;
    c.loops = s.loops;
    return c;
}

void SoundBank::prefetch(const std::vector<std::string>& names) {
    // With no worker nothing would empty the queue; get makes the clips instead.
    if (!worker_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& name : names)
            if (known(name) && !entries_.count(name)) {
                entry(name);
                queue_.push_back(name);
            }
    }
    changed_.notify_all();
}

const PcmClip* SoundBank::get(const std::string& name) {
    if (!known(name)) return nullptr;
    std::unique_lock<std::mutex> lock(mutex_);
    Entry& e = entry(name);
    // The name may still be in the queue; work skips it once the state has changed.
    if (e.state == State::Queued) {
        // Nobody is on it: quicker here than waiting behind the worker's queue.
        makeInto(e, name, lock);
        return &e.clip;
    }
    changed_.wait(lock, [&] { return e.state == State::Ready; });
    return &e.clip;
}

const PcmClip* SoundBank::ifReady(const std::string& name) {
    if (!known(name)) return nullptr;
    if (!worker_.joinable()) return get(name);
    std::unique_lock<std::mutex> lock(mutex_);
    // Must be read before entry(), which adds the name.
    const bool fresh = !entries_.count(name);
    Entry& e = entry(name);
    if (e.state == State::Ready) return &e.clip;
    if (e.state == State::Queued) {
        // A name already waiting moves to the front, so the clip wanted now is made next.
        if (!fresh)
            if (auto it = std::find(queue_.begin(), queue_.end(), name); it != queue_.end()) queue_.erase(it);
        queue_.push_front(name);
        lock.unlock();
        changed_.notify_all();
    }
    return nullptr;
}

int SoundBank::synthesized() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return synthesized_;
}

void SoundBank::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        const std::string name = std::move(queue_.front());
        queue_.pop_front();
        // Names are queued only after their entry exists, so at() finds it.
        Entry& e = *entries_.at(name);
        if (e.state != State::Queued) continue;  // a caller took it
        makeInto(e, name, lock);
    }
}

// The lock must be held on entry and is held again on return. Working is set before unlocking, so
// no second thread starts the same clip.
void SoundBank::makeInto(Entry& e, const std::string& name, std::unique_lock<std::mutex>& lock) {
    e.state = State::Working;
    lock.unlock();
    PcmClip made = make(name);
    lock.lock();
    e.clip = std::move(made);
    e.state = State::Ready;
    ++synthesized_;
    changed_.notify_all();
}

}  // namespace br
