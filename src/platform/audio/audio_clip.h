#pragma once
// AudioClip: a sound held in memory, mono 16-bit PCM. Clips are shared (shared_ptr) and never
// change once made, so a back end may upload one once and reuse it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace plat {

struct AudioClip {
    std::string name;              // for logs and test assertions, e.g. "chip_click"
    int sample_rate = 44100;       // samples per second
    std::vector<int16_t> samples;  // mono

    // Length in seconds at pitch 1.
    double duration() const {
        return sample_rate > 0 ? static_cast<double>(samples.size()) / sample_rate : 0.0;
    }
    bool empty() const { return samples.empty(); }

    // A clip from float samples in [-1, 1]; values beyond are clamped.
    static std::shared_ptr<AudioClip> from_float(std::string name, int sample_rate,
                                                 std::span<const float> samples);
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Writes the clip as a 16-bit mono WAV file (for looking at a sound with outside tools).
// Returns false when the file cannot be written.
bool write_wav(const AudioClip& clip, const std::string& path);

}  // namespace plat
