/*
 * Holds or lazily makes PCM samples and writes them out as WAV. For a deferred clip, samples() and
 * make_ahead() both lead to make_locked() under the clip's mutex, which gets the data through
 * make_or_read(): from the disk cache if possible, else from the maker function. The made_ and
 * released_ flags decide whether that work is due. An ordinary clip has no maker function and
 * skips both the lock and the flags.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/device/cache_file.h"

namespace plat {
namespace {

std::mutex g_cache_mutex;
std::filesystem::path g_cache_folder;
uint64_t g_cache_maker = 0;

std::string cache_key(const AudioClip& clip) {
    // A clip of 4410 frames gives "chip_click 44100 4410", so a change of rate or length leads to
    // a different key.
    return clip.name + " " + std::to_string(clip.sample_rate) + " " +
           std::to_string(clip.frames());
}

// A deferred clip's samples: from the cache when it holds them, else made (and kept there).
std::vector<int16_t> make_or_read(const AudioClip& clip, const AudioClip::MakeFn& make) {
    std::filesystem::path folder;
    uint64_t maker = 0;
    {
        // Folder and maker are copied as a pair, and the lock is let go before the slow making and
        // file work, so other clips are not held up.
        std::lock_guard lock(g_cache_mutex);
        folder = g_cache_folder;
        maker = g_cache_maker;
    }
    const size_t bytes = clip.frames() * sizeof(int16_t);
    const std::string key = cache_key(clip);
    std::vector<int16_t> samples;
    if (auto stored = read_cache_file(folder, maker, "sound", key, bytes)) {
        samples.resize(clip.frames());
        std::memcpy(samples.data(), stored->data(), bytes);
        return samples;
    }
    samples = make();
    // The length was promised to every source that asked; hold to it.
    samples.resize(clip.frames(), 0);
    if (!folder.empty())
        write_cache_file(folder, maker, "sound", key,
                         {reinterpret_cast<const uint8_t*>(samples.data()), bytes});
    return samples;
}

}  // namespace

void use_sound_cache(std::filesystem::path folder, uint64_t maker) {
    std::lock_guard lock(g_cache_mutex);
    g_cache_folder = std::move(folder);
    g_cache_maker = maker;
}

AudioClip::AudioClip(std::string clip_name, int rate, std::vector<int16_t> samples)
    : name(std::move(clip_name)),
      sample_rate(rate),
      frames_(samples.size()),
      samples_(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::deferred(std::string name, int sample_rate, size_t frames,
                                               MakeFn make) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sample_rate = sample_rate;
    clip->frames_ = frames;
    clip->make_ = std::move(make);
    // The flag starts out true for ordinary clips; without this reset make_locked() would return
    // at once and samples() would be empty.
    clip->made_ = false;
    return clip;
}

// The returned reference looks into the clip itself, so finish with it before release_samples() is
// called.
const std::vector<int16_t>& AudioClip::samples() const {
    if (!make_) return samples_;
    std::lock_guard lock(mutex_);
    make_locked();
    return samples_;
}

void AudioClip::make_locked() const {
    if (made_) return;
    samples_ = make_or_read(*this, make_);
    // Set last, because has_samples() reads the flag without the lock; if the maker throws, it
    // stays false and the next call tries again.
    made_ = true;
}

bool AudioClip::has_samples() const {
    return !make_ || made_;
}

void AudioClip::release_samples() const {
    if (!make_) return;
    std::lock_guard lock(mutex_);
    // Assigning {} would keep the capacity: the memory goes only with the vector itself.
    std::vector<int16_t>().swap(samples_);
    made_ = false;
    released_ = true;
}

void AudioClip::make_ahead() const {
    if (!make_) return;
    std::lock_guard lock(mutex_);
    // Nothing clears released_, so after one release only samples() brings the data back.
    if (!released_) make_locked();
}

std::vector<int16_t> AudioClip::to_pcm(std::span<const float> samples) {
    std::vector<int16_t> out;
    out.reserve(samples.size());
    for (float s : samples) {
        // NaN would pass through clamp, so non-finite input becomes silence first. Then 0.5
        // becomes 16384 (16383.5 rounded away from zero) and -1 becomes -32767.
        const float v = std::clamp(std::isfinite(s) ? s : 0.0f, -1.0f, 1.0f);
        out.push_back(static_cast<int16_t>(std::lround(v * 32767.0f)));
    }
    return out;
}

std::shared_ptr<AudioClip> AudioClip::from_float(std::string name, int sample_rate,
                                                 std::span<const float> samples) {
    return std::make_shared<AudioClip>(std::move(name), sample_rate, to_pcm(samples));
}

namespace {
// Low byte first whatever the host's order, as WAV requires: 44100 is written as 44 AC 00 00 in
// hex.
void put_u32(std::ofstream& out, uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    out.write(b, 4);
}
void put_u16(std::ofstream& out, uint16_t v) {
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
}  // namespace

bool write_wav(const AudioClip& clip, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const std::vector<int16_t>& samples = clip.samples();
    const auto data_bytes = static_cast<uint32_t>(samples.size() * 2);
    const auto rate = static_cast<uint32_t>(clip.sample_rate);
    out.write("RIFF", 4);
    // Counts the bytes after this field: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // header, then the samples. A clip of 100 samples gives 236.
    put_u32(out, 36 + data_bytes);
    out.write("WAVEfmt ", 8);
    put_u32(out, 16);  // size of the format chunk
    put_u16(out, 1);   // PCM
    put_u16(out, 1);   // mono
    put_u32(out, rate);
    put_u32(out, rate * 2);  // bytes per second
    put_u16(out, 2);         // bytes per frame
    put_u16(out, 16);        // bits per sample
    out.write("data", 4);
    put_u32(out, data_bytes);
    for (int16_t s : samples) put_u16(out, static_cast<uint16_t>(s));
    return static_cast<bool>(out);
}

}  // namespace plat
