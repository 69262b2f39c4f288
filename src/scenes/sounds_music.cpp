// The background music: eight bars of a slow swing in F, played by an electric piano
// (chords), a vibraphone (a short tune), a walking double bass and brushes, as a loop.
// Every note is written into the loop circularly, so whatever rings past the end sounds
// at the start, as it will when the loop comes round.

#include <cmath>

#include "platform/audio/synth.h"
#include "scenes/sounds.h"

namespace scenes::sounds {
using namespace plat::synth;
using plat::AudioClip;
using plat::AudioClipPtr;
namespace {

constexpr double kBeat = 60.0 / 90.0;  // seconds: 90 beats a minute
constexpr int kBars = 8;
constexpr double kAnd = 2.0 / 3.0;  // where the swung "and" of a beat falls

struct Hit {
    double beat, beats;  // onset in the bar and length, in beats
    float velocity;      // 0..1
};

struct Note {
    int bar;
    double beat;
    int midi;
    double beats;
    float velocity;
};

size_t wrap_index(double seconds, size_t n) {
    const double loop = static_cast<double>(n) / kSampleRate;
    return frames(std::fmod(std::fmod(seconds, loop) + loop, loop)) % n;
}

// A tone made sample by sample into the loop: fn(t) gives the note's next sample, t seconds
// after its start.
template <class Fn>
void write_note(Buffer& out, double at, double seconds, Fn&& fn) {
    size_t i = wrap_index(at, out.size());
    const size_t length = frames(seconds);
    for (size_t n = 0; n < length; ++n) {
        out[i] += fn(static_cast<double>(n) * (1.0 / kSampleRate));
        if (++i == out.size()) i = 0;
    }
}

// Per-sample factor of an exponential fall with time constant tau seconds.
double per_sample(double tau) {
    return std::exp(-1.0 / (tau * kSampleRate));
}

// sin and cos for |x| below about 1.5, where a short series is exact to 1e-6.
double small_sin(double x) {
    const double x2 = x * x;
    return x * (1 - x2 * (1.0 / 6) *
                        (1 - x2 * (1.0 / 20) *
                                 (1 - x2 * (1.0 / 42) *
                                          (1 - x2 * (1.0 / 72) * (1 - x2 * (1.0 / 110))))));
}
double small_cos(double x) {
    const double x2 = x * x;
    return 1 - x2 * 0.5 *
                   (1 - x2 * (1.0 / 12) *
                            (1 - x2 * (1.0 / 30) * (1 - x2 * (1.0 / 56) * (1 - x2 * (1.0 / 90)))));
}

// Electric piano: a sine bent by a sine of the same frequency (two-operator FM), brighter
// at the strike and mellowing as it rings, with a faint tine ping.
void add_piano(Buffer& out, double at, double hz, double beats, float velocity) {
    const double held = beats * kBeat;
    Phasor osc(hz);
    double ring = 1.0, bright = 1.0, ping = 1.0, release = 1.0;
    const double k_ring = per_sample(1.6 * std::pow(261.6 / hz, 0.4)), k_bright = per_sample(0.25),
                 k_ping = per_sample(0.015), k_release = per_sample(0.09);
    write_note(out, at, held + 0.5, [&](double t) {
        // sin(ph + m) = sin(ph) cos(m) + cos(ph) sin(m), with m = index * sin(ph) small.
        const double m = velocity * (1.1 * bright + 0.25) * osc.sin();
        double y = osc.sin() * small_cos(m) + osc.cos() * small_sin(m);
        if (ping > 1e-4) y += 0.04 * velocity * ping * osc.harmonic(7);
        const double env = std::min(1.0, t * 500.0) * ring * release;
        osc.step();
        ring *= k_ring, bright *= k_bright, ping *= k_ping;
        if (t > held) release *= k_release;
        return static_cast<float>(0.2 * velocity * env * y);
    });
}

// Vibraphone: a pure bar tone with its fourth and tenth partials at the mallet's strike.
void add_vibes(Buffer& out, double at, double hz, double beats, float velocity) {
    const double held = beats * kBeat;
    Phasor osc(hz);
    double ring = 1.0, second = 1.0, strike = 1.0, release = 1.0;
    const double k_ring = per_sample(1.4), k_second = per_sample(0.25), k_strike = per_sample(0.04),
                 k_release = per_sample(0.18);
    write_note(out, at, held + 1.0, [&](double t) {
        double y = osc.sin() + 0.25 * second * osc.harmonic(4);
        if (strike > 1e-4) y += 0.08 * strike * osc.harmonic(10);
        const double env = std::min(1.0, t * 333.0) * ring * release;
        osc.step();
        ring *= k_ring, second *= k_second, strike *= k_strike;
        if (t > held) release *= k_release;
        return static_cast<float>(velocity * env * y);
    });
}

// Double bass: a round low tone whose upper harmonics thump at the pluck.
void add_bass(Buffer& out, double at, double hz, double beats, float velocity) {
    const double held = beats * kBeat;
    Phasor osc(hz);
    double ring = 1.0, pluck = 1.0, release = 1.0;
    const double k_ring = per_sample(0.8), k_pluck = per_sample(0.03), k_release = per_sample(0.03);
    write_note(out, at, held + 0.15, [&](double t) {
        const double s = osc.sin(), c = osc.cos();
        const double s2 = 2.0 * s * c, s3 = s * (3.0 - 4.0 * s * s);
        const double y = s + (1.0 + 1.5 * pluck) * (0.35 * s2 + 0.12 * s3);
        const double env = std::min(1.0, t * 166.0) * ring * release;
        osc.step();
        ring *= k_ring, pluck *= k_pluck;
        if (t > held) release *= k_release;
        return static_cast<float>(velocity * env * y);
    });
}

// A brush or cymbal sound: filtered noise, rising over `attack` and falling with `tau`.
void add_brush(Buffer& out, Noise& noise, double at, Biquad filter, float amp, double attack,
               double tau) {
    Buffer hit(frames(attack + 6.0 * tau));
    add_noise_burst(hit, 0, noise, filter, amp, attack, tau);
    fade(hit, 0.0, std::min(0.02, tau));
    mix(out, hit, wrap_index(at, out.size()), 1.0f, true);
}

// Runs a filter over a loop as if it had been playing for a while.
void filter_loop(Buffer& buf, Biquad filter) {
    for (float s : buf) filter.process(s);
    for (float& s : buf) s = filter.process(s);
}

std::shared_ptr<AudioClip> make_music_now() {
    const size_t n = frames(kBars * 4 * kBeat);
    Buffer piano(n), vibes(n), bass(n), kit(n);
    Noise noise(81);
    const auto when = [](int bar, double beat) { return (bar * 4 + beat) * kBeat; };

    // Fmaj9 Dm7 Gm9 C13 | Am7 D9 Gm9 C13, voiced close so that few notes move at a change.
    const int chords[kBars][4] = {{52, 57, 60, 67}, {53, 57, 60, 62}, {53, 58, 62, 69},
                                  {52, 58, 62, 69}, {55, 60, 64, 69}, {54, 60, 64, 69},
                                  {53, 58, 62, 69}, {52, 58, 62, 69}};
    // A walking line, each bar stepping into the next chord's root.
    const int walk[kBars][4] = {{41, 45, 48, 49}, {50, 48, 45, 44}, {43, 45, 46, 47},
                                {48, 43, 40, 44}, {45, 48, 52, 51}, {50, 48, 45, 42},
                                {43, 50, 46, 47}, {48, 46, 43, 40}};
    const std::vector<Hit> comps[] = {
        {{0.0, 1.45, 0.8f}, {1.0 + kAnd, 2.2, 0.65f}},                    // Charleston
        {{0.0, 3.8, 0.75f}},                                              // held
        {{0.0, 0.6, 0.75f}, {1.0 + kAnd, 0.9, 0.6f}, {3.0, 0.9, 0.65f}},  // short stabs
        {{0.0, 1.45, 0.75f}, {2.0 + kAnd, 1.25, 0.65f}},                  // turnaround
    };
    const int comp_of_bar[kBars] = {0, 1, 0, 2, 0, 1, 0, 3};

    for (int bar = 0; bar < kBars; ++bar) {
        for (const Hit& hit : comps[comp_of_bar[bar]]) {
            const double at = when(bar, hit.beat) + noise.range(-0.006f, 0.006f);
            // A slight roll from the lowest note up, as a hand plays a chord.
            for (int j = 0; j < 4; ++j)
                add_piano(piano, at + 0.007 * j, note_hz(chords[bar][j]), hit.beats,
                          hit.velocity * noise.range(0.9f, 1.0f));
        }
        for (int beat = 0; beat < 4; ++beat)
            add_bass(bass, when(bar, beat) + noise.range(-0.004f, 0.004f), note_hz(walk[bar][beat]),
                     0.92, beat == 0 ? 0.9f : 0.75f);
    }

    const Note tune[] = {
        {0, 0, 72, 0.6, .8f},        {0, kAnd, 76, 0.3, .6f},     {0, 1, 79, 1.5, .85f},
        {0, 2 + kAnd, 76, 1.2, .7f}, {1, 0, 77, 1.5, .8f},        {1, 1 + kAnd, 76, 0.3, .6f},
        {1, 2, 74, 1.8, .75f},       {2, kAnd, 74, 0.3, .6f},     {2, 1, 77, 0.6, .7f},
        {2, 1 + kAnd, 81, 0.9, .8f}, {2, 2 + kAnd, 79, 1.2, .7f}, {3, 0, 79, 0.9, .8f},
        {3, 1, 76, 0.6, .7f},        {3, 1 + kAnd, 74, 0.3, .6f}, {3, 2, 72, 1.6, .7f},
        {4, 0, 76, 0.6, .8f},        {4, kAnd, 79, 0.3, .6f},     {4, 1, 81, 1.5, .85f},
        {4, 2 + kAnd, 79, 1.2, .7f}, {5, 0, 78, 1.5, .8f},        {5, 1 + kAnd, 76, 0.3, .6f},
        {5, 2, 72, 1.8, .75f},       {6, kAnd, 74, 0.3, .6f},     {6, 1, 77, 0.6, .7f},
        {6, 1 + kAnd, 81, 0.9, .8f}, {6, 2 + kAnd, 79, 0.6, .7f}, {6, 3 + kAnd / 2, 77, 0.6, .65f},
        {7, 0, 76, 1.6, .8f},        {7, 2, 74, 1.5, .7f},
    };
    for (const Note& note : tune)
        add_vibes(vibes, when(note.bar, note.beat) + noise.range(-0.005f, 0.005f),
                  note_hz(note.midi), note.beats, note.velocity);

    // Brushes: a swish through each beat, taps on the swing pattern, the hi-hat on 2 and 4.
    for (int beat = 0; beat < kBars * 4; ++beat) {
        const bool backbeat = beat % 2 == 1;
        const double at = beat * kBeat;
        add_brush(kit, noise, at, Biquad::bandpass(4000.0, 0.5), backbeat ? 0.5f : 0.3f, 0.12,
                  0.12);
        add_brush(kit, noise, at + noise.range(-0.004f, 0.004f), Biquad::highpass(5000.0),
                  backbeat ? 0.9f : 0.6f, 0.001, 0.03);
        if (backbeat) {
            add_brush(kit, noise, at + kAnd * kBeat, Biquad::highpass(5000.0), 0.45f, 0.001, 0.025);
            add_brush(kit, noise, at + 0.01, Biquad::bandpass(7500.0, 1.2), 0.6f, 0.0005, 0.015);
        }
    }

    // The piano's slow tremolo repeats a whole number of times in the loop (96).
    Phasor tremolo(4.5);
    for (float& s : piano) {
        s *= static_cast<float>(0.92 + 0.08 * tremolo.sin());
        tremolo.step();
    }
    filter_loop(piano, Biquad::lowpass(4500.0));
    filter_loop(bass, Biquad::lowpass(900.0));
    filter_loop(kit, Biquad::lowpass(9000.0));

    // The piano's buffer becomes the mix, and each part is let go once it is in: the loop is
    // 3.8 MB a buffer, so the fewer held at once the better.
    Buffer out = std::move(piano);
    mix(out, vibes, 0, 0.3f);
    Buffer().swap(vibes);
    mix(out, kit, 0, 0.8f);
    Buffer().swap(kit);
    // The room: everything but the bass, whose low end would only blur.
    Buffer room = out;
    add_reverb(room, Reverb(0.82f, 0.45f), 1.0f, true);
    for (size_t i = 0; i < n; ++i) out[i] += 0.22f * (room[i] - out[i]);
    Buffer().swap(room);
    mix(out, bass, 0, 0.35f);
    Buffer().swap(bass);

    normalize(out, 0.36f);
    start_loop_at_zero(out, 0.004);
    return to_clip("music", out);
}

}  // namespace

std::shared_ptr<AudioClip> make_music() {
    return make_music_now();
}

}  // namespace scenes::sounds
