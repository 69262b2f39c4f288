#pragma once
// AudioClip: a sound held in memory, mono 16-bit PCM. Clips are shared (shared_ptr) and never
// change once made, so a back end may upload one once and reuse it.
//
// A clip can be made later: AudioClip::deferred() takes its length and a function that makes
// the samples, which runs the first time someone asks for them (samples()). A run without a
// sound device only needs the lengths and so never makes them. A back end that copied the
// samples away may drop the clip's own copy (release_samples()); they are made again if asked
// for, but a maker working ahead (make_ahead()) leaves a released clip alone.
// With the sound cache on (use_sound_cache()), a deferred clip made once is read back from disk
// in later runs instead of being made again.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace plat {

class AudioClip {
  public:
    // Makes a deferred clip's samples: exactly the promised number, mono.
    using MakeFn = std::function<std::vector<int16_t>()>;

    AudioClip() = default;
    AudioClip(std::string name, int sample_rate, std::vector<int16_t> samples);
    // A clip of `frames` samples that `make` makes on first need (on any thread, once).
    static std::shared_ptr<AudioClip> deferred(std::string name, int sample_rate, size_t frames,
                                               MakeFn make);

    std::string name;         // for logs and test assertions, e.g. "chip_click"
    int sample_rate = 44100;  // samples per second

    // The samples, made first for a deferred clip (waits while another thread makes them).
    const std::vector<int16_t>& samples() const;
    // Samples in the clip, known without making them.
    size_t frames() const { return frames_; }
    // Length in seconds at pitch 1.
    double duration() const {
        return sample_rate > 0 ? static_cast<double>(frames_) / sample_rate : 0.0;
    }
    bool empty() const { return frames_ == 0; }
    bool is_deferred() const { return static_cast<bool>(make_); }
    // True when the samples are in memory (always, for an ordinary clip); never waits for a
    // maker at work.
    bool has_samples() const;
    // Drops a deferred clip's samples from memory; no-op for an ordinary clip.
    void release_samples() const;
    // Makes a deferred clip's samples ahead of need, unless they are made already or were
    // released (someone else holds them, or no one will); no-op for an ordinary clip.
    void make_ahead() const;
    // Asks a maker working ahead to leave the clip alone, without waiting for one at work on
    // it (whose samples are then in memory when it is done).
    void leave_unmade() const { released_ = true; }

    // A clip from float samples in [-1, 1]; values beyond are clamped.
    static std::shared_ptr<AudioClip> from_float(std::string name, int sample_rate,
                                                 std::span<const float> samples);
    // The 16-bit samples of float samples in [-1, 1], as from_float() stores them.
    static std::vector<int16_t> to_pcm(std::span<const float> samples);

  private:
    // Makes the samples if they are not in memory; the caller holds mutex_.
    void make_locked() const;

    size_t frames_ = 0;
    MakeFn make_;
    mutable std::mutex mutex_;
    mutable std::atomic<bool> made_ = true;
    mutable std::atomic<bool> released_ = false;
    mutable std::vector<int16_t> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Keeps the samples of deferred clips in `folder` between runs of this program: a clip is known
// there by its name, rate and length, and by `maker`, a sum of what makes the sounds (the
// program). A file that does not check out is made again and replaced. An empty folder turns
// the cache off (the default).
void use_sound_cache(std::filesystem::path folder, uint64_t maker);

// Writes the clip as a 16-bit mono WAV file (for looking at a sound with outside tools).
// Returns false when the file cannot be written.
bool write_wav(const AudioClip& clip, const std::string& path);

}  // namespace plat
