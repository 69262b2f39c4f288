#pragma once
// Procedural sound: the building blocks (oscillators, noise, envelopes, filters, a small
// reverb) from which a game makes its clips in code, at 44.1 kHz mono.
// Every function is deterministic: no clock and no shared random source, so the same samples
// on every run.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace plat::synth {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Float samples, nominally in [-1, 1], at kSampleRate.
using Buffer = std::vector<float>;

// Samples in `seconds` (rounded to the nearest sample).
size_t frames(double seconds);
// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz).
double note_hz(double midi);

// ---- Building blocks ----

// White noise in [-1, 1) from a small seeded generator; uniform() is in [0, 1).
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 0x9e3779b9u) {}
    float white() { return uniform() * 2.0f - 1.0f; }
    float uniform();
    // Uniform in [lo, hi).
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

  private:
    uint32_t state_;
};

// A sine oscillator that turns a unit vector each sample instead of calling sin(): cheap,
// and it also gives cos() and any whole harmonic.
class Phasor {
  public:
    explicit Phasor(double hz, double phase = 0.0);
    double sin() const { return s_; }
    double cos() const { return c_; }
    // sin of k times the phase, for a harmonic k >= 1.
    double harmonic(int k) const {
        double rc = 1.0, rs = 0.0, bc = c_, bs = s_;  // (cos + i sin)^k by squaring
        for (; k > 0; k >>= 1) {
            if (k & 1) {
                const double c = rc * bc - rs * bs;
                rs = rc * bs + rs * bc, rc = c;
            }
            const double c = bc * bc - bs * bs;
            bs = 2.0 * bc * bs, bc = c;
        }
        return rs;
    }
    void step() {
        const double c = c_ * wc_ - s_ * ws_;
        s_ = c_ * ws_ + s_ * wc_;
        c_ = c;
        // Rounding slowly changes the length of the turning vector: put it back now and then.
        if (++steps_ == 4096) {
            const double r = 1.0 / std::sqrt(c_ * c_ + s_ * s_);
            c_ *= r, s_ *= r;
            steps_ = 0;
        }
    }

  private:
    double c_, s_, wc_, ws_;
    int steps_ = 0;
};

// Second-order filter (the audio EQ cookbook shapes). Frequencies in Hz; q is resonance
// (0.707 is flat). set_lowpass() may be called while running, for sweeps.
class Biquad {
  public:
    static Biquad lowpass(double hz, double q = 0.7071);
    static Biquad highpass(double hz, double q = 0.7071);
    // Unity gain at the centre frequency.
    static Biquad bandpass(double hz, double q);
    void set_lowpass(double hz, double q);
    float process(float x);
    void reset() { z1_ = z2_ = 0.0; }

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

// A small room reverb (parallel damped combs into allpasses). `decay` 0..1 sets the tail
// length (0.84 is about a second), `damping` 0..1 darkens it.
class Reverb {
  public:
    explicit Reverb(float decay = 0.84f, float damping = 0.3f);
    // The wet signal alone for one input sample.
    float process(float x);

  private:
    struct Line {
        std::vector<float> data;
        size_t pos = 0;
        float filter = 0.0f;
    };
    std::vector<Line> combs_;
    std::vector<Line> allpasses_;
    float decay_;
    float damping_;
};

// Adds a decaying sine (one mode of a struck body) starting at sample `at`: amplitude `amp`,
// fall time `tau` seconds (to 1/e), until it is below 1e-4 or the buffer ends.
void add_mode(Buffer& out, size_t at, double hz, float amp, double tau);
// Adds a burst of filtered noise: `filter` shapes it; its level rises linearly to `amp` over
// `attack` seconds, then falls as exp(-t / tau).
void add_noise_burst(Buffer& out, size_t at, Noise& noise, Biquad filter, float amp, double attack,
                     double tau);
// Adds `src` times `gain` into `out` from sample `at`; with `wrap` it folds past the end
// back to the start (for loops), else what does not fit is dropped.
void mix(Buffer& out, const Buffer& src, size_t at, float gain = 1.0f, bool wrap = false);

// Runs a reverb over a buffer and adds the wet signal times `wet`. With `looped` the tail of
// the end carries on into the start, as it will when the clip repeats.
void add_reverb(Buffer& buf, Reverb reverb, float wet, bool looped = false);
// Scales so the largest magnitude is `peak` (a silent buffer stays silent).
void normalize(Buffer& buf, float peak);
// Soft limiting: tanh(drive x) / tanh(drive), for a buffer normalized to 1; brings the quiet
// parts up towards the peaks (a dense crowd instead of a few loud hands).
void saturate(Buffer& buf, float drive);
// Linear fade in over the first and fade out over the last seconds.
void fade(Buffer& buf, double in_seconds, double out_seconds);
// Turns a buffer into a seamless loop: its last `overlap` seconds are crossfaded (at equal
// power) into its start, and the buffer shortens by as much.
void make_loop(Buffer& buf, double overlap);
// Turns a loop around (rotates it) so it starts at the quietest zero crossing among the first
// `search` seconds: a loop then starts and ends near zero and plays the same.
void start_loop_at_zero(Buffer& buf, double search);
// A clip from a buffer.
std::shared_ptr<AudioClip> to_clip(std::string name, const Buffer& buf);

}  // namespace plat::synth
