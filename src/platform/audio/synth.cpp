/*
 * Renders sound offline into float buffers: sources add themselves into a buffer, whole-buffer
 * passes then shape it, and the result becomes a clip at kSampleRate. Sources sum onto what is
 * already there and never lengthen the buffer, so the caller sizes it first. Oscillators, noise,
 * filters and reverbs carry state from one sample to the next, so samples must go through them in
 * order. Making a loop shortens the buffer, so positions worked out before that may no longer fit.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace plat::synth {

// Half a second gives 22050. Zero and negative times give 0, as a negative count would wrap to a
// huge size_t.
size_t frames(double seconds) {
    return seconds <= 0.0 ? 0 : static_cast<size_t>(std::lround(seconds * kSampleRate));
}

// Twelve steps double the frequency: 81 gives 440 * 2 = 880 Hz. Fractions land between two keys.
double note_hz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// ---- Building blocks ----

float Noise::uniform() {
    // xorshift32: tiny, fast and the same everywhere.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and
    // rounding never reaches 1.
    return static_cast<float>(state_ >> 8) * (1.0f / 16777216.0f);
}

Phasor::Phasor(double hz, double phase) {
    // The angle turned per sample: at 11025 Hz it is a quarter turn, so from phase 0 sin() runs 0,
    // 1, 0, -1.
    const double w = 2.0 * kPi * hz / kSampleRate;
    c_ = std::cos(phase), s_ = std::sin(phase), wc_ = std::cos(w), ws_ = std::sin(w);
}

namespace {
struct Coefs {
    double b0, b1, b2, a0, a1, a2;
};
// Shape 0 is low-pass, 1 high-pass, anything else band-pass. The result is not yet divided by a0;
// callers do that, since process() assumes a0 is 1.
Coefs cookbook(int shape, double hz, double q) {
    // Stays below half the sample rate (at most 21609 Hz), where the formulas still hold; the
    // floor on q below keeps alpha finite.
    hz = std::clamp(hz, 10.0, kSampleRate * 0.49);
    const double w0 = 2.0 * kPi * hz / kSampleRate;
    const double c = std::cos(w0), alpha = std::sin(w0) / (2.0 * std::max(q, 0.05));
    switch (shape) {
        case 0:
            return {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha};
        case 1:
            return {(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha};
        default:
            return {alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha};
    }
}
}  // namespace

Biquad Biquad::lowpass(double hz, double q) {
    Biquad f;
    f.set_lowpass(hz, q);
    return f;
}

Biquad Biquad::highpass(double hz, double q) {
    Biquad f;
    const Coefs k = cookbook(1, hz, q);
    f.b0_ = k.b0 / k.a0, f.b1_ = k.b1 / k.a0, f.b2_ = k.b2 / k.a0;
    f.a1_ = k.a1 / k.a0, f.a2_ = k.a2 / k.a0;
    return f;
}

Biquad Biquad::bandpass(double hz, double q) {
    Biquad f;
    const Coefs k = cookbook(2, hz, q);
    f.b0_ = k.b0 / k.a0, f.b1_ = k.b1 / k.a0, f.b2_ = k.b2 / k.a0;
    f.a1_ = k.a1 / k.a0, f.a2_ = k.a2 / k.a0;
    return f;
}

// Leaves z1_ and z2_ alone, so a sweep carries on from the signal so far instead of restarting the
// filter.
void Biquad::set_lowpass(double hz, double q) {
    const Coefs k = cookbook(0, hz, q);
    b0_ = k.b0 / k.a0, b1_ = k.b1 / k.a0, b2_ = k.b2 / k.a0;
    a1_ = k.a1 / k.a0, a2_ = k.a2 / k.a0;
}

float Biquad::process(float x) {
    // Transposed direct form II: steady with changing coefficients.
    const double y = b0_ * x + z1_;
    // Must come before the next line: it needs z2_ from the previous sample.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return static_cast<float>(y);
}

Reverb::Reverb(float decay, float damping) : decay_(decay), damping_(damping) {
    // Mutually prime delays (in samples at 44.1 kHz) so the echoes do not pile up.
    for (size_t n : {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617})
        combs_.push_back({std::vector<float>(n, 0.0f)});
    for (size_t n : {556, 441, 341, 225}) allpasses_.push_back({std::vector<float>(n, 0.0f)});
}

float Reverb::process(float x) {
    // Eight comb outputs are summed below, so the input goes in small.
    const float in = x * 0.05f;
    float sum = 0.0f;
    for (auto& c : combs_) {
        const float out = c.data[c.pos];
        // A one-pole low-pass inside the feedback path: each trip round the line loses more
        // treble, and decay_ then sets how much of it returns.
        c.filter = out * (1.0f - damping_) + c.filter * damping_;
        c.data[c.pos] = in + c.filter * decay_;
        if (++c.pos == c.data.size()) c.pos = 0;
        sum += out;
    }
    for (auto& a : allpasses_) {
        const float delayed = a.data[a.pos];
        // Stores the incoming sum before the next line replaces it with this stage's output, which
        // feeds the following allpass.
        a.data[a.pos] = sum + delayed * 0.5f;
        sum = delayed - sum;
        if (++a.pos == a.data.size()) a.pos = 0;
    }
    return sum;
}

void add_mode(Buffer& out, size_t at, double hz, float amp, double tau) {
    Phasor osc(hz);
    // The factor for one sample, so that tau * kSampleRate of them multiply to 1/e. From amp 1 the
    // loop below stops after about 9.2 tau.
    const double fall = std::exp(-1.0 / (tau * kSampleRate));
    double level = amp;
    for (size_t i = at; i < out.size() && std::abs(level) > 1e-4; ++i) {
        out[i] += static_cast<float>(level * osc.sin());
        osc.step();
        level *= fall;
    }
}

// The filter is a copy, so the caller's keeps its state, but the noise is shared: successive
// bursts continue one random sequence and differ.
void add_noise_burst(Buffer& out, size_t at, Noise& noise, Biquad filter, float amp, double attack,
                     double tau) {
    const size_t rise = frames(attack);
    // The fall is cut where it reaches 1e-5, about 11.5 tau for amp 1. At or below that amp only
    // the attack is left.
    const size_t end =
        std::min(out.size(), at + rise + frames(tau * std::log(std::max(1.0, amp / 1e-5))));
    const double fall = std::exp(-1.0 / (tau * kSampleRate));
    double level = amp;
    for (size_t i = at; i < end; ++i) {
        const size_t n = i - at;
        // With no attack, n < rise is never true, so nothing is divided by zero.
        const double env = n < rise ? static_cast<double>(n) / static_cast<double>(rise) : 1.0;
        out[i] += static_cast<float>(level * env) * filter.process(noise.white());
        if (n >= rise) level *= fall;
    }
}

void mix(Buffer& out, const Buffer& src, size_t at, float gain, bool wrap) {
    if (out.empty()) return;
    for (size_t i = 0; i < src.size(); ++i) {
        size_t j = at + i;
        if (j >= out.size()) {
            if (!wrap) break;
            // With 10 samples in out, at 8 and 4 in src, the targets are 8, 9, 0, 1. A src longer
            // than out laps over itself.
            j %= out.size();
        }
        out[j] += src[i] * gain;
    }
}

void add_reverb(Buffer& buf, Reverb reverb, float wet, bool looped) {
    // A looped clip first hears its own last seconds: they leave the tail that the end of
    // the loop rings into its start.
    if (looped)
        for (size_t i = buf.size() - std::min(buf.size(), frames(3.0)); i < buf.size(); ++i)
            reverb.process(buf[i]);
    // The wet signal is kept apart so that the reverb hears only the dry buffer.
    Buffer tail(buf.size());
    for (size_t i = 0; i < buf.size(); ++i) tail[i] = reverb.process(buf[i]);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] += wet * tail[i];
}

void normalize(Buffer& buf, float peak) {
    float max = 0.0f;
    for (float s : buf) max = std::max(max, std::abs(s));
    if (max <= 0.0f) return;
    const float k = peak / max;
    for (float& s : buf) s *= k;
}

void saturate(Buffer& buf, float drive) {
    if (drive <= 0.0f) return;
    // Makes an input of 1 come out as 1. With drive 2, 0.1 becomes about 0.2.
    const float k = 1.0f / std::tanh(drive);
    for (float& s : buf) s = k * std::tanh(drive * s);
}

void fade(Buffer& buf, double in_seconds, double out_seconds) {
    // Each fade is capped at the buffer's length on its own, so long fades overlap and both apply.
    const size_t in = std::min(buf.size(), frames(in_seconds));
    const size_t out = std::min(buf.size(), frames(out_seconds));
    for (size_t i = 0; i < in; ++i) buf[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i)
        buf[buf.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void make_loop(Buffer& buf, double overlap) {
    // At most half, so the tail being folded in never overlaps the start it is folded into.
    const size_t f = std::min(buf.size() / 2, frames(overlap));
    if (f == 0) return;
    const size_t n = buf.size() - f;
    for (size_t i = 0; i < f; ++i) {
        const double a = static_cast<double>(i) / static_cast<double>(f);
        // At i = 0 this is exactly buf[n], the sample that followed buf[n - 1], the new last one,
        // so the seam continues the old waveform. The squares of the two gains add up to 1.
        buf[i] = static_cast<float>(buf[i] * std::sqrt(a) + buf[n + i] * std::sqrt(1.0 - a));
    }
    buf.resize(n);
}

void start_loop_at_zero(Buffer& buf, double search) {
    const size_t n = buf.size();
    if (n < 2) return;
    const size_t limit = std::clamp<size_t>(frames(search), 1, n);
    size_t best = 0;
    float best_sum = std::abs(buf[0]) + std::abs(buf[n - 1]);
    for (size_t k = 1; k < limit; ++k) {
        // If the loop started at k, buf[k] would be first and buf[k - 1] last, so both should be
        // small. Ties keep the earliest k.
        const float sum = std::abs(buf[k]) + std::abs(buf[k - 1]);
        if (sum < best_sum) best_sum = sum, best = k;
    }
    std::rotate(buf.begin(), buf.begin() + static_cast<long>(best), buf.end());
}

std::shared_ptr<AudioClip> to_clip(std::string name, const Buffer& buf) {
    return AudioClip::from_float(std::move(name), kSampleRate, buf);
}

}  // namespace plat::synth
