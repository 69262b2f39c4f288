#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace plat {

std::shared_ptr<AudioClip> AudioClip::from_float(std::string name, int sample_rate,
                                                 std::span<const float> samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sample_rate = sample_rate;
    clip->samples.reserve(samples.size());
    for (float s : samples) {
        const float v = std::clamp(std::isfinite(s) ? s : 0.0f, -1.0f, 1.0f);
        clip->samples.push_back(static_cast<int16_t>(std::lround(v * 32767.0f)));
    }
    return clip;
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
    const auto data_bytes = static_cast<uint32_t>(clip.samples.size() * 2);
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
    for (int16_t s : clip.samples) put_u16(out, static_cast<uint16_t>(s));
    return static_cast<bool>(out);
}

}  // namespace plat
