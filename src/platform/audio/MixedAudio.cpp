/*
 * Plays named clips for voices, each known by a caller's pointer, through one mixer, and can write
 * the mix to a WAV file. play() asks the SoundBank for the clip and starts the voice; a voice that
 * starts without samples is noted in waiting_, and endFrame() gives it the clip later.
 * RenderedAudio does that step first, then mixes as many samples as the run time calls for. Its
 * header is written twice, with a zero length on opening and the real one in the destructor.
 */
#include "platform/audio/MixedAudio.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Ref.h"

namespace br {

MixedAudio::MixedAudio(int rate, bool waitForClips)
    : mixer_(rate), bank_(std::make_unique<SoundBank>(rate)), waitForClips_(waitForClips) {}

void MixedAudio::play(const void* voice, const std::string& clip, const VoiceSettings& settings) {
    // A new play ends the voice's earlier wait, or endFrame() could later give it the clip of an
    // older call.
    std::erase_if(waiting_, [voice](const auto& w) { return w.first == voice; });
    if (!SoundBank::known(clip)) {
        // An unknown name is logged once, however often it is asked for.
        if (std::find(warned_.begin(), warned_.end(), clip) == warned_.end()) {
            log("no sound clip named \"" + clip + "\"");
            warned_.push_back(clip);
        }
        mixer_.stop(voice);
        return;
    }
    // A one-shot is short and is made at once; a long loop may start silent while it is made.
    const PcmClip* ready = waitForClips_ || !settings.loop ? bank_->get(clip) : bank_->ifReady(clip);
    mixer_.play(voice, ready, settings);
    if (!ready) waiting_.emplace_back(voice, clip);
}

void MixedAudio::stop(const void* voice) {
    // Without this, a loop stopped during its wait would still be handed its clip in endFrame().
    std::erase_if(waiting_, [voice](const auto& w) { return w.first == voice; });
    mixer_.stop(voice);
}

bool MixedAudio::isPlaying(const void* voice) const {
    return mixer_.isPlaying(voice);
}

void MixedAudio::setVoice(const void* voice, float volume, float pitch) {
    mixer_.setVoice(voice, volume, pitch);
}

void MixedAudio::setListenerVolume(float volume) {
    mixer_.setListenerVolume(volume);
}

void MixedAudio::setPosition(const void* voice, const glm::vec3& where) {
    mixer_.setPosition(voice, where);
}

void MixedAudio::setListener(const glm::vec3& where, const glm::vec3& right) {
    mixer_.setListener(where, right);
}

void MixedAudio::clearListener() {
    mixer_.clearListener();
}

void MixedAudio::setGamePaused(bool paused) {
    mixer_.setGamePaused(paused);
}

void MixedAudio::endFrame(double) {
    // Hand the loops that waited their clip once it is made.
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (const PcmClip* c = bank_->ifReady(it->second)) {
            mixer_.setClip(it->first, c);
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {
void put16(std::FILE* f, uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v & 0xff), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
void put32(std::FILE* f, uint32_t v) {
    put16(f, static_cast<uint16_t>(v & 0xffff));
    put16(f, static_cast<uint16_t>(v >> 16));
}
void writeHeader(std::FILE* f, uint32_t dataBytes) {
    std::fwrite("RIFF", 1, 4, f);
    // The 36 bytes are the rest of the header after this field: 4 + 24 + 8. One second of sound
    // has 192000 data bytes, so 192036 goes here.
    put32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, 2);
    put32(f, RenderedAudio::kRate);
    put32(f, RenderedAudio::kRate * 4);
    put16(f, 4);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, dataBytes);
}
}  // namespace

std::unique_ptr<RenderedAudio> RenderedAudio::open(const std::string& path, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path;
        return nullptr;
    }
    writeHeader(f, 0);  // completed when the render ends
    std::unique_ptr<RenderedAudio> a(new RenderedAudio());
    a->file_ = f;
    return a;
}

RenderedAudio::~RenderedAudio() {
    if (!file_) return;
    const auto bytes = static_cast<uint32_t>(std::min<long long>(frames_ * 4, 0x7fffffffLL));
    std::fseek(file_, 0, SEEK_SET);
    writeHeader(file_, bytes);
    std::fclose(file_);
}

void RenderedAudio::endFrame(double seconds) {
    MixedAudio::endFrame(seconds);
    due_ += seconds;
    // The target comes from the summed time, so rounding does not pile up: frames of 1/70 s give
    // targets 686, 1371 and 2057, and n is 686, 685 and 686.
    const auto target = static_cast<long long>(std::llround(due_ * kRate));
    const int n = static_cast<int>(std::max(0LL, target - frames_));
    if (n == 0 || !file_) return;
    block_.resize(static_cast<size_t>(n) * 2);
    pcm_.resize(block_.size());
    mixer_.mix(block_.data(), n);
    // Clamping first keeps a loud mix inside int16_t: 1.2 becomes 32767.
    for (size_t i = 0; i < block_.size(); ++i)
        pcm_[i] = static_cast<int16_t>(std::lround(std::clamp(block_[i], -1.0f, 1.0f) * 32767.0f));
    // Little-endian samples, as WAV wants (every machine the game runs on).
    std::fwrite(pcm_.data(), sizeof(int16_t), pcm_.size(), file_);
    frames_ += n;
}

}  // namespace br
