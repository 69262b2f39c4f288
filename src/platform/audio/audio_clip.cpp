#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace plat {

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
    clip->made_ = false;
    return clip;
}

const std::vector<int16_t>& AudioClip::samples() const {
    if (!make_) return samples_;
    std::lock_guard lock(mutex_);
    if (!made_) {
        samples_ = make_();
        // The length was promised to every source that asked; hold to it.
        samples_.resize(frames_, 0);
        made_ = true;
    }
    return samples_;
}

bool AudioClip::has_samples() const {
    if (!make_) return true;
    std::lock_guard lock(mutex_);
    return made_;
}

void AudioClip::release_samples() const {
    if (!make_) return;
    std::lock_guard lock(mutex_);
    samples_ = {};
    made_ = false;
}

std::vector<int16_t> AudioClip::to_pcm(std::span<const float> samples) {
    std::vector<int16_t> out;
    out.reserve(samples.size());
    for (float s : samples) {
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
