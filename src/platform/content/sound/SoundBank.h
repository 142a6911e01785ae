#pragma once
// The game's clips as the mixer plays them (mono 16-bit), synthesized when first wanted: ahead of
// time on one worker thread for the clips named to prefetch(), or on the asking thread for a clip
// that nobody has started yet. Synthesizing every clip up front took the better part of a second at
// launch and kept clips in memory that a run never plays.
//
// All members may be called from any thread; a clip, once returned, stays unchanged and in place for
// the bank's life.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace br {

struct PcmClip {
    std::vector<int16_t> samples;  // mono
    int rate = 44100;
    bool loops = false;
};

// A float clip (-1..1) as 16-bit samples, rounded to nearest, clamped at full scale.
std::vector<int16_t> toPcm16(const std::vector<float>& samples);

class SoundBank {
public:
    explicit SoundBank(int rate);
    ~SoundBank();  // stops the worker after the clip it is on
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // True for the names of soundClipNames().
    static bool known(const std::string& name);
    // Queues clips for the worker, in order, behind what is queued already.
    void prefetch(const std::vector<std::string>& names);
    // The clip, waiting for the worker if it is synthesizing it, or synthesizing it here if it has not
    // started; nullptr for an unknown name.
    const PcmClip* get(const std::string& name);
    // The clip if it is ready; otherwise nullptr, with the clip put first in the worker's queue.
    // Without a worker thread (a build without threads) the clip is made here and returned.
    const PcmClip* ifReady(const std::string& name);
    // Clips synthesized so far (by the worker and by callers).
    int synthesized() const;

private:
    enum class State { Queued, Working, Ready };
    struct Entry {
        State state = State::Queued;
        PcmClip clip;
    };
    Entry& entry(const std::string& name);  // with mutex_ held
    PcmClip make(const std::string& name) const;
    // Makes a queued clip with `lock` let go meanwhile; it is held again on return.
    void makeInto(Entry& e, const std::string& name, std::unique_lock<std::mutex>& lock);
    void work();

    const int rate_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;  // a clip became ready, work was queued, or the bank closes
    std::map<std::string, std::unique_ptr<Entry>> entries_;
    std::deque<std::string> queue_;
    int synthesized_ = 0;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace br
